/*
 * Tests the partner service directly against the database: saving with opening amounts, checks,
 * name codes, deletion, flags and searches. A save writes the partner to clientinfo and, when
 * there is an opening amount, an item to account_money; the tests read both tables to see that
 * they stay in step. Searches are built as ListQuery values and run through a ListModel, as a list
 * would run them. The "2" and "1" passed as types stand for customer and supplier.
 */
#include "support/TestDb.h"

#include "data/Identifiers.h"
#include "framework/ListModel.h"
#include "partners/PartnerService.h"

class PartnerServiceTest : public DbTest {
protected:
    // Creates a partner through the normal save, so the returned copy carries the id and name code
    // that the save filled in. Both amounts default to zero, which produces no register item.
    Partner saved(const QString &name, const QString &type = Partner::kCustomer, Money receive = {}, Money pay = {})
    {
        PartnerService s(*db);
        Partner p = s.newPartner(type);
        p.clientName = name;
        p.receiveMoney = receive;
        p.payMoney = pay;
        EXPECT_TRUE(s.save(p, true, QStringLiteral("OP1")).ok());
        return p;
    }
    QStringList names(const ListQuery &q)
    {
        // Sorting makes the result independent of the query's own order. QString compares by
        // character code, so expected lists with several names must be written in that order: 有
        // (U+6709) comes before 看 (U+770B).
        ListModel m(*db);
        m.setColumns({ListColumn::text(QStringLiteral("client_name"), QStringLiteral("名称"))});
        m.setQuery(q);
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.value(r, QStringLiteral("client_name")).toString();
        out.sort();
        return out;
    }
};
KOVREL_ENGINES(PartnerServiceTest);

TEST_P(PartnerServiceTest, OpeningAmountsBecomeRegisterItemsAndFollowRenames)
{
    PartnerService s(*db);
    const Partner none = saved(QStringLiteral("无期初"));
    EXPECT_EQ(db->scalar("SELECT count(*) FROM account_money").toInt(), 0);
    // The payment days weren't set here; a new partner reads back as 60.
    EXPECT_EQ(s.load(none.id)->payDay, 60);

    // A negative opening amount is accepted and keeps its sign. No payable amount is given, so
    // exactly one item may exist, which the final q.next() checks.
    Partner c = saved(QStringLiteral("客户甲"), Partner::kCustomer, M("-500"));
    QSqlQuery q = db->exec("SELECT io_type, client_name, pay_type, bill_type, summary, ought_money, inout_money, "
                           "derate_money, state, handleuser_id FROM account_money WHERE client_id = ?",
                           {c.id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "1");
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("客户甲"));
    EXPECT_EQ(q.value(2).toString(), "0");
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("期初应收款"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("期初应收款"));
    EXPECT_EQ(Money::fromDb(q.value(5)), M("-500"));
    EXPECT_EQ(Money::fromDb(q.value(6)), M("-500"));
    EXPECT_EQ(Money::fromDb(q.value(7)), Money());
    EXPECT_EQ(q.value(8).toString(), "0");
    EXPECT_EQ(q.value(9).toString(), "OP1");
    EXPECT_FALSE(q.next());

    // Amounts on both sides are allowed whatever the partner's type. The io_type condition selects
    // the payable item, so 20.5 is expected and not the receivable 10.
    const Partner both = saved(QStringLiteral("两头"), Partner::kSupplier, M("10"), M("20.5"));
    EXPECT_EQ(Money::fromDb(db->scalar("SELECT inout_money FROM account_money WHERE client_id = ? AND io_type = '2'", {both.id})),
              M("20.5"));
    EXPECT_EQ(db->scalar("SELECT bill_type FROM account_money WHERE client_id = ? AND io_type = '2'", {both.id}).toString(),
              QStringLiteral("期初应付款"));

    // The partner's own later item and a voucher keep the name they were written with.
    db->exec("INSERT INTO account_money (id, io_type, client_id, client_name, pay_type, bill_type, state) "
             "VALUES (?, '1', ?, ?, '现金', '销售', '0')",
             {NewId(*db, "Account_Money"), c.id, QStringLiteral("客户甲")});
    db->exec("INSERT INTO charge_inout (id, client_id, client_name) VALUES (?, ?, ?)",
             {NewId(*db, "Charge_Inout"), c.id, QStringLiteral("客户甲")});

    // Editing starts from a loaded copy, so the fields not touched here are written back
    // unchanged.
    Partner edit = *s.load(c.id);
    edit.clientName = QStringLiteral("客户乙");
    edit.receiveMoney = M("999"); // locked once saved
    // The false marks an edit of an existing partner. The changed amount is ignored without an
    // error, while the new name is stored.
    ASSERT_TRUE(s.save(edit, false, QStringLiteral("OP2")).ok());
    EXPECT_EQ(s.load(c.id)->receiveMoney, M("-500"));
    // The rename reaches the opening item, which is told apart by its bill_type; the sale item of
    // the same partner keeps the old name.
    EXPECT_EQ(db->scalar("SELECT client_name FROM account_money WHERE client_id = ? AND bill_type = '期初应收款'", {c.id}).toString(),
              QStringLiteral("客户乙"));
    EXPECT_EQ(db->scalar("SELECT client_name FROM account_money WHERE client_id = ? AND bill_type = '销售'", {c.id}).toString(),
              QStringLiteral("客户甲"));
    EXPECT_EQ(db->scalar("SELECT client_name FROM charge_inout WHERE client_id = ?", {c.id}).toString(), QStringLiteral("客户甲"));
    // Still the opening item and the sale: an edit must not write a second opening item.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM account_money WHERE client_id = ?", {c.id}).toInt(), 2);
}

