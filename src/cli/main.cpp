/*
 * Turns the process's arguments and standard streams into one RunCli call and returns its result
 * as the exit status. Arguments are checked as raw bytes before Qt decodes them. Passwords are
 * read only if a callback passed in CliIo is called.
 */
#include "Cli.h"
#include "setup/AccountSetSetup.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {
QString promptPassword(const char *prompt)
{
    std::fprintf(stderr, "%s", prompt);
    termios old{};
    // When stdin is a pipe or file this is false: terminal settings stay untouched and the line is
    // read as it comes.
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        // With ECHO off the typed Enter is not shown either, so the line is ended here.
        std::fprintf(stderr, "\n");
    }
    return QString::fromStdString(line);
}
} // namespace

int main(int argc, char *argv[])
{
    // A byte that is not UTF-8 would become U+FFFD and reach the books as
    // another word than the one typed.
    for (int i = 1; i < argc; ++i) {
        // Decoding is lazy: hasError() means something only after the conversion to QString.
        // Stateless makes a sequence cut off at the argument's end an error.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        (void)QString(utf8(QByteArrayView(argv[i])));
        if (utf8.hasError()) {
            std::fprintf(stderr, "kovrel-cli: argument %d is not valid UTF-8\n", i);
            return 2;
        }
    }
    QCoreApplication app(argc, argv);
    InstallAccountSetContents();
    QCoreApplication::setOrganizationName(QStringLiteral("Kovrel"));
    QCoreApplication::setApplicationName(QStringLiteral("Kovrel"));
    // Declared before the streams, so they outlive them.
    QFile outFile, errFile;
    if (!outFile.open(stdout, QIODevice::WriteOnly) || !errFile.open(stderr, QIODevice::WriteOnly))
        return 2;
    QTextStream out(&outFile), err(&errFile);
    QStringList args = app.arguments();
    args.removeFirst();
    const int code = RunCli(args, CliIo{out, err, [] { return promptPassword("密码: "); },
                                              [] { return promptPassword("数据库口令: "); }});
    out.flush();
    err.flush();
    return code;
}
