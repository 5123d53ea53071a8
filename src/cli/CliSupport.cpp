#include "CliSupport.h"

#include "funds/AccountService.h"

namespace cli {

Money parseMoney(const QString &text, const char *what)
{
    const auto m = Money::parse(text);
    if (!m)
        throw CliError{QStringLiteral("bad amount for %1: %2").arg(QString::fromLatin1(what), text), 2};
    return *m;
}

QDateTime parseMoment(const QString &text)
{
    QDateTime dt = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            dt = d.startOfDay();
    }
    if (!dt.isValid())
        throw CliError{QStringLiteral("bad date: %1 (use yyyy-MM-dd or \"yyyy-MM-dd HH:mm:ss\")").arg(text), 2};
    return dt;
}

QDate parseDate(const QString &text)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        throw CliError{QStringLiteral("bad date: %1 (use yyyy-MM-dd)").arg(text), 2};
    return d;
}

// One CSV cell, in UTF-8. Text a spreadsheet would run as a formula (=, +,
// -, @, or a tab or CR first) is kept as text behind an apostrophe.
void appendCsvField(QByteArray &out, QByteArrayView s)
{
    const bool formula = !s.isEmpty() && QByteArrayView("=+-@\t\r").contains(s.front());
    const bool quoted = !formula && (s.contains(',') || s.contains('"') || s.contains('\n') || s.contains('\r'));
    if (!formula && !quoted) {
        out += s;
        return;
    }
    out += '"';
    if (formula)
        out += '\'';
    for (char c : s) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// UTF-8 bytes to the output: straight to its device when it has one.
void writeUtf8(QTextStream &stream, const QByteArray &bytes)
{
    if (QIODevice *device = stream.device()) {
        stream.flush();
        device->write(bytes);
    } else {
        stream << QString::fromUtf8(bytes);
    }
}

// The server named by --pg. A password there would show in every process
// list: libpq's PGPASSWORD, ~/.pgpass or the prompt give it instead.
PgParams serverOf(const Args &args)
{
    const PgParams p = PgParams::fromConnInfo(args.value("--pg"));
    if (!p.password.isEmpty())
        throw CliError{QStringLiteral("--pg takes no password (it would show in the process list); "
                                      "set PGPASSWORD or use ~/.pgpass, or type it when asked"), 2};
    return p;
}

FundAccount accountNamed(Database &db, const QString &name)
{
    const auto a = AccountService(db).findByName(name);
    if (!a)
        throw CliError{QStringLiteral("unknown account: %1").arg(name)};
    return *a;
}

} // namespace cli