TEST_P(PartnerServiceTest, APartnerIsNeverSavedWithoutItsOpeningItem)
{
    PartnerService s(*db);
    // Without this table the opening item can't be written, which makes the save fail partway.
    db->exec("DROP TABLE account_money");
    Partner p = s.newPartner(Partner::kCustomer);
    p.clientName = QStringLiteral("半截");
    // The amount is essential to the test: a partner without one writes no opening item, so the
    // dropped table wouldn't matter.
    p.receiveMoney = M("1");
    EXPECT_THROW(s.save(p, true, QString()), DbError);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM clientinfo").toInt(), 0);
    // The caller's object must not keep an id for a row that was never stored.
    EXPECT_TRUE(p.id.isEmpty());
}

TEST_P(PartnerServiceTest, ChecksAndPinyinCode)
{
    PartnerService s(*db);
    Partner p = s.newPartner(Partner::kCustomer);
    // A name of blanks counts as empty. The message names the customer or the supplier according
    // to the type, which is why the type changes below.
    p.clientName = QStringLiteral("  ");
    EXPECT_EQ(s.save(p, true, QString()).message, QStringLiteral("您没有填写客户名称，请填写后再保存数据"));
    p.type = Partner::kSupplier;
    EXPECT_EQ(s.save(p, true, QString()).input, PartnerService::Input::Name);
    EXPECT_EQ(s.save(p, true, QString()).message, QStringLiteral("您没有填写供应商名称，请填写后再保存数据"));
    EXPECT_EQ(db->scalar("SELECT count(*) FROM clientinfo").toInt(), 0);

    // Each Chinese character gives the first letter of its reading and Latin letters are lowered,
    // so 中国银行ABC becomes z, g, y, h, a, b, c.
    EXPECT_EQ(saved(QStringLiteral("中国银行ABC")).clientPym, QStringLiteral("zgyhabc"));
    // The character 行 has two readings. Within 银行 and 分行 it must give h, so the code needs the
    // surrounding characters and can't go one by one.
    EXPECT_EQ(PartnerService::PinyinCode(QStringLiteral("工商银行杭州分行")), QStringLiteral("gsyhhzfh"));
    EXPECT_EQ(PartnerService::PinyinCode(QStringLiteral("行")), QStringLiteral("x")); // alone, the common reading
    p.clientName = QStringLiteral("中国银行");
    // A code that is already filled in is kept as typed, capitals included, and not replaced by
    // zgyh.
    p.clientPym = QStringLiteral("BOC");
    ASSERT_TRUE(s.save(p, true, QString()).ok());
    EXPECT_EQ(s.load(p.id)->clientPym, QStringLiteral("BOC"));

    // A long name still saves: its generated code fits the column.
    const Partner longName = saved(QString(150, QChar(u'中')));
    // The 150 characters would give 150 letters; the stored code stops at 100.
    EXPECT_EQ(s.load(longName.id)->clientPym, QString(100, QChar(u'z')));
}

TEST_P(PartnerServiceTest, DeletionRefusedWhileInUse)
{
    PartnerService s(*db);
    // The opening amount alone puts this partner in use, through the register item it creates. The
    // next two partners are tied to a recurring definition and a voucher, so each of the three
    // uses is tested by itself.
    const Partner opening = saved(QStringLiteral("有期初"), Partner::kCustomer, M("1"));
    const Partner periodic = saved(QStringLiteral("定期"));
    const Partner voucher = saved(QStringLiteral("凭证"));
    const Partner free = saved(QStringLiteral("空闲"));
    db->exec("INSERT INTO account_period (id, io_type, client_id) VALUES (?, '1', ?)", {NewId(*db, "Account_Period"), periodic.id});
    db->exec("INSERT INTO charge_inout (id, client_id) VALUES (?, ?)", {NewId(*db, "Charge_Inout"), voucher.id});
    for (const Partner &p : {opening, periodic, voucher}) {
        EXPECT_EQ(s.remove(p.id), PartnerService::InUseMessage()) << p.clientName.toStdString();
        EXPECT_TRUE(s.load(p.id).has_value());
    }
    // An empty string means that the partner was deleted; a refusal returns the message to show.
    EXPECT_TRUE(s.remove(free.id).isEmpty());
    EXPECT_FALSE(s.load(free.id).has_value());
}

