#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <xlsxwriter.h>

// A sample statement file of tests/fixtures/statements.
inline QString StatementFixture(const char *name)
{
    QString root = qEnvironmentVariable("TEST_FIXTURES");
    if (root.isEmpty()) {
        // Run by hand: beside this source; a relative source path is taken
        // from the build folder of the tests, where the program also lies.
        const QFileInfo source(QStringLiteral(__FILE__));
        const QDir sourceDir = source.isAbsolute() ? source.dir()
                                                   : QFileInfo(QCoreApplication::applicationDirPath() + u'/' + source.filePath()).dir();
        root = sourceDir.filePath(QStringLiteral("../fixtures"));
    }
    return QDir(root).filePath(QStringLiteral("statements/") + QString::fromUtf8(name));
}

// A bank's workbook as its web banking writes it: a title row, the column
// titles, days as date-formatted day numbers, one signed amount column,
// newest first.
inline void WriteStatementWorkbook(const QString &file)
{
    lxw_workbook *wb = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "明细");
    lxw_format *day = workbook_add_format(wb);
    format_set_num_format(day, "yyyy-mm-dd");
    worksheet_write_string(ws, 0, 0, "账户交易明细（2024年3月）", nullptr);
    const char *titles[] = {"交易日期", "交易金额", "余额", "摘要", "交易流水号"};
    for (int c = 0; c < 5; ++c)
        worksheet_write_string(ws, 1, c, titles[c], nullptr);
    struct Row {
        QDate date;
        double amount, balance;
        const char *summary, *id;
    } rows[] = {{QDate(2024, 3, 9), -0.1, 1134.46, "短信费", "T3"},
                {QDate(2024, 3, 5), -100, 1134.56, "付款", "T2"},
                {QDate(2024, 3, 1), 1234.56, 1234.56, "货款", "T1"}};
    for (int r = 0; r < 3; ++r) {
        worksheet_write_number(ws, r + 2, 0, double(QDate(1899, 12, 30).daysTo(rows[r].date)), day);
        worksheet_write_number(ws, r + 2, 1, rows[r].amount, nullptr);
        worksheet_write_number(ws, r + 2, 2, rows[r].balance, nullptr);
        worksheet_write_string(ws, r + 2, 3, rows[r].summary, nullptr);
        worksheet_write_string(ws, r + 2, 4, rows[r].id, nullptr);
    }
    workbook_close(wb);
}
