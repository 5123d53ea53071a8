/*
 * Builds a small log through the real services and reads it back with ChangeLogQuery, whose list
 * goes into a ListModel and whose entry gives one row's values before and after. Rows are named by
 * their distance from the first voucher row, so the tests do not depend on how many rows the
 * fixture wrote earlier. The reading operator is passed to the query by id, apart from the session
 * that decides whose name a new row carries. Filters, rights, wording and printing are all tested
 * on these same rows.
 */
#include "support/TestDb.h"

#include "audit/ChangeLogAccess.h"
#include "audit/ChangeLogQuery.h"
#include "data/Identifiers.h"
#include "data/Rights.h"
#include "data/Session.h"
#include "funds/VoucherService.h"
#include "print/PrintJob.h"
#include "print/ReportEngine.h"

#include <QJsonObject>

// A small log: two operators, two accounts, vouchers added, changed and
// deleted, and a clearing of other data; then the filters read it back as
// the window does, through the list model.
class ChangeLogQueryTest : public DbTest {
protected:
    // The order of steps fixes the offsets the tests use: voucher kept added is 0, gone added 1,
    // changed 2, deleted 3, the clearing 4. The logins in between decide which operator each row
    // names, so moving a step or a login changes the expected results.
    void SetUp() override
    {
        DbTest::SetUp();
        cashier = addOperator(QStringLiteral("cn01"), {ChangeLogRight::kRead});
        stranger = addOperator(QStringLiteral("cn02"), {});
        logInAs(adminId(), QStringLiteral("admin"));
        cash = addAccount(QStringLiteral("现金"), false, M("1000"), QDate(2024, 1, 1));
        bank = addAccount(QStringLiteral("工行"), true, M("5000"), QDate(2024, 1, 1));
        // Accounts are logged too; the vouchers' rows start after them.
        firstVoucherSeq = lastSeq() + 1;
        kept = saveVoucher(adminId(), cash, QDateTime(QDate(2024, 3, 5), QTime(9, 0)), M("200"), Money(), QStringLiteral("收到货款"));
        logInAs(cashier, QStringLiteral("cn01"));
        // The voucher as returned by the first save is altered and saved again, which makes the
        // second save a change to the same record and not a new one.
        Voucher gone = saveVoucher(cashier, bank, QDateTime(QDate(2024, 3, 6), QTime(9, 0)), Money(), M("88.5"),
                                   QStringLiteral("付办公用品"));
        gone.summary = QStringLiteral("付办公用品及纸张");
        ASSERT_TRUE(VoucherService(*db).save(gone, true).ok());
        logInAs(adminId(), QStringLiteral("admin"));
        // An empty text from remove means success; otherwise it would hold a message.
        ASSERT_EQ(VoucherService(*db).remove(gone.id), QString());
        goneId = gone.id;
        {
            Transaction tx(*db);
            LogEvent(*db, ChangeKind::Cleared, QString(),
                     QJsonObject{{QStringLiteral("group"), QStringLiteral("往来单位")}, {QStringLiteral("rows"), QJsonObject()}});
            tx.commit();
        }
        // Spread the vouchers' rows over days, as if written then.
        const char *days[] = {"2024-03-05 09:00:00", "2024-03-06 09:00:00", "2024-03-07 09:00:00", "2024-03-08 09:00:00",
                              "2024-03-09 09:00:00"};
        // The five rows follow each other without a gap, so offset 0 gets 5 March and offset 4
        // gets 9 March. Without this they would all carry the time of the test run and a period
        // filter could not tell them apart.
        for (int i = 0; i < 5; ++i)
            db->exec(QStringLiteral("UPDATE change_log SET changed_at = ? WHERE seq = ?"),
                     {QDateTime::fromString(QString::fromLatin1(days[i]), QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                      firstVoucherSeq + i});
    }
    // The name is made from the number, which is why the tests expect texts such as "admin
    // 名admin".
    void logInAs(const QString &id, const QString &no) { logIn(id, no, QStringLiteral("名") + no); }
    // COALESCE turns the NULL that MAX gives for an empty log into 0.
    qint64 lastSeq() { return db->scalar(QStringLiteral("SELECT COALESCE(MAX(seq), 0) FROM change_log")).toLongLong(); }

    // The rows a filter lists, as offsets from the first voucher row, in list order.
    std::vector<qint64> listed(const ChangeLogFilter &f, const QString &as = QString())
    {
        // Runs as the administrator unless another operator is given. One column is set, yet seq
        // can be read as well, because value() goes by the names in the query's result. Rows older
        // than the first voucher come out as negative numbers.
        ListModel model(*db);
        model.setColumns({ListColumn::text(QStringLiteral("content"), QStringLiteral("内容"))});
        model.setQuery(ChangeLogQuery(*db, as.isEmpty() ? adminId() : as).list(f));
        std::vector<qint64> out;
        for (int r = 0; r < model.rowCount(); ++r)
            out.push_back(model.value(r, QStringLiteral("seq")).toLongLong() - firstVoucherSeq);
        return out;
    }

    QString cashier, stranger, cash, bank, goneId;
    Voucher kept;
    // The seq that counts as offset 0; SetUp takes it after the accounts have been logged.
    qint64 firstVoucherSeq = 0;
};
KOVREL_ENGINES(ChangeLogQueryTest);

TEST_P(ChangeLogQueryTest, EachFilterListsItsRowsNewestFirst)
{
    // Rows from the first voucher on: 0 kept added (admin, 现金), 1 gone added
    // (cashier, 工行), 2 gone changed (cashier), 3 gone deleted (admin), 4 clearing (admin).
    struct Case {
        const char *what;
        ChangeLogFilter filter;
        std::vector<qint64> rows;
    };
    ChangeLogFilter byCashier, inserts, deletes, vouchers, clearing, onBank, period, combined;
    byCashier.operatorId = cashier;
    inserts.kind = ChangeKind::Insert;
    deletes.kind = ChangeKind::Delete;
    vouchers.recordKind = QStringLiteral("charge_inout");
    clearing.recordKind = QStringLiteral("cleared");
    onBank.accountId = bank;
    period.from = QDate(2024, 3, 6);
    // Row 2 was written at 09:00 on 7 March, so it is listed only if the end date covers that
    // whole day and does not stop at midnight when it begins.
    period.to = QDate(2024, 3, 7); // both days included
    // Conditions add up: the bank account gives rows 3, 2 and 1, and of these the administrator
    // wrote only row 3. The end date is left open, which sets no upper limit.
    combined = onBank;
    combined.operatorId = adminId();
    combined.from = QDate(2024, 3, 1);
    // The account filter finds row 3 too, although the voucher is gone by then: the log answers
    // from its own rows and does not need the record.
    const Case cases[] = {
        {"operator", byCashier, {2, 1}},
        {"kind of change", deletes, {3}},
        {"kind of record", vouchers, {3, 2, 1, 0}},
        {"data clearing", clearing, {4}},
        {"account", onBank, {3, 2, 1}},
        {"period", period, {2, 1}},
        {"all together", combined, {3}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(listed(c.filter), c.rows) << c.what;
    // Inserts include the accounts' own rows before the vouchers.
    const std::vector<qint64> added = listed(inserts);
    // Guards the begin() + 2 below, which needs at least two entries. Those after the first two
    // are older and have negative offsets, so they are not compared.
    ASSERT_GE(added.size(), 2u);
    EXPECT_EQ(std::vector<qint64>(added.begin(), added.begin() + 2), (std::vector<qint64>{1, 0}));
}

// Once a voucher is deleted its log row is what remains of it, so the list must show its account,
// operator and text, and entry must give the full values.
TEST_P(ChangeLogQueryTest, ADeletedVoucherIsFoundWithItsLastContents)
{
    ChangeLogFilter f;
    f.kind = ChangeKind::Delete;
    f.recordKind = QStringLiteral("charge_inout");
    ListModel model(*db);
    model.setQuery(ChangeLogQuery(*db, adminId()).list(f));
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.value(0, QStringLiteral("record_id")).toString(), goneId);
    EXPECT_EQ(model.value(0, QStringLiteral("kind_text")).toString(), QStringLiteral("删除"));
    EXPECT_EQ(model.value(0, QStringLiteral("record_kind")).toString(), QStringLiteral("凭证"));
    EXPECT_EQ(model.value(0, QStringLiteral("bank_name")).toString(), QStringLiteral("工行"));
    EXPECT_EQ(model.value(0, QStringLiteral("operator_text")).toString(), QStringLiteral("admin 名admin"));
    // What it last said, not what it first said.
    EXPECT_EQ(model.value(0, QStringLiteral("content")).toString(), QStringLiteral("付办公用品及纸张 支 88.50"));
    // The document number is given out on saving, so the test asks just that there is one.
    EXPECT_FALSE(model.value(0, QStringLiteral("doc_text")).toString().isEmpty());

    const auto e = ChangeLogQuery(*db, adminId()).entry(model.value(0, QStringLiteral("seq")).toLongLong());
    ASSERT_TRUE(e);
    // For a deletion the contents are in the before values, and they include the change made in
    // row 2.
    EXPECT_EQ(e->before.value(QStringLiteral("summary")).toString(), QStringLiteral("付办公用品及纸张"));
    const QString text = ChangeLogQuery(*db, adminId()).changesText(*e);
    EXPECT_TRUE(text.contains(QStringLiteral("摘要: 付办公用品及纸张"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("贷方金额(支出): 88.50"))) << text.toStdString();
    // A column that serves the program and not the cashier is left out of the text.
    EXPECT_FALSE(text.contains(QStringLiteral("row_version"))) << text.toStdString();

    // The change before it shows before and after.
    const auto changed = ChangeLogQuery(*db, adminId()).entry(firstVoucherSeq + 2);
    ASSERT_TRUE(changed);
    // Compared as a whole, unlike the deletion above: a change lists the altered field alone, so a
    // second line for an untouched field would fail here.
    EXPECT_EQ(ChangeLogQuery(*db, adminId()).changesText(*changed), QStringLiteral("摘要: 付办公用品 → 付办公用品及纸张"));

    // The clearing's row says which group.
    ChangeLogFilter clearing;
    clearing.recordKind = QStringLiteral("cleared");
    model.setQuery(ChangeLogQuery(*db, adminId()).list(clearing));
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.value(0, QStringLiteral("content")).toString(), QStringLiteral("往来单位"));
    EXPECT_EQ(model.value(0, QStringLiteral("record_kind")).toString(), QStringLiteral("数据清除"));
}

TEST_P(ChangeLogQueryTest, OnlyOperatorsWithTheRightReadTheLog)
{
    EXPECT_FALSE(listed({}, cashier).empty());
    // Making the query does not throw; the refusal comes with each call that reads, so all three
    // are tried.
    ChangeLogQuery refused(*db, stranger);
    EXPECT_THROW(refused.list({}), ChangeLogRefused);
    EXPECT_THROW(refused.operators(), ChangeLogRefused);
    EXPECT_THROW(refused.entry(firstVoucherSeq), ChangeLogRefused);
    // A query for nobody is refused like one for an operator without the right.
    EXPECT_THROW(ChangeLogQuery(*db, QString()).list({}), ChangeLogRefused);

    // The choice is drawn from those who appear in the log: cn02 exists as an operator but wrote
    // no row and is missing, while admin wrote several and is listed once.
    const QList<ChangeLogOperator> who = ChangeLogQuery(*db, cashier).operators();
    QStringList numbers;
    for (const ChangeLogOperator &o : who)
        numbers << o.number;
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("admin"), QStringLiteral("cn01")}));
}