TEST_P(PartnerServiceTest, FlagsAndType)
{
    PartnerService s(*db);
    const Partner p = saved(QStringLiteral("甲"));
    s.setValid(p.id, false);
    EXPECT_TRUE(s.load(p.id)->isInvalid());
    s.setValid(p.id, true);
    EXPECT_FALSE(s.load(p.id)->isInvalid());
    // Compares the present type with the wanted one and gives a text only when they are equal, so
    // an empty result means the change may go ahead.
    EXPECT_EQ(PartnerService::SameTypeNotice("2", "2"), QStringLiteral("当前往来单位的类型已经是客户！"));
    EXPECT_EQ(PartnerService::SameTypeNotice("1", "1"), QStringLiteral("当前往来单位的类型已经是供应商！"));
    EXPECT_TRUE(PartnerService::SameTypeNotice("2", "1").isEmpty());
    s.setType(p.id, Partner::kSupplier);
    EXPECT_EQ(s.load(p.id)->type, Partner::kSupplier);
}

TEST_P(PartnerServiceTest, SearchesMatchLiterallyAndIgnoreCase)
{
    saved(QStringLiteral("中国银行"));
    saved(QStringLiteral("中国工商银行"), Partner::kSupplier);
    saved(QStringLiteral("50%折扣'店"));
    saved(QStringLiteral("五折店"));
    const QStringList bankOfChina{QStringLiteral("中国银行")};
    // The arguments are type, salesperson and search text, where an empty string sets no
    // condition. The text also matches the name code: zgyh finds 中国银行 but not 中国工商银行, whose code
    // is zggsyh.
    EXPECT_EQ(names(PartnerService::PickerQuery("", "", "zgyh")), bankOfChina);
    EXPECT_EQ(names(PartnerService::PickerQuery("", "", "ZGYH")), bankOfChina);
    EXPECT_EQ(names(PartnerService::PickerQuery("2", "", "中国")), bankOfChina);
    EXPECT_EQ(names(PartnerService::PickerQuery("", "", "%折扣'")), QStringList{QStringLiteral("50%折扣'店")});
    // As a wildcard the underscore would match all four names; taken literally it matches none.
    EXPECT_EQ(names(PartnerService::PickerQuery("", "", "_")).size(), 0);
    EXPECT_EQ(names(PartnerService::PickerQuery("", "", "")).size(), 4);

    PartnerFilter f;
    f.text = QStringLiteral("ZG");
    // The codes zgyh and zggsyh both contain zg. Adding the supplier type below leaves just the
    // second.
    EXPECT_EQ(names(PartnerService::ListQueryOf(f)).size(), 2);
    f.type = Partner::kSupplier;
    EXPECT_EQ(names(PartnerService::ListQueryOf(f)), QStringList{QStringLiteral("中国工商银行")});
}

TEST_P(PartnerServiceTest, ListFiltersBySalespersonAndRegionOrAddress)
{
    PartnerService s(*db);
    // The region row whose id and name the filter passes below.
    db->exec("INSERT INTO refcode (id, parent_id, domain_no, low_value, meaning, tag, is_hidden) "
             "VALUES ('R1', '0', '地区', '330100', '杭州市', 1, 1)");
    Partner inRegion = s.newPartner(Partner::kCustomer);
    inRegion.clientName = QStringLiteral("有地区");
    inRegion.region = QStringLiteral("R1");
    inRegion.busiuserId = QStringLiteral("U1");
    ASSERT_TRUE(s.save(inRegion, true, QString()).ok());
    Partner byAddress = s.newPartner(Partner::kCustomer);
    byAddress.clientName = QStringLiteral("看地址");
    // This partner has no region; it can be found only because its address contains the region's
    // name.
    byAddress.address = QStringLiteral("浙江省杭州市西湖区");
    ASSERT_TRUE(s.save(byAddress, true, QString()).ok());
    saved(QStringLiteral("别处"));

    PartnerFilter f;
    f.regionId = QStringLiteral("R1");
    f.regionName = QStringLiteral("杭州市");
    // Either the region id or the name within the address is enough. The third partner has neither
    // and stays out.
    EXPECT_EQ(names(PartnerService::ListQueryOf(f)), (QStringList{QStringLiteral("有地区"), QStringLiteral("看地址")}));
    // The salesperson is a further condition on top of the region, so the partner found by
    // address, which has no salesperson, drops out.
    f.busiuserId = QStringLiteral("U1");
    EXPECT_EQ(names(PartnerService::ListQueryOf(f)), QStringList{QStringLiteral("有地区")});
    EXPECT_EQ(names(PartnerService::PickerQuery("2", "U1", "")), QStringList{QStringLiteral("有地区")});
}
