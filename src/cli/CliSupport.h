#pragma once

// What every command of kovrel-cli shares: its options, its errors, the
// account set it opens and the operator it logs in.

#include "Cli.h"

#include "core/Money.h"
#include "data/Database.h"
#include "data/Lookups.h"
#include "data/Rights.h"
#include "data/Session.h"
#include "funds/FundAccount.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QMap>

#include <memory>

namespace cli {

// One line on stderr and a non-zero exit.
struct CliError {
    QString message;
    int code = 1;
};

// Options that never take a value.
inline const QStringList kFlags = {QStringLiteral("--force"), QStringLiteral("--help"), QStringLiteral("--dry-run")};

struct Args {
    QMap<QString, QString> options; // "--name" -> value ("" for flags)
    QStringList words;

    // "--name value", "--name=value" or a flag. A value is the next word
    // whatever it looks like ("--out -5"); a flag never takes one.
    static Args parse(const QStringList &args)
    {
        Args a;
        for (int i = 0; i < args.size(); ++i) {
            const QString &arg = args[i];
            if (!arg.startsWith(QStringLiteral("--")) || arg.size() == 2) {
                a.words << arg;
                continue;
            }
            const int eq = arg.indexOf(u'=');
            const QString name = eq > 0 ? arg.left(eq) : arg;
            if (a.options.contains(name))
                throw CliError{QStringLiteral("%1 given twice").arg(name), 2};
            if (kFlags.contains(name)) {
                if (eq > 0)
                    throw CliError{QStringLiteral("%1 takes no value").arg(name), 2};
                a.options.insert(name, QString());
            } else if (eq > 0) {
                a.options.insert(name, arg.mid(eq + 1));
            } else if (i + 1 < args.size()) {
                a.options.insert(name, args[++i]);
            } else {
                throw CliError{QStringLiteral("%1 needs a value").arg(name), 2};
            }
        }
        return a;
    }

    // Refuses any option the command does not know, so a misspelt one
    // ("--ammount") never passes unnoticed.
    void allowOnly(const QStringList &known) const
    {
        static const QStringList everywhere = {QStringLiteral("--set"), QStringLiteral("--pg"), QStringLiteral("--operator"),
                                               QStringLiteral("--help")};
        for (auto it = options.cbegin(); it != options.cend(); ++it)
            if (!everywhere.contains(it.key()) && !known.contains(it.key()))
                throw CliError{QStringLiteral("unknown option: %1").arg(it.key()), 2};
    }

    QString value(const char *name, const QString &fallback = QString()) const
    {
        return options.value(QString::fromLatin1(name), fallback);
    }
    QString required(const char *name) const
    {
        const QString v = options.value(QString::fromLatin1(name));
        if (v.trimmed().isEmpty())
            throw CliError{QStringLiteral("missing %1").arg(QString::fromLatin1(name)), 2};
        return v;
    }
    bool has(const char *name) const { return options.contains(QString::fromLatin1(name)); }
};

// An option's amount, moment ("yyyy-MM-dd[ HH:mm[:ss]]") or day
// (yyyy-MM-dd); text that is none is a usage error.
Money parseMoney(const QString &text, const char *what);
QDateTime parseMoment(const QString &text);
QDate parseDate(const QString &text);

// One CSV cell, in UTF-8. Text a spreadsheet would run as a formula (=, +,
// -, @, or a tab or CR first) is kept as text behind an apostrophe.
void appendCsvField(QByteArray &out, QByteArrayView s);

// UTF-8 bytes to the output: straight to its device when it has one.
void writeUtf8(QTextStream &stream, const QByteArray &bytes);

// The server named by --pg. A password there would show in every process
// list: libpq's PGPASSWORD, ~/.pgpass or the prompt give it instead.
PgParams serverOf(const Args &args);

class CliSession {
public:
    CliSession(const Args &args, CliIo &io) : args_(args), io_(io) {}

    // The set named by --set or --pg.
    std::unique_ptr<Database> open()
    {
        if (args_.has("--pg")) {
            PgParams p = serverOf(args_);
            if (p.dbName.isEmpty())
                throw CliError{QStringLiteral("--pg needs dbname=…"), 2};
            try {
                return Database::openPostgres(p, QStringLiteral("cli"));
            } catch (const DbError &e) {
                // As psql does: the server wants a password nobody gave.
                if (!e.message().contains(QStringLiteral("no password supplied")) || !io_.askServerPassword)
                    throw;
                p.password = io_.askServerPassword();
                return Database::openPostgres(p, QStringLiteral("cli"));
            }
        }
        const QString file = args_.value("--set");
        if (file.isEmpty())
            throw CliError{QStringLiteral("name the account set with --set FILE or --pg \"host=… dbname=… user=…\""), 2};
        if (!QFileInfo::exists(file))
            throw CliError{QStringLiteral("account set not found: %1").arg(file)};
        return Database::openAccountSetFile(file, QStringLiteral("cli"));
    }

    // Logs the operator in like the login does and checks the command's right.
    OperatorInfo login(Database &db, const QString &menuName)
    {
        const OperatorInfo op = authenticate(db);
        requireRight(db, op, menuName);
        return op;
    }

    // The operator's password, before anything about the set is told.
    OperatorInfo authenticate(Database &db)
    {
        const QString no = args_.value("--operator", QStringLiteral("admin"));
        if (!IsOperator(db, no))
            throw CliError{QStringLiteral("用户%1不存在").arg(no)};
        QString password = qEnvironmentVariable("KOVREL_PASSWORD");
        if (!qEnvironmentVariableIsSet("KOVREL_PASSWORD") && io_.askPassword)
            password = io_.askPassword();
        const QString failure = CheckPassword(db, no, password.trimmed());
        if (!failure.isEmpty())
            throw CliError{failure};
        OperatorInfo op;
        LoadOperator(db, no, op);
        // What this command changes is logged under its operator.
        Session &s = CurrentSession();
        s.OperatorId = op.id;
        s.OperatorNo = op.userNo;
        s.OperatorName = op.userName;
        return op;
    }

    static void requireRight(Database &db, const OperatorInfo &op, const QString &menuName)
    {
        if (!menuName.isEmpty() && !IsAdminOperator(op.userNo) && !HasRightByName(db, op.id, menuName))
            throw CliError{QStringLiteral("操作员%1没有此功能的权限").arg(op.userNo)};
    }

private:
    const Args &args_;
    CliIo &io_;
};

// The fund account of that name; an unknown name is an error.
FundAccount accountNamed(Database &db, const QString &name);

} // namespace cli
