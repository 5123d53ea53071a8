/*
 * Reads a bank's statement file for one bank account, checks it, and passes the lines on to be
 * written. Sheets go through readSheetRows, a set of columns and StatementSheetReader, while
 * CAMT.053 and OFX files are parsed from their bytes; both paths meet in finish, which orders the
 * lines, checks balances and marks lines already held. Problems found while reading travel in the
 * StatementFile: an error stops the later steps and makes import refuse the file, a warning does
 * not. Each account's sheet layout is kept as an option between imports.
 */
#include "StatementImportService.h"

#include "data/Lookups.h"
#include "data/Options.h"
#include "data/SheetReader.h"
#include "funds/RunningBalance.h"

#include <QFile>

namespace {
// One option per bank account: how its bank lays out statement sheets.
QString optionName(const QString &accountId)
{
    // The account id is part of the option's name, so reading and saving columns must both build
    // the name here to meet at the same entry.
    return QStringLiteral("对账单导入格式") + accountId;
}
} // namespace

QList<StatementImportService::BankAccount> StatementImportService::bankAccounts()
{
    QList<BankAccount> out;
    QSqlQuery q = db_.exec(QStringLiteral("SELECT id, bank_name FROM bankinfo WHERE is_bank = '1' ORDER BY id"));
    while (q.next())
        out << BankAccount{q.value(0).toString(), q.value(1).toString()};
    return out;
}

QString StatementImportService::bankAccountName(const QString &accountId)
{
    QSqlQuery q = db_.exec(QStringLiteral("SELECT bank_name FROM bankinfo WHERE id = ? AND is_bank = '1'"), {accountId});
    return q.next() ? q.value(0).toString() : QString();
}

QStringList StatementImportService::payTypes()
{
    return RefcodeValues(db_, QStringLiteral("结算方式"));
}

bool StatementImportService::readSheetRows(const QString &file, SheetRows &rows, QString *error, SheetEncoding *encoding)
{
    // Detection works on a local copy that takes over only the encoding asked for; the caller's
    // object is updated on success alone.
    SheetEncoding used;
    if (encoding)
        used.asked = encoding->asked;
    if (!ReadSheetRows(file, rows, error, &used))
        return false;
    // The second attempt is made only when the caller asked for no encoding and no date column was
    // found. An explicit choice is never overridden.
    if (used.asked.isEmpty() && used.used == u"GB18030" && StatementColumns::guess(rows).date < 0) {
        // Big5 bytes read as GB18030 give no titles; read as Big5 they may.
        SheetEncoding big5{QStringLiteral("Big5"), {}};
        SheetRows other;
        // The Big5 rows replace the first reading only if they yield a date column. The null error
        // pointer keeps a failed attempt from leaving a message, since the first reading still
        // counts as a success.
        if (ReadSheetRows(file, other, nullptr, &big5) && StatementColumns::guess(other).date >= 0) {
            rows = std::move(other);
            used.used = big5.used;
        }
    }
    if (encoding)
        encoding->used = used.used;
    return true;
}

// Common last step for every format. A file that already carries an error passes through
// untouched, so callers need not test it first.
void StatementImportService::finish(StatementFile &file, const QString &accountId)
{
    if (!file.ok())
        return;
    NormaliseLines(file);
    // Overwriting the error loses nothing, because it was found empty above. Without an account
    // the work ends after this check, as the remaining steps compare with that account's data.
    file.error = CheckStatedBalances(file);
    if (!file.ok() || accountId.isEmpty())
        return;
    markHeld(file, accountId);
    checkClosingsAgainstAccount(file, accountId);
    const QString number = db_.scalar(QStringLiteral("SELECT bank_no FROM bankinfo WHERE id = ?"), {accountId}).toString();
    if (const QString w = AccountNumberWarning(file.accountNumber, number); !w.isEmpty())
        file.warnings << w;
}

