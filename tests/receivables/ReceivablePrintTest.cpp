/*
 * Prints a receivable and the register that lists it through the installed system templates, from
 * stored data to HTML. One item of 1500 is saved and 600 of it is settled, so that the item sheet
 * has a settlement line to show and the register has a partly settled state. Each print gathers
 * its sources first and then goes through PrepareByTemplate, whose status is checked before the
 * report is used.
 */
#include "support/TestDb.h"

#include "data/Identifiers.h"
#include "print/PrintJob.h"
#include "print/ReportEngine.h"
#include "receivables/ReceivableLists.h"
#include "receivables/ReceivableService.h"
#include "receivables/SettlementService.h"

class ReceivablePrintTest : public DbTest {};
KOVREL_ENGINES(ReceivablePrintTest);

TEST_P(ReceivablePrintTest, TheSystemTemplatesPrintAnItemAndTheRegister)
{
    const QString op = adminId();
    const QString customer = NewId(*db, QStringLiteral("ClientInfo"));
    db->exec(QStringLiteral("INSERT INTO clientinfo (id, type, client_name) VALUES (?, '2', '华东商贸')"), {customer});
    ReceivableService s(*db);
    AccountMoney a = s.newItem(QStringLiteral("1"), 0, op);
    a.clientId = customer;
    a.clientName = QStringLiteral("华东商贸");
    a.summary = QStringLiteral("五月货款");
    a.inoutDate = QDate(2024, 5, 1).startOfDay();
    a.oughtMoney = M("1500");
    ASSERT_TRUE(s.save(a).ok());
    std::vector<OpenItem> rows = SettlementService(*db).openItems({QStringLiteral("1"), customer, {}, false, false});
    // Paying 600 of 1500 leaves 900 open, which is what makes the register print 部分结销 further
    // down.
    rows[0].payMoney = M("600");
    ASSERT_TRUE(SettlementService(*db).commit(rows, {QStringLiteral("1"), M("600"), {}, QDate(2024, 6, 1),
                                                     QStringLiteral("转账"), op})
                    .ok());
    // The commit changed the stored item, not this copy, so it is loaded again before the print
    // parameters are taken from it.
    a = *s.load(a.id);

    PrintSources item;
    item.main = ItemPrintRow(*db, a.id);
    item.second = ItemPrintLines(*db, a.id);
    item.params = ItemPrintParams({QStringLiteral("张会计"), QStringLiteral("李四"), QStringLiteral("销售部")}, a);
    const PrintJob one = PrepareByTemplate(*db, QStringLiteral("TFrm_AMoneyInfo1"), item);
    ASSERT_EQ(one.status, PrintJob::Status::Ready) << one.message().toStdString();
    const QString html = one.report->bodyHtml();
    EXPECT_TRUE(html.contains(QStringLiteral("应 收 款 单")));
    // The amount 1500 written out in Chinese capital numerals.
    EXPECT_TRUE(html.contains(QStringLiteral("壹仟伍佰元整")));
    EXPECT_TRUE(html.contains(QStringLiteral("600.00"))) << "the settlement line";
    EXPECT_TRUE(html.contains(QStringLiteral("销售部")));

    ListModel list(*db);
    list.setColumns({ListColumn::money(QStringLiteral("inout_money"), QStringLiteral("应收金额")),
                     ListColumn::money(QStringLiteral("haved_money"), QStringLiteral("已结销金额"))});
    // The range covers the item's own date, 1 May. The settlement is dated 1 June and does not
    // move the item out of the May register.
    list.setQuery(RegisterListQuery({QStringLiteral("1"), QDate(2024, 5, 1), QDate(2024, 5, 31), {}, {}, {}, 0}));
    PrintSources reg;
    reg.main = PrintTable::fromList(list);
    reg.params = RegisterPrintParams(QDate(2024, 5, 1), QDate(2024, 5, 31), QStringLiteral("华东商贸"), QString(),
                                     QStringLiteral("全部"));
    const PrintJob all = PrepareByTemplate(*db, QStringLiteral("TFrm_Account_Receive"), reg);
    ASSERT_EQ(all.status, PrintJob::Status::Ready) << all.message().toStdString();
    // The summary and the state are not among the two columns set on the list, so the print table
    // has to carry fields of the query beyond the visible columns.
    EXPECT_TRUE(all.report->bodyHtml().contains(QStringLiteral("五月货款")));
    EXPECT_TRUE(all.report->bodyHtml().contains(QStringLiteral("部分结销")));
}
