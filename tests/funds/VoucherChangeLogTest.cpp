/*
 * Checks that vouchers and the change log move together. The tests save, audit and delete through
 * VoucherService, then read the change_log rows written after a remembered sequence number, or
 * rebuild the versions of one voucher with RecordHistory. A successful change adds one row per
 * voucher, holding just the differing values for an update; a refused, unchanged or failed one
 * adds none, and if the log cannot be written the voucher is not stored either. The last test lets
 * two connections edit one voucher at the same moment.
 */
#include "support/TestDb.h"

#include "audit/RecordHistory.h"
#include "data/ChangeLog.h"
#include "data/Session.h"
#include "funds/VoucherService.h"

#include <QJsonDocument>
#include <QThread>

#include <barrier>
#include <functional>
#include <thread>

namespace {
QDateTime at(int y, int m, int d, int h = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0));
}
} // namespace

class VoucherChangeLogTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        operatorId = adminId();
        logInAsAdmin();
        cash = addAccount(QStringLiteral("现金"), false, M("1000"), QDate(2024, 1, 1));
    }

    struct Row {
        QString kind, record, before, after;
    };
    // The log's rows after seq, oldest first.
    std::vector<Row> rowsAfter(qint64 seq)
    {
        std::vector<Row> out;
        QSqlQuery q = db->exec(QStringLiteral("SELECT change_kind, record_id, before_values, after_values FROM change_log "
                                              "WHERE seq > ? ORDER BY seq"),
                               {seq});
        while (q.next())
            out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
        return out;
    }
    // Gives 0 for an empty log, where MAX alone would be NULL.
    qint64 lastSeq() { return db->scalar(QStringLiteral("SELECT COALESCE(MAX(seq), 0) FROM change_log")).toLongLong(); }
    static QJsonObject json(const QString &text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

    QString operatorId, cash;
};
KOVREL_ENGINES(VoucherChangeLogTest);

