#pragma once

#include <QStringList>
#include <QTextStream>

#include <functional>

// kovrel-cli: scripted access to an account set. Returns the exit code;
// errors are one line on err.
struct CliIo {
    QTextStream &out;
    QTextStream &err;
    std::function<QString()> askPassword; // when KOVREL_PASSWORD is not set
    std::function<QString()> askServerPassword = {}; // when the server wants one PGPASSWORD and ~/.pgpass do not give
};

int RunCli(const QStringList &args, CliIo io);