TEST_P(ChangeLogQueryTest, FilterValuesAreBoundNotSpliced)
{
    ChangeLogFilter f;
    // Put straight into the SQL, the quote would end the text and the OR would make the condition
    // true for every row. As a bound value it is an odd id that no row has, so the list is empty.
    f.operatorId = QStringLiteral("x' OR '1' = '1");
    f.recordKind = QStringLiteral("charge_inout' OR '1' = '1");
    EXPECT_TRUE(listed(f).empty());
}

TEST_P(ChangeLogQueryTest, TheSystemTemplatePrintsTheRowsUnderTheFilter)
{
    ChangeLogFilter f;
    f.recordKind = QStringLiteral("charge_inout");
    ListModel model(*db);
    model.setColumns({ListColumn::text(QStringLiteral("content"), QStringLiteral("内容"))});
    model.setQuery(ChangeLogQuery(*db, adminId()).list(f));
    PrintSources s;
    // The print takes its rows from the model the window lists, so what is printed is already
    // filtered.
    s.main = PrintTable::fromList(model);
    s.params.single = true;
    // This text is printed in the header for the reader to see; it does not select any rows.
    s.params.set(QStringLiteral("Filter"), QStringLiteral("记录类别：凭证"));
    const PrintJob job = PrepareByTemplate(*db, QStringLiteral("ChangeLogWindow"), s);
    // Stops if the job is not ready, since the lines below use its report.
    ASSERT_EQ(job.status, PrintJob::Status::Ready) << job.message().toStdString();
    EXPECT_TRUE(job.report->bodyHtml().contains(QStringLiteral("付办公用品及纸张 支 88.50")));
    EXPECT_TRUE(job.report->bodyHtml().contains(QStringLiteral("收到货款 收 200.00")));
    EXPECT_TRUE(job.report->headerHtml(1, 1).contains(QStringLiteral("记录类别：凭证")));
}

