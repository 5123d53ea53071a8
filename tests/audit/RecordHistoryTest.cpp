/*
 * Checks how the change log of a record is turned into versions and fields with readable captions
 * and values, without any window. A voucher is driven through the service to produce its log rows,
 * and the resulting view is compared field by field. Further tests cover who may read the log, a
 * voucher without log rows, and the captions and value texts of several tables. The account,
 * department and staff member made in SetUp are what the ids in the log resolve to.
 */
#include "support/TestDb.h"

#include "audit/ChangeFields.h"
#include "audit/ChangeLogAccess.h"
#include "audit/RecordHistory.h"
#include "data/Rights.h"
#include "data/Session.h"
#include "funds/VoucherService.h"

#include <QJsonValue>

namespace {
const QString kVouchers = QStringLiteral("charge_inout");

QDateTime at(int y, int m, int d, int h = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0));
}

const HistoryField *fieldOf(const RecordHistoryView &v, const char *column)
{
    // The pointer refers into the view passed in, so the view must outlive it. Null means that the
    // view has no row for the column, which the tests use to prove that a field is left out.
    for (const HistoryField &f : v.fields)
        if (f.column == QLatin1String(column))
            return &f;
    return nullptr;
}

// The columns each version marks as changed, as "version:column" lines.
QStringList changedCells(const RecordHistoryView &v)
{
    QStringList out;
    // Each field's changed list runs parallel to the versions, so index i means the same version
    // in both. Versions are counted from 1 in the output: index 1 gives "2:summary".
    for (size_t i = 0; i < v.versions.size(); ++i)
        for (const HistoryField &f : v.fields)
            if (f.changed[i])
                out << QStringLiteral("%1:%2").arg(i + 1).arg(f.column);
    return out;
}
} // namespace

class RecordHistoryTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base class goes first, as the steps below already use its database. The account,
        // department and staff names added here are the ones the history must show instead of ids.
        DbTest::SetUp();
        operatorId = adminId();
        logInAsAdmin();
        cash = addAccount(QStringLiteral("现金"), false, M("1000"), QDate(2024, 1, 1));
        db->exec(QStringLiteral("INSERT INTO deptinfo (id, dept_name, parent_deptid) VALUES ('d1', '财务部', '')"));
        db->exec(QStringLiteral("INSERT INTO userinfo (id, user_no, user_name, dept_id, type) VALUES ('s1', 'w5', '王五', 'd1', '0')"));
    }

    // A voucher saved, its amount and summary edited, then deleted.
    QString savedEditedDeleted()
    {
        VoucherService s(*db);
        Voucher v = draftVoucher(operatorId, cash, at(2024, 3, 5, 9), M("1200"));
        v.busiuserId = QStringLiteral("s1");
        v.deptId = QStringLiteral("d1");
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a QString.
        EXPECT_TRUE(s.save(v, false).ok());
        // A single decimal is given on purpose: the history must pad it and group the thousands,
        // so 1250.5 reads as "1,250.50".
        v.inMoney = M("1250.5");
        v.summary = QStringLiteral("收到货款");
        EXPECT_TRUE(s.save(v, false).ok());
        EXPECT_EQ(s.remove(v.id), QString());
        return v.id;
    }

    QString operatorId, cash;
};
KOVREL_ENGINES(RecordHistoryTest);

TEST_P(RecordHistoryTest, AVoucherSavedEditedAndDeletedReadsAsThreeVersionsWithNamesAndOnlyTheEditMarked)
{
    const QString id = savedEditedDeleted();
    const RecordHistoryView h = RecordHistory(*db, operatorId).view(kVouchers, id);

    // The indexing below relies on this count. Versions come oldest first: the insert at 0, the
    // edit at 1, the delete at 2.
    ASSERT_EQ(h.versions.size(), 3u);
    EXPECT_EQ(h.versions[0].kind, ChangeKind::Insert);
    EXPECT_EQ(h.versions[1].kind, ChangeKind::Update);
    EXPECT_TRUE(h.deleted());
    EXPECT_EQ(h.versions[1].operatorNo, QStringLiteral("admin"));
    EXPECT_TRUE(h.title.contains(QStringLiteral("现金"))) << h.title.toStdString();
    // The text stops after the dash, so the check does not depend on the number the voucher
    // received.
    EXPECT_TRUE(h.title.contains(QStringLiteral("凭证字号：收-"))) << h.title.toStdString();

    // The edit marks the amount and the summary and nothing else; the sums
    // derived from the amount are not shown at all.
    EXPECT_EQ(changedCells(h), (QStringList{QStringLiteral("2:summary"), QStringLiteral("2:in_money")}));
    EXPECT_EQ(fieldOf(h, "inout_money"), nullptr);
    EXPECT_EQ(fieldOf(h, "row_version"), nullptr);

    // Each field in the cashier's words, values as the program shows them,
    // the deleted version holding the last contents.
    struct Expect {
        const char *column, *caption, *first, *last;
    };
    // Here first is the text in version 1 and last the text in version 3, the deletion. Only the
    // summary and the amount differ between them; the other rows show that untouched values are
    // carried through to the end.
    const Expect rows[] = {
        {"bank_id", "账户名称", "现金", "现金"},
        {"inout_date", "发生日期", "2024-03-05 09:00", "2024-03-05 09:00"},
        {"summary", "摘要", "摘要", "收到货款"},
        {"in_money", "借方金额(收入)", "1,200.00", "1,250.50"},
        {"busiuser_id", "经手人", "王五", "王五"},
        {"dept_id", "部门", "财务部", "财务部"},
        {"state", "审核状态", "未审核", "未审核"},
    };
    for (const Expect &e : rows) {
        const HistoryField *f = fieldOf(h, e.column);
        // The loop stops at a missing field, since the lines below dereference it.
        ASSERT_NE(f, nullptr) << e.column;
        EXPECT_EQ(f->caption, QString::fromUtf8(e.caption));
        EXPECT_EQ(f->texts.first(), QString::fromUtf8(e.first)) << e.column;
        EXPECT_EQ(f->texts.last(), QString::fromUtf8(e.last)) << e.column;
    }
    // The voucher window's order: account and date before the amounts.
    QStringList order;
    for (const HistoryField &f : h.fields)
        order << f.column;
    // indexOf gives -1 for a missing column, which would pass as smaller; the loop above has
    // already proved that these three columns are present.
    EXPECT_LT(order.indexOf(QStringLiteral("bank_id")), order.indexOf(QStringLiteral("summary")));
    EXPECT_LT(order.indexOf(QStringLiteral("summary")), order.indexOf(QStringLiteral("in_money")));
    // Never filled in: no row for the paying side of a receipt.
    EXPECT_EQ(fieldOf(h, "out_money"), nullptr);
}

