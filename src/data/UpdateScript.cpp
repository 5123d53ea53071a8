/*
 * Runs a numbered SQL script against the database once, in a transaction with the row that records
 * it. RunUpdateScript reads the number from the first line, looks it up in update_script, executes
 * the split statements in order, then checks that the schema version is unchanged before it
 * commits. Refusals and database errors come back as a message with ok left false.
 */
#include "UpdateScript.h"

#include "SchemaMigration.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

std::optional<qint64> ScriptVersion(const QString &firstLine)
{
    const QString marker = QStringLiteral("数据库版本");
    const qsizetype at = firstLine.indexOf(marker);
    if (at < 0)
        return std::nullopt;
    // The colon may be ASCII or full-width, or an equals sign, or absent: "数据库版本：20270101" gives
    // 20270101.
    static const QRegularExpression number(QStringLiteral("^\\s*[:：=]?\\s*(\\d+)"));
    const auto m = number.match(firstLine.mid(at + marker.size()));
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

// One pass over the text, where meaningful turns true once a piece holds more than spaces and
// comments. For "a; -- x", a line break, then "; 'b;c'" the result is "a" and "'b;c'": the middle
// piece is dropped and the quoted semicolon does not cut.
QStringList SplitSqlStatements(const QString &script)
{
    QStringList out;
    QString current;
    bool meaningful = false;
    const qsizetype n = script.size();
    auto flush = [&] {
        if (meaningful)
            out << current.trimmed();
        current.clear();
        meaningful = false;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script[i];
        const QChar next = i + 1 < n ? script[i + 1] : QChar();
        if (c == u'-' && next == u'-') { // comment to the end of the line
            const qsizetype end = script.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? n : end;
            current += script.mid(i, stop - i);
            // The loop's ++i then lands on the line break, which is copied as ordinary text and so
            // still ends the comment.
            i = stop - 1;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            current += script.mid(i, stop - i);
            i = stop - 1;
        } else if (c == u'\'' || c == u'"') { // quotes; a doubled quote stays inside
            qsizetype j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // With no closing quote j stops at n, and the rest of the text belongs to the literal.
            const qsizetype stop = std::min(n, j + 1);
            current += script.mid(i, stop - i);
            meaningful = true;
            i = stop - 1;
        } else if (c == u'$') { // PostgreSQL dollar quote $tag$ … $tag$
            static const QRegularExpression tag(QStringLiteral("\\$[A-Za-z_]*\\$"));
            // Anchored so that the tag must begin at this very "$"; "$1" does not match and is
            // copied as plain text.
            const auto m = tag.match(script, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch()) {
                const qsizetype end = script.indexOf(m.captured(0), i + m.capturedLength());
                const qsizetype stop = end < 0 ? n : end + m.capturedLength();
                current += script.mid(i, stop - i);
                i = stop - 1;
            } else {
                current += c;
            }
            meaningful = true;
        } else if (c == u';') {
            flush();
        } else {
            current += c;
            if (!c.isSpace())
                meaningful = true;
        }
    }
    // The last statement needs no semicolon after it.
    flush();
    return out;
}

UpdateResult RunUpdateScript(Database &db, const QString &file)
{
    UpdateResult r;
    r.version = DatabaseVersion(db);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        r.message = QStringLiteral("无法读取SQL脚本文件：%1").arg(file);
        return r;
    }
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const auto number = ScriptVersion(text.section(u'\n', 0, 0));
    // A number too large for qint64 converts to 0 and is refused as well.
    if (!number || *number <= 0) {
        r.message = QStringLiteral("您选择SQL脚本不正确，缺少数据库版本号！");
        return r;
    }
    try {
        Transaction tx(db);
        // Scripts keep their own record: a number only says which script it
        // is, never what the program's schema is, so no script can make the
        // program refuse its own set.
        if (db.scalar(QStringLiteral("SELECT count(*) FROM update_script WHERE script_no = ?"), {*number}).toInt() > 0) {
            r.message = QStringLiteral("版本号为%1的SQL脚本已经执行过，可能您已经执行过此脚本！").arg(*number);
            return r;
        }
        for (const QString &sql : SplitSqlStatements(text))
            db.exec(sql);
        // Checked before the commit, so a script that moved the version leaves without reaching
        // it.
        if (DatabaseVersion(db) != r.version) {
            r.message = QStringLiteral("SQL脚本不能修改程序的数据库版本号，脚本未执行！");
            return r;
        }
        // Written in the script's own transaction, so the changes and their record are committed
        // together.
        db.exec(QStringLiteral("INSERT INTO update_script (script_no, file_name, run_date) VALUES (?, ?, ?)"),
                {*number, QFileInfo(file).fileName(), db.ServerNow()});
        tx.commit();
    } catch (const DbError &e) {
        r.message = QStringLiteral("数据库更新SQL脚本执行失败！请确认您是否已经执行过该脚本！具体错误信息：\r\n\r\n") + e.message();
        return r;
    }
    r.ok = true;
    r.message = QStringLiteral("数据库更新SQL脚本执行成功！");
    return r;
}