TEST_P(VoucherChangeLogTest, EveryVoucherChangeLogsOneRowWithItsValues)
{
    VoucherService s(*db);
    Voucher v = saveVoucher(operatorId, cash, at(2024, 3, 5, 9), M("200"));
    // Adding the cash account in SetUp leaves no log row, so reading from 0 finds the voucher's
    // insert alone and that row has seq 1.
    std::vector<Row> rows = rowsAfter(0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, QStringLiteral("insert"));
    EXPECT_EQ(rows[0].record, v.id);
    EXPECT_EQ(json(rows[0].after).value(QStringLiteral("in_money")).toString(), QStringLiteral("200"));
    EXPECT_EQ(json(rows[0].after).value(QStringLiteral("inout_date")).toString(), QStringLiteral("2024-03-05 09:00:00"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT doc_word || doc_no FROM change_log WHERE seq = 1")).toString(),
              v.voucherWord + v.voucherNo);

    // A null kind marks a step that must log nothing; before and after are then unused.
    struct Step {
        const char *what;
        std::function<void()> run;
        const char *kind, *before, *after; // exact JSON of what changed
    };
    // The steps share v by reference and depend on their order: each save needs the version left
    // by the one before, and after the audit the voucher could no longer be edited. In the edit
    // step one new amount changes three logged columns, while the running balance, which goes from
    // 1200 to 1250.5, does not appear in the row.
    const Step steps[] = {
        {"edit", [&] { v.inMoney = M("250.5"); v.summary = QStringLiteral("货款"); ASSERT_TRUE(s.save(v, false).ok()); },
         "update", R"({"in_money":"200","inout_money":"200","ought_money":"200","summary":"摘要"})",
         R"({"in_money":"250.5","inout_money":"250.5","ought_money":"250.5","summary":"货款"})"},
        {"move", [&] { v.inoutDate = at(2024, 3, 20, 9); ASSERT_TRUE(s.save(v, false).ok()); },
         "update", R"({"inout_date":"2024-03-05 09:00:00"})", R"({"inout_date":"2024-03-20 09:00:00"})"},
        {"saved unchanged", [&] { ASSERT_TRUE(s.save(v, false).ok()); }, nullptr, nullptr, nullptr},
        {"audit", [&] { EXPECT_EQ(s.audit(v.id), 1); }, "update", R"({"state":"1"})", R"({"state":"2"})"},
        {"audited again", [&] { EXPECT_EQ(s.audit(v.id), 0); }, nullptr, nullptr, nullptr},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        const qint64 from = lastSeq();
        step.run();
        rows = rowsAfter(from);
        if (!step.kind) {
            EXPECT_TRUE(rows.empty());
            continue;
        }
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].kind, QString::fromLatin1(step.kind));
        EXPECT_EQ(rows[0].record, v.id);
        // The JSON is compared as text, so the expected strings list their keys in sorted order
        // and without spaces.
        EXPECT_EQ(rows[0].before, QString::fromUtf8(step.before));
        EXPECT_EQ(rows[0].after, QString::fromUtf8(step.after));
    }

    // A month audited at once: one row per voucher it audited.
    const Voucher a = saveVoucher(operatorId, cash, at(2024, 4, 1, 9), M("1"));
    const Voucher b = saveVoucher(operatorId, cash, at(2024, 4, 2, 9), M("2"));
    qint64 from = lastSeq();
    // v lies in March and is audited already, so the two April vouchers make up the whole count.
    EXPECT_EQ(s.auditRange(cash, at(2024, 4, 1), at(2024, 5, 1)), 2);
    rows = rowsAfter(from);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(QStringList({rows[0].record, rows[1].record}), QStringList({a.id, b.id}));

    // Deleted: the log keeps its last contents.
    const Voucher c = saveVoucher(operatorId, cash, at(2024, 5, 1, 9), M("3"), Money(), QStringLiteral("删前"));
    from = lastSeq();
    // remove answers with a message, and an empty one means the voucher is gone.
    ASSERT_EQ(s.remove(c.id), QString());
    rows = rowsAfter(from);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, QStringLiteral("delete"));
    // The contents of a deleted voucher stand under before, so after reads back empty.
    EXPECT_EQ(rows[0].after, QString());
    EXPECT_EQ(json(rows[0].before).value(QStringLiteral("summary")).toString(), QStringLiteral("删前"));
    EXPECT_EQ(json(rows[0].before).value(QStringLiteral("in_money")).toString(), QStringLiteral("3"));

    // A batch: one row per voucher.
    std::vector<Voucher> batch;
    for (int i = 0; i < 3; ++i)
        batch.push_back(draftVoucher(operatorId, cash, at(2024, 6, 1 + i, 9), M("4")));
    from = lastSeq();
    // saveNew gives the index of the voucher it refused, or -1 when the whole batch was stored.
    ASSERT_EQ(s.saveNew(batch, false).first, -1);
    EXPECT_EQ(rowsAfter(from).size(), 3u);
    EXPECT_EQ(VerifyChangeLog(*db), std::nullopt);
}