TEST_P(ChangeLogQueryTest, AChangeMadeWithNoOneLoggedInReadsAsTheSystems)
{
    // A new set's own rows and the demo fill are written before anyone logs in.
    Session &s = CurrentSession();
    // This is the live session and not a copy, so clearing it affects the next LogEvent. Reading
    // still works afterwards because the query is given the administrator's id.
    s.OperatorId.clear();
    s.OperatorNo.clear();
    s.OperatorName.clear();
    {
        Transaction tx(*db);
        LogEvent(*db, ChangeKind::Cleared, QString(), QJsonObject{{QStringLiteral("group"), QStringLiteral("凭证")}});
        tx.commit();
    }
    ChangeLogFilter f;
    f.recordKind = QStringLiteral("cleared");
    ListModel model(*db);
    model.setQuery(ChangeLogQuery(*db, adminId()).list(f));
    // The clearing from SetUp and the one just logged. The newest comes first, so row 0 is the one
    // without an operator.
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.value(0, QStringLiteral("operator_text")).toString(), QStringLiteral("（系统）"));
    // The older row keeps the operator it was written with, whatever the session says now.
    EXPECT_EQ(model.value(1, QStringLiteral("operator_text")).toString(), QStringLiteral("admin 名admin"));
}

TEST_P(ChangeLogQueryTest, AnUpdateThatLeavesTheTextAloneNamesWhatItChanged)
{
    // The note is not part of the text a voucher shows in the list, so this change would be
    // invisible if the list repeated the summary.
    kept.note = QStringLiteral("补记");
    ASSERT_TRUE(VoucherService(*db).save(kept, false).ok());
    ChangeLogFilter f;
    f.kind = ChangeKind::Update;
    ListModel model(*db);
    model.setQuery(ChangeLogQuery(*db, adminId()).list(f));
    // Two updates are needed: this one on top, and below it the change of summary made in SetUp.
    ASSERT_GE(model.rowCount(), 2);
    const QString text = model.value(0, QStringLiteral("content")).toString();
    // In the cashier's words, and without the columns never shown.
    EXPECT_EQ(text, QStringLiteral("改动 备注"));
    // One that changed the text shows the new text instead.
    EXPECT_EQ(model.value(1, QStringLiteral("content")).toString(), QStringLiteral("付办公用品及纸张"));
}