void StatementImportService::checkClosingsAgainstAccount(StatementFile &file, const QString &accountId)
{
    for (int g = 0; g < file.balances.size(); ++g) {
        StatedBalances &b = file.balances[g];
        // Statements that give their opening balance are covered by CheckStatedBalances; without a
        // closing balance there is nothing to compare.
        if (b.openingStated || !b.closingStated)
            continue;
        const StatementTotals t = TotalsOf(file, g);
        // A statement without lines has no first day from which to take the account's earlier
        // balance.
        if (!t.first.isValid())
            continue;
        // The file's lines continue the account's statement from before its first day.
        b.opening = BalanceBefore(db_, Ledger::StatementLines, accountId, t.first.startOfDay());
        // With 1,000.00 before the first day, 500.00 in and 200.00 out, 1,300.00 is reached. A
        // stated closing of 1,350.00 then clears agrees and warns of a difference of 50.00, but
        // the file can still be imported. The computed opening stays in the balance while
        // openingStated remains false.
        const Money reached = b.opening + t.in - t.out;
        if (reached == b.closing)
            continue;
        b.agrees = false;
        // When the account has no line before the file's first day, the warning names its opening
        // balance (期初余额) as the possible cause.
        const bool nothingBefore = !db_.scalar(QStringLiteral("SELECT 1 FROM check_bank WHERE bank_id = ? AND inout_date < ? LIMIT 1"),
                                               {accountId, t.first.startOfDay()}).isValid();
        // All nine values go into one arg call, which replaces the markers in a single pass, so a
        // percent sign inside the label is not mistaken for a marker.
        file.warnings << QStringLiteral("文件中的期末余额%1为 %2，而该账户的对账单在 %3 之前的余额 %4，加文件中的收入 %5，减支出 %6，为 %7，"
                                        "相差 %8。文件可能不完整，或该账户此前的对账单%9与银行不符。")
                             .arg(b.label.isEmpty() ? QString() : QStringLiteral("（%1）").arg(b.label), b.closing.toGroupedString(),
                                  t.first.toString(QStringLiteral("yyyy-MM-dd")), b.opening.toGroupedString(),
                                  t.in.toGroupedString(), t.out.toGroupedString(), reached.toGroupedString(),
                                  (b.closing - reached).toGroupedString(),
                                  nothingBefore ? QStringLiteral("期初余额") : QString());
    }
}

StatementFile StatementImportService::read(const QString &file, const QString &accountId, const StatementColumns &columns,
                                           const QString &encoding)
{
    StatementFile out;
    out.format = DetectStatementFormat(file);
    if (out.format == StatementFormat::Sheet) {
        SheetRows rows;
        QString why;
        SheetEncoding asked{encoding, {}};
        if (!readSheetRows(file, rows, &why, &asked)) {
            out.error = QStringLiteral("无法读取文件：") + why;
            return out;
        }
        // readSheet has already run finish, so the result is returned as it is.
        return readSheet(rows, accountId, columns);
    }
    if (out.format == StatementFormat::Unknown) {
        out.error = QStringLiteral("无法识别文件的格式，请选择CSV、Excel、CAMT.053（XML）或OFX格式的对账单文件！");
        return out;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("无法读取文件：") + f.errorString();
        return out;
    }
    const QByteArray bytes = f.readAll();
    // The format is tested before the assignment replaces the whole struct with the parser's
    // result.
    out = out.format == StatementFormat::Camt053 ? ParseCamt053(bytes) : ParseOfx(bytes);
    finish(out, accountId);
    return out;
}