TEST_P(VoucherChangeLogTest, AChangeThatFailsLeavesNoLogRowAndALogThatFailsLeavesNoChange)
{
    VoucherService s(*db);
    Voucher audited = saveVoucher(operatorId, cash, at(2024, 3, 1, 9), M("10"));
    s.audit(audited.id);
    // The audit changed the stored row, so the copy is loaded again; a stale one might be refused
    // for its age and not for being audited.
    audited = *s.load(audited.id);
    const qint64 from = lastSeq();

    Voucher noSummary = draftVoucher(operatorId, cash, at(2024, 3, 2, 9), M("1"));
    noSummary.summary.clear();
    EXPECT_FALSE(s.save(noSummary, false).ok());
    // Refused once the voucher row is written: the balance would leave its range.
    const QString full = addAccount(QStringLiteral("满额"), false, Money::fromYuan(99'999'999'999'999), QDate(2024, 1, 1));
    // 99,999,999,999,999 plus 10 is 100,000,000,000,009, past the balance limit of
    // 100,000,000,000,000.
    Voucher over = draftVoucher(operatorId, full, at(2024, 3, 3, 9), M("10"));
    EXPECT_EQ(s.save(over, false).message, Money::balanceLimitMessage());
    audited.summary = QStringLiteral("改");
    EXPECT_FALSE(s.save(audited, false).ok());
    EXPECT_FALSE(s.remove(audited.id).isEmpty());
    std::vector<Voucher> batch = {draftVoucher(operatorId, cash, at(2024, 3, 4, 9), M("1")),
                                  draftVoucher(operatorId, cash, at(2024, 3, 4, 9), Money())};
    // The second voucher has no amount, so index 1 is refused and the good first one must not stay
    // behind.
    EXPECT_EQ(s.saveNew(batch, false).first, 1);
    const int vouchers = db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt();
    EXPECT_EQ(vouchers, 1);
    EXPECT_EQ(lastSeq(), from);

    // The log's own write fails: the voucher is not saved either.
    db->exec(QStringLiteral("ALTER TABLE change_log RENAME TO change_log_gone"));
    Voucher lost = draftVoucher(operatorId, cash, at(2024, 3, 5, 9), M("7"));
    // A log that cannot be written surfaces as an exception, not as a message for the user, and
    // has to undo the voucher row as well.
    EXPECT_THROW(s.save(lost, false), DbError);
    db->exec(QStringLiteral("ALTER TABLE change_log_gone RENAME TO change_log"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt(), vouchers);
    EXPECT_EQ(VerifyChangeLog(*db), std::nullopt);
}

TEST_P(VoucherChangeLogTest, HistoryShowsEveryVersionOfAVoucherEvenOnceDeleted)
{
    VoucherService s(*db);
    Voucher v = saveVoucher(operatorId, cash, at(2024, 3, 5, 9), M("100"));
    for (const char *amount : {"110", "120"}) {
        v.inMoney = M(amount);
        ASSERT_TRUE(s.save(v, false).ok());
    }
    ASSERT_EQ(s.remove(v.id), QString());
    const std::vector<RecordVersion> versions = RecordHistory(*db, operatorId).versions(QStringLiteral("charge_inout"), v.id);
    ASSERT_EQ(versions.size(), 4u);
    QStringList amounts;
    for (const RecordVersion &r : versions)
        amounts << r.values.value(QStringLiteral("in_money")).toString();
    // The delete counts as a version too and repeats the last contents, hence 120 twice.
    EXPECT_EQ(amounts, (QStringList{QStringLiteral("100"), QStringLiteral("110"), QStringLiteral("120"), QStringLiteral("120")}));
    EXPECT_EQ(versions[1].changed, (QStringList{QStringLiteral("in_money"), QStringLiteral("inout_money"), QStringLiteral("ought_money")}));
    EXPECT_EQ(versions.back().change.kind, ChangeKind::Delete);
    EXPECT_EQ(versions.back().values.value(QStringLiteral("summary")).toString(), QStringLiteral("摘要"));
    EXPECT_EQ(versions.back().change.operatorNo, QStringLiteral("admin"));
}

TEST_P(VoucherChangeLogTest, TwoWorkstationsEditingOneVoucherLogOnlyTheEditThatHappened)
{
    const Voucher v = saveVoucher(operatorId, cash, at(2024, 3, 5, 9), M("100"));
    std::barrier bothRead(2);
    QString outcome[2];
    auto writer = [&](int n) {
        try {
            // Each thread opens its own connection, since a Qt database connection may be used
            // only in the thread that created it.
            auto conn = openAnother(QStringLiteral("editor%1").arg(n));
            VoucherService s(*conn);
            Voucher copy = *s.load(v.id);
            // Neither thread saves until both have read the amount 100, so one of the two copies
            // is stale by the time it is written.
            bothRead.arrive_and_wait();
            copy.inMoney = n ? M("300") : M("200");
            outcome[n] = s.save(copy, false).message;
        } catch (const DbError &e) {
            outcome[n] = QStringLiteral("DbError ") + e.message();
        }
    };
    std::thread a(writer, 0), b(writer, 1);
    a.join();
    b.join();
    // Which writer wins is left open, so the stored amount is read back for the comparison below.
    ASSERT_EQ(int(outcome[0].isEmpty()) + int(outcome[1].isEmpty()), 1) << outcome[0].toStdString() << " | " << outcome[1].toStdString();
    const std::vector<RecordVersion> versions = RecordHistory(*db, operatorId).versions(QStringLiteral("charge_inout"), v.id);
    ASSERT_EQ(versions.size(), 2u);
    const Money stored = Money::fromDb(db->scalar(QStringLiteral("SELECT in_money FROM charge_inout WHERE id = ?"), {v.id}));
    EXPECT_EQ(versions[1].values.value(QStringLiteral("in_money")).toString(), stored.toPlainString());
    EXPECT_EQ(versions[1].change.before.value(QStringLiteral("in_money")).toString(), QStringLiteral("100"));
    EXPECT_EQ(VerifyChangeLog(*db), std::nullopt);
}