TEST_P(RecordHistoryTest, AnOperatorWithoutTheRightIsRefusedAndAVoucherWithoutLogRowsHasNoVersions)
{
    const QString id = savedEditedDeleted();
    db->exec(QStringLiteral("INSERT INTO userinfo (id, user_no, user_name, type) VALUES ('u1', 'clerk', '职员', '1')"));
    // The clerk has no grants at this point, so both the plain question and the history itself
    // must say no.
    EXPECT_FALSE(MaySeeChangeLog(*db, QStringLiteral("u1")));
    EXPECT_THROW(RecordHistory(*db, QStringLiteral("u1")).view(kVouchers, id), ChangeLogRefused);
    // An empty operator id is refused like an unknown right, and versions() is guarded as well as
    // view().
    EXPECT_THROW(RecordHistory(*db, QString()).versions(kVouchers, id), ChangeLogRefused);

    GrantRight(*db, QStringLiteral("u1"),
               db->scalar(QStringLiteral("SELECT id FROM secuobject WHERE objectname = ?"), {ChangeLogRight::kRead}).toString());
    // Nothing but the grant has changed since the refusal, and the same voucher now gives its
    // three versions.
    EXPECT_EQ(RecordHistory(*db, QStringLiteral("u1")).view(kVouchers, id).versions.size(), 3u);

    // A voucher written before the log existed.
    db->exec(QStringLiteral("INSERT INTO charge_inout (id, bank_id, inout_date, voucher_word, voucher_no, summary, in_money, "
                            "out_money, state, check_state) VALUES ('old1', ?, ?, '收', '9', '旧凭证', 100, 0, '1', '0')"),
             {cash, at(2023, 1, 1)});
    const RecordHistoryView old = RecordHistory(*db, operatorId).view(kVouchers, QStringLiteral("old1"));
    // A voucher without log rows is an ordinary empty result: no exception is thrown, and there
    // are no fields either.
    EXPECT_TRUE(old.versions.empty());
    EXPECT_TRUE(old.fields.empty());
}

TEST_P(RecordHistoryTest, FieldsOfAnyLoggedTableReadByTheirCaptionsOrTheirOwnNames)
{
    ChangeFields fields(*db);
    struct Case {
        const char *table, *column, *caption;
        QJsonValue value;
        const char *text;
    };
    // The same column name can read differently by table: state "0" is 已停用 for bankinfo, while the
    // voucher above shows 未审核. A date at midnight is cut to "2024-01-01" for begin_date, though
    // the voucher's inout_date keeps its time. Ids such as cash and s1 must become the names
    // stored in SetUp.
    const Case cases[] = {
        {"check_bank", "out_money", "贷方金额", QStringLiteral("-12345.6"), "-12,345.60"},
        {"check_bank", "bank_id", "账户名称", QJsonValue(cash), "现金"},
        {"bankinfo", "begin_date", "启用日期", QStringLiteral("2024-01-01 00:00:00"), "2024-01-01"},
        {"bankinfo", "state", "启用状态", QStringLiteral("0"), "已停用"},
        {"secuuser", "user_id", "操作员", QStringLiteral("s1"), "王五"},
        // Gone since: the id stays rather than a blank.
        {"charge_inout", "busiuser_id", "经手人", QStringLiteral("gone"), "gone"},
        // Not described: the column's own name, the value by the column's type.
        {"clientinfo", "receive_money", "receive_money", QStringLiteral("5"), "5.00"},
        {"nosuch", "x", "x", QJsonValue(7), "7"},
        {"charge_inout", "note", "备注", QJsonValue(QJsonValue::Null), ""},
    };
    for (const Case &c : cases) {
        const QString table = QString::fromLatin1(c.table), column = QString::fromLatin1(c.column);
        // Caption needs no object, as it works from the two names alone; text is called on fields,
        // which holds the database that the names behind ids come from.
        EXPECT_EQ(ChangeFields::Caption(table, column), QString::fromUtf8(c.caption)) << c.table << "." << c.column;
        EXPECT_EQ(fields.text(table, column, c.value), QString::fromUtf8(c.text)) << c.table << "." << c.column;
    }
    // Five columns go in and three come out. The described ones are put in their fixed order
    // whatever order they arrive in, the undescribed zz_new is kept at the end, and id and
    // end_money are dropped.
    EXPECT_EQ(ChangeFields::Arrange(QStringLiteral("charge_inout"),
                                    {QStringLiteral("zz_new"), QStringLiteral("in_money"), QStringLiteral("end_money"),
                                     QStringLiteral("bank_id"), QStringLiteral("id")}),
              (QStringList{QStringLiteral("bank_id"), QStringLiteral("in_money"), QStringLiteral("zz_new")}));
}
