#pragma once

#include "core/Money.h"
#include "data/Database.h"
#include "funds/Voucher.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

// Service tests run once per engine: SQLite always, PostgreSQL whenever
// KOVREL_TEST_PG names a server ("host=… port=… dbname=… user=… password=…").
std::vector<std::string> TestEngines();

// A fresh, initialised account set on the engine named by the test parameter.
class DbTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override;
    void TearDown() override;

    bool isPg() const { return GetParam() == "Postgres"; }
    // A second connection to the same set, for the given thread's use.
    std::unique_ptr<Database> openAnother(const QString &connectionName) const;
    // An empty database (no tables) on the same engine.
    std::unique_ptr<Database> openEmpty(const QString &connectionName);

    // The id of the built-in administrator every new set has.
    QString adminId() const;
    // The session's operator, as a login leaves it; the administrator by default.
    void logIn(const QString &operatorId, const QString &no, const QString &name);
    void logInAsAdmin();
    // An operator (named "用户" + number) holding the menu commands of the
    // given component names (N87, …).
    QString addOperator(const QString &no, const QStringList &rights);
    // A cash or bank account in use, opened with the given balance on startDate.
    QString addAccount(const QString &name, bool isBank, Money opening, QDate startDate);
    // A voucher not yet saved, under the account's next number: a receipt (收)
    // when money comes in, else a payment (付); no settlement method.
    Voucher draftVoucher(const QString &operatorId, const QString &account, const QDateTime &when, Money in,
                         Money out = Money(), const QString &summary = QStringLiteral("摘要"));
    // That voucher paid by transfer cheque, saved through the voucher rules.
    Voucher saveVoucher(const QString &operatorId, const QString &account, const QDateTime &when, Money in,
                        Money out = Money(), const QString &summary = QStringLiteral("摘要"));

    std::unique_ptr<Database> db;
    QTemporaryDir dir;
    QString sqliteFile;
    PgParams pg;
};

#define KOVREL_ENGINES(Suite)                                                                          \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, testing::ValuesIn(TestEngines()),                         \
                             [](const testing::TestParamInfo<std::string> &info) { return info.param; })

// Money literal for tests: M("12.50").
inline Money M(const char *text)
{
    return Money::parse(QString::fromLatin1(text)).value();
}