StatementFile StatementImportService::readForAccount(const QString &file, const QString &accountId, StatementFormat asked,
                                                     SheetRows *rowsOut)
{
    StatementFile out;
    const StatementFormat detected = DetectStatementFormat(file);
    // Only two known formats can contradict each other. OFX asked for and CAMT.053 detected is
    // refused, and the result carries the detected format; OFX asked for and nothing recognised is
    // read as OFX.
    if (asked != StatementFormat::Unknown && detected != StatementFormat::Unknown && asked != detected) {
        out.format = detected;
        out.error = QStringLiteral("文件是%1格式，不是%2格式的对账单！").arg(StatementFormatName(detected), StatementFormatName(asked));
        return out;
    }
    out.format = asked != StatementFormat::Unknown ? asked : detected;
    if (out.format == StatementFormat::Unknown) {
        out.error = QStringLiteral("无法识别文件的格式，请选择CSV、Excel、CAMT.053（XML）或OFX格式的对账单文件！");
        return out;
    }
    if (out.format != StatementFormat::Sheet) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            out.error = QStringLiteral("打开对账单文件错误，请检查文件是否可以正常打开！\n\n") + f.errorString();
            return out;
        }
        const QByteArray bytes = f.readAll();
        out = out.format == StatementFormat::Camt053 ? ParseCamt053(bytes) : ParseOfx(bytes);
        finish(out, accountId);
        return out;
    }
    SheetRows rows;
    QString why;
    if (!readSheetRows(file, rows, &why)) {
        out.error = QStringLiteral("打开对账单文件错误，请检查文件是否可以正常打开！\n\n") + why;
        return out;
    }
    out = readSheet(rows, accountId, columnsFor(accountId, rows));
    // The rows are moved out only after the reader and columnsFor have used them. The caller gets
    // them even when the sheet's result carries an error, so the columns can still be corrected;
    // for other formats rowsOut is left alone.
    if (rowsOut)
        *rowsOut = std::move(rows);
    return out;
}

StatementFile StatementImportService::readSheet(const SheetRows &rows, const QString &accountId,
                                                const StatementColumns &columns)
{
    StatementSheetReader reader(rows, columns);
    reader.read(rows.size());
    return finishSheet(reader, accountId);
}

// Takes a reader that has already been driven, so readSheet, previewSheet and a caller reading in
// steps get the same checks.
StatementFile StatementImportService::finishSheet(StatementSheetReader &reader, const QString &accountId)
{
    StatementFile out = reader.finish();
    finish(out, accountId);
    return out;
}

StatementFile StatementImportService::previewSheet(const SheetRows &rows, const QString &accountId,
                                                   const StatementColumns &columns)
{
    StatementSheetReader reader(rows, columns);
    reader.read(rows.size(), kPreviewLines);
    const bool whole = reader.atEnd();
    StatementFile out = finishSheet(reader, accountId);
    // A failed preview counts as complete, so false means a usable result that covers just the
    // first lines.
    out.complete = whole || !out.ok();
    return out;
}

StatementColumns StatementImportService::columnsFor(const QString &accountId, const SheetRows &rows)
{
    StatementColumns stored = StatementColumns::fromText(GetOption(db_, optionName(accountId)));
    // A date column of 0 or more marks a stored layout as usable. Its title row is searched for
    // again, since it may stand elsewhere in these rows.
    if (stored.date >= 0) {
        stored.findTitleRow(rows);
        return stored;
    }
    // Only the settlement method kept so far (an XML or OFX file was imported).
    StatementColumns c = StatementColumns::guess(rows);
    c.payType = stored.payType;
    return c;
}

bool StatementImportService::hasRememberedColumns(const QString &accountId)
{
    // The same test as in columnsFor: an option that holds only a settlement method does not count
    // as remembered columns.
    return StatementColumns::fromText(GetOption(db_, optionName(accountId))).date >= 0;
}

// The columns come by value, so noting the titles does not change the caller's copy. With no rows
// they are stored as given.
void StatementImportService::rememberColumns(const QString &accountId, StatementColumns columns, const SheetRows &rows)
{
    if (!rows.isEmpty())
        columns.noteTitles(rows);
    SetOption(db_, optionName(accountId), columns.toText());
}

void StatementImportService::markHeld(StatementFile &file, const QString &accountId)
{
    // finish has made these tests already, but the method is also called from outside, where a
    // failed file or no account may be passed.
    if (file.ok() && !accountId.isEmpty())
        MarkDuplicateLines(db_, accountId, file.lines);
}

StatementImportResult StatementImportService::import(const QString &accountId, const QString &operatorId,
                                                     const StatementFile &file, const QString &payType,
                                                     const ImportProgress &progress)
{
    if (!file.ok()) {
        StatementImportResult refused;
        refused.error = file.error;
        return refused;
    }
    // The lines are written with their marks as they stand; nothing is marked again here, so
    // markHeld must be called beforehand if the account may have changed since the file was read.
    return WriteImportedLines(db_, accountId, operatorId, payType, file.lines, progress);
}
