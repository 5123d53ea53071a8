/*
 * Runs cheques, drafts and invoices through their services and checks which change log rows each
 * step leaves. Before each group the last sequence number is noted, so that only the rows written
 * after it are compared.
 */
#include "support/ChangeLogRows.h"
#include "support/TestDb.h"

#include "bills/ChequeService.h"
#include "bills/DraftService.h"
#include "bills/InvoiceService.h"
#include "data/ChangeLog.h"
#include "data/Identifiers.h"

class BillsChangeLogTest : public DbTest {};
KOVREL_ENGINES(BillsChangeLogTest);

TEST_P(BillsChangeLogTest, ChequesDraftsAndInvoicesAreLogged)
{
    const QString bank = NewId(*db, QStringLiteral("BankInfo"));
    db->exec(QStringLiteral("INSERT INTO bankinfo (id, bank_name, is_bank, state) VALUES (?, '工行基本户', '1', '1')"), {bank});
    ChequeService cheques(*db);
    ChequeRun run;
    run.bankId = bank;
    run.chequeType = QStringLiteral("转账支票");
    run.registerDate = QDate(2024, 3, 15);
    run.start = QStringLiteral("1");
    run.count = QStringLiteral("2");
    run.registerUser = QStringLiteral("张三");
    // The mark is taken after the bank account is inserted and right before the run, so the setup
    // cannot add rows to the comparison.
    qint64 mark = LastChangeSeq(*db);
    QStringList ids;
    ASSERT_TRUE(cheques.registerRun(run, &ids).ok());
    ASSERT_TRUE(cheques.voidCheque(ids[0], Cheque::kBlank).ok());
    ASSERT_TRUE(cheques.remove(ids[1], Cheque::kBlank).ok());
    EXPECT_FALSE(cheques.remove(ids[1], Cheque::kBlank).ok()) << "gone: nothing more to log";
    // Two cheques registered, one voided and one removed make four rows. The second removal fails
    // and must add none.
    std::vector<LoggedChange> rows = ChangesSince(*db, mark);
    ASSERT_EQ(KindsOf(rows), QStringLiteral("cheque insert, cheque insert, cheque update, cheque delete"));
    EXPECT_EQ(rows[2].before.value(QStringLiteral("state")).toString(), Cheque::kBlank);
    EXPECT_EQ(rows[2].after.value(QStringLiteral("state")).toString(), Cheque::kVoid);
    // The deleted row still carries its old contents: its number must match that of the second
    // cheque inserted, which is the one removed.
    EXPECT_EQ(rows[3].before.value(QStringLiteral("cheque_no")).toString(), rows[1].after.value(QStringLiteral("cheque_no")).toString());

    DraftService drafts(*db);
    Draft d;
    d.billNo = QStringLiteral("HP001");
    d.holdUser = QStringLiteral("甲公司");
    d.createUser = QStringLiteral("乙公司");
    d.createDate = QDate(2024, 3, 10);
    d.expireDate = QDate(2024, 6, 10);
    d.registerDate = QDate(2024, 3, 10);
    d.createMoney = M("50000");
    mark = LastChangeSeq(*db);
    ASSERT_TRUE(drafts.save(d).ok());
    // The draft saved a moment ago is passed again, so this save is logged as an update. It relies
    // on the first save having left the new id in d, which the removal below uses too.
    d.summary = QStringLiteral("货款汇票");
    ASSERT_TRUE(drafts.save(d).ok());
    drafts.remove(d.id);
    rows = ChangesSince(*db, mark);
    ASSERT_EQ(KindsOf(rows), QStringLiteral("draft insert, draft update, draft delete"));
    // The log keeps the amount as plain text, without grouping or padding.
    EXPECT_EQ(rows[0].after.value(QStringLiteral("create_money")).toString(), QStringLiteral("50000"));

    InvoiceService invoices(*db);
    InvoiceRun inv;
    inv.registerDate = QDate(2024, 3, 1);
    inv.invoiceType = QStringLiteral("增值税普通发票");
    inv.invoiceWord = QStringLiteral("A");
    inv.start = QStringLiteral("100");
    inv.count = QStringLiteral("3");
    inv.registerUser = QStringLiteral("张三");
    mark = LastChangeSeq(*db);
    ASSERT_TRUE(invoices.registerRun(inv).ok());
    // A run of three is logged invoice by invoice, not as one entry.
    EXPECT_EQ(KindsOf(ChangesSince(*db, mark)), QStringLiteral("invoiceinfo insert, invoiceinfo insert, invoiceinfo insert"));
    // The log as a whole is verified last, after inserts, updates and deletes from all three
    // services.
    EXPECT_EQ(VerifyChangeLog(*db), std::nullopt);
}
