#pragma once

#include "support/TestDb.h"

#include "cli/Cli.h"

#include <QTextStream>

// Runs kovrel-cli's commands in-process on the test's set, on either engine.
class CliRunTest : public DbTest {
protected:
    struct Run {
        int code;
        QString out, err;
    };

    Run cli(QStringList args)
    {
        if (isPg()) {
            // The server's password reaches libpq as it would from a shell.
            qputenv("PGPASSWORD", pg.password.toUtf8());
            args = QStringList{QStringLiteral("--pg"), serverConnInfo()} + args;
        }
        else
            args = QStringList{QStringLiteral("--set"), sqliteFile} + args;
        QString out, err;
        QTextStream o(&out), e(&err);
        const int code = RunCli(args, CliIo{o, e, [] { return QString(); }});
        o.flush();
        e.flush();
        return {code, out, err};
    }

    QString serverConnInfo(const QString &extra = QString()) const
    {
        return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 %5").arg(pg.host).arg(pg.port).arg(pg.dbName, pg.user, extra);
    }
};
