/*
 * Exercises the voucher window and its helpers (subject picker, attachments, printing, settlement)
 * against a real account set on each engine. The fixture opens a cash account with 1000 and a bank
 * account with 5000, and the balances expected below follow from those two figures. Tests fill the
 * window's widgets directly, call its click handlers, then compare the widgets, the notices and
 * the stored rows. Notices are collected by the fixture's sink as "kind:text", while message boxes
 * are answered by a BoxAnswerer, which has to exist before the call that raises the box.
 */
#include "support/TestDb.h"

#include "accountsets/BoxAnswerer.h"
#include "core/MoneyToChinese.h"
#include "data/Identifiers.h"
#include "data/Options.h"
#include "data/Session.h"
#include "framework/ui/MoneyEdit.h"
#include "framework/ui/Notice.h"
#include "funds/VoucherPrint.h"
#include "funds/ui/AttachmentDialog.h"
#include "funds/ui/SubjectDialog.h"
#include "funds/ui/VoucherWindow.h"
#include "print/PrintJob.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {
QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// A journal's cursor over fixed ids, newest first.
struct ListCursor : VoucherCursor {
    // Both moves stop at the ends by repeating the end row: from row 0 the previous id is ids[0]
    // again. The list must not be empty, as the result is always read from it.
    QStringList ids;
    int row = 0;
    QString previousVoucherId() override { return ids[row = qMax(0, row - 1)]; }
    QString nextVoucherId() override { return ids[row = qMin(int(ids.size()) - 1, row + 1)]; }
};
} // namespace

// Extends the fresh set with a signed-in administrator, a cash account and a bank account, both in
// use from 2024-01-01. Vouchers in the tests are dated after that day unless the refusal of an
// earlier date is what's being tested.
class VoucherWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The sink holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        SetNoticeSink([this](const QString &text, int kind) { notices << QStringLiteral("%1:%2").arg(kind).arg(text); });
        operatorId = db->scalar(QStringLiteral("SELECT id FROM userinfo WHERE user_no = 'admin'")).toString();
        CurrentSession().OperatorId = operatorId;
        cash = addAccount(QStringLiteral("现金"), false, M("1000"), QDate(2024, 1, 1));
        bank = addAccount(QStringLiteral("工行"), true, M("5000"), QDate(2024, 1, 1));
    }
    void TearDown() override
    {
        SetNoticeSink({});
        DbTest::TearDown();
    }
    // Everything a voucher needs but the amounts and the settlement method.
    void fill(VoucherWindow &w, const QString &word, const QDateTime &when)
    {
        // Call this before entering an amount: the word decides which amount boxes are open, and 付
        // sets the debit back to zero.
        w.dtInoutDate->setDateTime(when);
        w.cbVoucherWord->setEditText(word);
        w.cbSummary->setEditText(QStringLiteral("收到货款"));
        w.edtSubject->setText(QStringLiteral("销售收入"));
    }
    // Saves past the window and, unlike saveVoucher, without a settlement method, so it suits cash
    // accounts; a bank voucher needs one.
    Voucher saveDirect(const QString &account, const QDateTime &when, Money in, Money out = Money())
    {
        Voucher v = draftVoucher(operatorId, account, when, in, out);
        EXPECT_TRUE(VoucherService(*db).save(v, false).ok());
        return v;
    }
    int vouchers() { return db->scalar(QStringLiteral("SELECT count(*) FROM charge_inout")).toInt(); }
    // The file is closed, and its bytes written out, when `f` goes out of scope, so the path is
    // ready to be read by the caller.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    QStringList notices;
    QString operatorId, cash, bank;
};
KOVREL_ENGINES(VoucherWindowTest);

// The new voucher, dated 10:00, goes between two saved ones. Before it the balances run 1000 + 200
// = 1200 at 9:00 and 1200 - 50 = 1150 at 11:00; with 30 added at 10:00 they become 1200, 1230 and
// 1180.
TEST_P(VoucherWindowTest, NewVoucherIsNumberedCheckedAndSavedWithItsBalance)
{
    saveDirect(cash, at(2024, 3, 5, 9), M("200"));
    saveDirect(cash, at(2024, 3, 5, 11), Money(), M("50"));
    BoxAnswerer boxes;
    VoucherWindowParams p;
    p.AccountKind = QStringLiteral("0");
    VoucherWindow w(*db, p);
    // findData gives -1 for an id that isn't in the list.
    EXPECT_EQ(w.cbAccount->findData(bank), -1) << "a cash window lists cash accounts only";
    EXPECT_FALSE(w.cbPayType->isVisibleTo(&w));
    EXPECT_TRUE(w.edtDirection->isVisibleTo(&w));
    EXPECT_EQ(w.lblAttachments->text(), QStringLiteral("扫描或导入附件"));

    fill(w, QStringLiteral("收"), at(2024, 3, 5, 10));
    w.cbAccount->setCurrentIndex(w.cbAccount->findData(cash));
    // Two vouchers are saved, so this is the third, even though its time falls before the
    // second's.
    EXPECT_EQ(w.edtVoucherNo->text(), QStringLiteral("003"));
    w.edtInMoney->setText(QStringLiteral("30"));
    // Counts what was booked up to 10:00, 1200 + 30; the 11:00 payment has no part in it.
    EXPECT_EQ(w.edtEndMoney->text(), QStringLiteral("1,230.00"));
    EXPECT_EQ(w.edtDirection->text(), QStringLiteral("借"));

    w.print(QStringLiteral("2"));
    EXPECT_TRUE(notices.contains(QStringLiteral("1:您还没有保存凭证，无法打印！")));
    // Answering no keeps the window open with its input, which the steps below go on using.
    boxes.yes = false;
    w.reject();
    EXPECT_TRUE(boxes.saw(QStringLiteral("您录入的数据没有保存，是否继续关闭窗口？")));

    // Each missing field stops the save at its input and writes nothing.
    w.cbSummary->setEditText(QString());
    notices.clear();
    EXPECT_FALSE(w.BtnSaveClick());
    EXPECT_EQ(notices, QStringList{QStringLiteral("0:请填写或选择凭证摘要，否则无法保存凭证！")});
    EXPECT_EQ(w.focusWidget(), w.cbSummary);
    w.cbSummary->setEditText(QStringLiteral("收到货款"));
    // One day before the account's opening date. This refusal comes as a message box, whereas the
    // missing summary gave a notice.
    w.dtInoutDate->setDateTime(at(2023, 12, 31, 10));
    boxes.yes = true;
    EXPECT_FALSE(w.BtnSaveClick());
    EXPECT_TRUE(boxes.saw(QStringLiteral("您录入的发生日期小于帐期的起始日期，请修改后再保存！")));
    EXPECT_EQ(w.focusWidget(), w.dtInoutDate);
    // Still just the two vouchers saved at the start, so neither refused attempt left a row.
    EXPECT_EQ(vouchers(), 2);

    w.dtInoutDate->setDateTime(at(2024, 3, 5, 10));
    notices.clear();
    ASSERT_TRUE(w.BtnSaveClick());
    EXPECT_EQ(notices.last(), QStringLiteral("1:保存凭证成功！"));
    const QString id = w.voucherId();
    EXPECT_EQ(Money::fromDb(db->scalar(QStringLiteral("SELECT end_money FROM charge_inout WHERE id = ?"), {id})), M("1230"));
    // The 11:00 payment had 1150 stored. Saving an earlier voucher has to carry its 30 into every
    // later balance of the account.
    EXPECT_EQ(Money::fromDb(db->scalar(QStringLiteral("SELECT end_money FROM charge_inout WHERE inout_date = ?"),
                                       {at(2024, 3, 5, 11)})),
              M("1180"));
    // No value means the check found no row whose stored balance departs from the running sum.
    EXPECT_FALSE(VerifyRunningBalances(*db, cash).has_value());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT state FROM charge_inout WHERE id = ?"), {id}).toString(), QStringLiteral("1"));
    EXPECT_EQ(w.lblAttachments->text(), QStringLiteral("没有凭证附件"));

    // Continuing starts another voucher of the same account and word.
    w.BtnAddNewClick();
    EXPECT_TRUE(w.voucherId().isEmpty());
    EXPECT_EQ(w.cbAccount->currentData().toString(), cash);
    EXPECT_EQ(w.cbVoucherWord->currentText(), QStringLiteral("收"));
    EXPECT_FALSE(w.edtVoucherNo->text().isEmpty());
    notices.clear();
    // The voucher just begun isn't saved, so a second click must refuse to replace it.
    w.BtnAddNewClick();
    EXPECT_EQ(notices, QStringList{QStringLiteral("1:当前凭证还没有保存，请保存当前凭证后再新增凭证！")});
}

// The window shows the settlement method for a bank account in place of the balance direction, and
// won't save without it. The payment then leaves 5000 - 120.50 = 4879.50.
TEST_P(VoucherWindowTest, BankVoucherNeedsASettlementMethod)
{
    VoucherWindowParams p;
    p.AccountKind = QStringLiteral("1");
    p.PresetAccountId = bank;
    VoucherWindow w(*db, p);
    EXPECT_TRUE(w.cbPayType->isVisibleTo(&w));
    EXPECT_FALSE(w.edtDirection->isVisibleTo(&w));
    EXPECT_EQ(w.cbAccount->currentData().toString(), bank);
    fill(w, QStringLiteral("付"), at(2024, 4, 2, 9));
    w.edtOutMoney->setText(QStringLiteral("120.50"));
    EXPECT_FALSE(w.BtnSaveClick());
    EXPECT_EQ(notices.last(), QStringLiteral("0:请填写或选择结算方式，否则无法保存凭证！"));
    EXPECT_EQ(w.focusWidget(), w.cbPayType);
    EXPECT_EQ(vouchers(), 0);

    w.cbPayType->setEditText(QStringLiteral("转账支票"));
    ASSERT_TRUE(w.BtnSaveClick());
    // The query needs no WHERE, as the refused attempt wrote nothing and this is the one row in
    // the table.
    EXPECT_EQ(Money::fromDb(db->scalar(QStringLiteral("SELECT end_money FROM charge_inout"))), M("4879.5"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT pay_type FROM charge_inout")).toString(), QStringLiteral("转账支票"));
}

TEST_P(VoucherWindowTest, VoucherWordEnablesOneAmountAndAmountsExcludeEachOther)
{
    VoucherWindowParams p;
    p.PresetAccountId = cash;
    VoucherWindow w(*db, p);
    // The amount entered last wins: 40 on the credit side clears the 100, then a new 100 clears
    // the 40.
    w.edtInMoney->setText(QStringLiteral("100"));
    w.edtOutMoney->setText(QStringLiteral("40"));
    EXPECT_TRUE(w.edtInMoney->money().isZero()) << "a credit clears the debit";
    w.edtInMoney->setText(QStringLiteral("100"));
    EXPECT_TRUE(w.edtOutMoney->money().isZero());

    // 付 opens the credit box alone, 收 the debit box alone, and 转 both.
    struct Case { const char *word; bool in, out; };
    for (const Case c : {Case{"付", false, true}, Case{"收", true, false}, Case{"转", true, true}}) {
        w.cbVoucherWord->setEditText(QString::fromUtf8(c.word));
        EXPECT_EQ(w.edtInMoney->isEnabled(), c.in) << c.word;
        EXPECT_EQ(w.edtOutMoney->isEnabled(), c.out) << c.word;
    }
    w.cbVoucherWord->setEditText(QStringLiteral("付"));
    EXPECT_TRUE(w.edtInMoney->money().isZero()) << "付 forces the debit to 0";

    // Garbage, a third decimal and a thirteenth integer digit are not taken.
    w.edtOutMoney->clear();
    QTest::keyClicks(w.edtOutMoney, QStringLiteral("1a2.345"));
    // The letter and the third decimal are dropped one key at a time: 1, 2, the point, 3 and 4
    // remain.
    EXPECT_EQ(w.edtOutMoney->text(), QStringLiteral("12.34"));
    w.edtOutMoney->clear();
    QTest::keyClicks(w.edtOutMoney, QStringLiteral("123456789012345"));
    // Twelve integer digits fit, the rest are ignored, and the text being typed carries no
    // thousands separators.
    EXPECT_EQ(w.edtOutMoney->text(), QStringLiteral("123456789012"));
}

// A payment of 500 from cash has to appear as a receipt of 500 at the bank. The same window saves
// the first voucher and then turns into the second, which ends at 5000 + 500 = 5500.
TEST_P(VoucherWindowTest, TransferFromACashPaymentPreparesTheBankVoucher)
{
    BoxAnswerer boxes;
    VoucherWindowParams p;
    p.AccountKind = QStringLiteral("0");
    p.PresetAccountId = cash;
    p.PresetClientId = QStringLiteral("C1");
    p.PresetClientName = QStringLiteral("甲公司");
    VoucherWindow w(*db, p);
    EXPECT_TRUE(w.actCashToBankIn->isVisible());
    EXPECT_FALSE(w.actBankToOtherBank->isVisible());
    fill(w, QStringLiteral("付"), at(2024, 5, 6, 14, 30));
    w.edtOutMoney->setText(QStringLiteral("500"));
    // The answerer is left at its default here, and the voucher counted below shows that the
    // question was taken as agreed.
    w.transfer(TransferEntry::CashToBankIn);
    EXPECT_TRUE(boxes.saw(QStringLiteral("您是否要保存本凭单并转记新的凭单？")));
    EXPECT_EQ(vouchers(), 1) << "the cash voucher is saved first";

    EXPECT_EQ(w.windowTitle(), QStringLiteral("银行凭证信息（转记 - 银行存款）"));
    // No id, although the cash voucher has just been saved: the window now holds a new voucher
    // that isn't in the database yet.
    EXPECT_TRUE(w.voucherId().isEmpty());
    EXPECT_EQ(w.edtInMoney->money(), M("500"));
    EXPECT_EQ(w.cbVoucherWord->currentText(), QStringLiteral("收"));
    EXPECT_EQ(w.cbSummary->currentText(), QStringLiteral("银行存款"));
    EXPECT_EQ(w.edtSubject->text(), QStringLiteral("银行存款"));
    // A bank voucher can't be saved without a settlement method, so the transfer supplies one and
    // just the account is left to choose.
    EXPECT_EQ(w.cbPayType->currentText(), QStringLiteral("现金"));
    EXPECT_EQ(w.dtInoutDate->dateTime(), at(2024, 5, 6, 14, 30));
    EXPECT_EQ(w.edtClient->text(), QStringLiteral("甲公司"));
    EXPECT_TRUE(w.cbAccount->currentData().toString().isEmpty());
    EXPECT_EQ(w.cbAccount->findData(cash), -1) << "the mirror voucher picks a bank account";
    // The mirror voucher offers neither a further transfer nor a new voucher.
    EXPECT_FALSE(w.tbTransfer->isVisible());
    EXPECT_FALSE(w.tbAddNew->isVisible());

    w.cbAccount->setCurrentIndex(w.cbAccount->findData(bank));
    ASSERT_TRUE(w.BtnSaveClick());
    // Two vouchers exist by now, so the row is picked by its account.
    EXPECT_EQ(Money::fromDb(db->scalar(QStringLiteral("SELECT end_money FROM charge_inout WHERE bank_id = ?"), {bank})),
              M("5500"));
}

// Opens a saved voucher for viewing and steps through the caller's list with the previous and next
// commands. The list runs newest first, so "previous" leads from the older voucher to the newer
// one.
TEST_P(VoucherWindowTest, ViewModeShowsNoSaveCommandsAndFollowsTheList)
{
    const Voucher older = saveDirect(cash, at(2024, 3, 1, 9), M("200"));
    const Voucher newer = saveDirect(cash, at(2024, 3, 2, 9), Money(), M("50"));
    VoucherWindowParams p;
    p.VoucherId = older.id;
    p.EditExisting = QStringLiteral("1");
    p.ViewOnly = QStringLiteral("1");
    p.AccountKind = QStringLiteral("0");
    p.CallerList = QStringLiteral("Frm_CashList");
    VoucherWindow w(*db, p);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("凭证信息（凭证字号：收-%1）").arg(older.voucherNo));
    for (QAction *a : {w.tbSave, w.tbAddNew, w.tbTransfer, w.tbSettle})
        EXPECT_FALSE(a->isVisible()) << a->text().toStdString();
    EXPECT_TRUE(w.tbPrior->isVisible());
    EXPECT_TRUE(w.tbNext->isVisible());
    EXPECT_FALSE(w.btnHandler->isVisibleTo(&w));
    EXPECT_TRUE(w.edtInMoney->isReadOnly());
    EXPECT_EQ(w.tbAttachments->text(), QStringLiteral("查看凭证附件"));
    // The opening 1000 plus the older voucher's 200; the later payment doesn't count.
    EXPECT_EQ(w.edtEndMoney->text(), QStringLiteral("1,200.00"));

    // The window is given an owner along with the cursor, and the owner's destruction tells it
    // that the list is gone.
    auto *owner = new QObject;
    ListCursor list;
    list.ids = {newer.id, older.id};
    list.row = 1;
    w.setCursor(&list, owner);
    w.BtnPriorClick();
    EXPECT_EQ(w.voucher().id, newer.id);
    EXPECT_EQ(w.edtOutMoney->money(), M("50"));
    // Loading another voucher must not bring back the save command.
    EXPECT_FALSE(w.tbSave->isVisible());
    w.BtnPriorClick(); // the first row stays
    EXPECT_EQ(w.voucher().id, newer.id);
    delete owner; // the list closed
    // `list` itself still exists and would step on to the older voucher, so the unchanged id shows
    // that the window no longer asks it.
    w.BtnNextClick();
    EXPECT_EQ(w.voucher().id, newer.id);
}

TEST_P(VoucherWindowTest, AVoucherIsEnteredWithoutTheMouse)
{
    VoucherWindowParams p;
    p.AccountKind = QStringLiteral("0");
    VoucherWindow w(*db, p);
    w.show();
    // Key events and focus need a window that is really on show, unlike the other tests here,
    // which never show theirs.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    w.dtInoutDate->setDateTime(at(2024, 3, 5, 10));
    w.cbVoucherWord->setEditText(QStringLiteral("收"));
    w.cbSummary->setEditText(QStringLiteral("收到货款"));
    w.cbAccount->setCurrentIndex(w.cbAccount->findData(cash));

    // The subject by its pinyin initials: typing opens the picker filtered
    // by what was typed; Enter takes the first subject it finds.
    QString searchOnOpen;
    QTimer picker;
    // The picker is modal: keyClick on the subject box doesn't return until it closes. The timer
    // fires inside the picker's own event loop, looks for the dialog every 20 ms and works it from
    // there.
    picker.setInterval(20);
    QObject::connect(&picker, &QTimer::timeout, [&] {
        auto *dlg = qobject_cast<SubjectDialog *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        // Stopped before any key is sent, so the steps run once even if the keys let events
        // through.
        picker.stop();
        searchOnOpen = dlg->edtSearch->text();
        // The box opens with the x already typed, so this makes xs, the initials that lead to
        // 销售收入.
        QTest::keyClicks(dlg->edtSearch, QStringLiteral("s"));
        QTest::keyClick(dlg->edtSearch, Qt::Key_Return);
    });
    picker.start();
    w.edtSubject->setFocus();
    QTest::keyClick(w.edtSubject, Qt::Key_X);
    EXPECT_EQ(searchOnOpen, QStringLiteral("x"));
    EXPECT_EQ(w.edtSubject->text(), QStringLiteral("销售收入"));

    w.activateWindow(); // as the window manager does when the picker closes
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.edtInMoney->setFocus();
    QTest::keyClicks(w.edtInMoney, QStringLiteral("30"));
    // Sent to the amount box, where the user's focus is, so the shortcut has to work from inside
    // an input.
    QTest::keyClick(w.edtInMoney, Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_EQ(notices.last(), QStringLiteral("1:保存凭证成功！"));
    EXPECT_EQ(vouchers(), 1);
    QTest::keyClick(w.edtInMoney, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(w.voucherId().isEmpty());
}

// Numbers go on from the largest in use, not from the count. The picture gets 1 and the document
// 2; after the picture is deleted the text file gets 3, where counting rows would have given 2 a
// second time.
TEST_P(VoucherWindowTest, AttachmentsAreNumberedAfterTheLargestAndViewingChangesNothing)
{
    BoxAnswerer boxes;
    boxes.yes = false; // do not open documents
    const Voucher v = saveDirect(cash, at(2024, 3, 1, 9), M("200"));
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString png = dir.filePath(QStringLiteral("receipt.png"));
    ASSERT_TRUE(img.save(png));
    const QString doc = file(QStringLiteral("contract.doc"), "word file");
    const QString odd = file(QStringLiteral("..x.txt"), "text");
    {
        AttachmentDialog w(*db, v.id, QStringLiteral("1"), false);
        QStringList opened;
        // Takes the place of starting an outside program and records the path it would have been
        // given; true reports success.
        w.openExternally = [&](const QString &path) { opened << path; return true; };
        // The unreadable file gives a notice and is skipped, while the two before it are still
        // stored.
        w.BtnImportClick({png, doc, dir.filePath(QStringLiteral("missing.jpg"))});
        EXPECT_TRUE(notices.last().startsWith(QStringLiteral("0:文件“missing.jpg”无法读取")));
        ASSERT_EQ(w.fileList->rowCount(), 2);
        w.showRow(0);
        EXPECT_EQ(w.shownImage().size(), QSize(40, 20));
        w.rotate(90);
        // A quarter turn swaps width and height.
        EXPECT_EQ(w.shownImage().size(), QSize(20, 40));
        w.zoomBy(10);
        EXPECT_EQ(w.zoom(), 110);
        w.showRow(1);
        EXPECT_TRUE(boxes.saw(QStringLiteral("当前附件不是图像，系统需要调用外部程序打开，是否继续？")));
        // Declining to open the document must also clear the picture shown before it.
        EXPECT_TRUE(w.shownImage().isNull());

        w.fileList->setCurrentCell(0, 1);
        // From here on questions are answered yes, both the deletion and the opening of the text
        // file, which is how its path reaches `opened`.
        boxes.yes = true;
        w.BtnDeleteClick();
        EXPECT_TRUE(boxes.saw(QStringLiteral("您确认要删除当前附件？删除后无法恢复，请慎重操作！")));
        w.BtnImportClick({odd});
        ASSERT_FALSE(opened.isEmpty());
        EXPECT_TRUE(opened.last().endsWith(QStringLiteral(".txt"))) << "the working copy is named by id, not by the stored name";
        EXPECT_FALSE(opened.last().contains(QStringLiteral("..x")));
        EXPECT_EQ(w.fileList->item(1, AttachmentDialog::NumColumn)->text(), QStringLiteral("3"));
        // Just the last extension is split off: ..x.txt is stored under the name ..x.
        EXPECT_EQ(w.fileList->item(1, AttachmentDialog::NameColumn)->text(), QStringLiteral("..x"));

        boxes.inputs.push_back(QStringLiteral("合同扫描件"));
        w.fileList->setCurrentCell(0, 1);
        w.BtnRenameClick();
        EXPECT_EQ(w.fileList->item(0, AttachmentDialog::NameColumn)->text(), QStringLiteral("合同扫描件"));
    }
    // Number 2 is the document, now the first row, and its new name must have reached the database
    // and not just the list.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT doc_name FROM filedata WHERE num = 2")).toString(), QStringLiteral("合同扫描件"));

    VoucherWindowParams p;
    p.VoucherId = v.id;
    p.EditExisting = QStringLiteral("1");
    VoucherWindow voucherWindow(*db, p);
    // Three files were stored and one deleted.
    EXPECT_EQ(voucherWindow.lblAttachments->text(), QStringLiteral("共有 2 附件"));

    boxes.yes = false; // do not open the document shown first
    AttachmentDialog view(*db, v.id, QStringLiteral("1"), true);
    EXPECT_FALSE(view.tbImport->isVisible());
    EXPECT_FALSE(view.actDelete->isVisible());
    notices.clear();
    // The handlers are called directly, since hiding the commands isn't enough: each must refuse
    // by itself in view mode.
    view.BtnImportClick({png});
    EXPECT_EQ(notices, QStringList{QStringLiteral("0:当前为查看模式，无法增加附件！")});
    view.fileList->setCurrentCell(0, 1);
    view.BtnDeleteClick();
    // Queued in case the rename asks for a name; the last query shows that it wasn't stored.
    boxes.inputs.push_back(QStringLiteral("新名字"));
    view.BtnRenameClick();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM filedata WHERE rel_id = ?"), {v.id}).toInt(), 2);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM filedata WHERE doc_name = '新名字'")).toInt(), 0);
}

TEST_P(VoucherWindowTest, ScanningStoresOnePageAsAJpegAttachment)
{
    // The scanning library's test scanner stands in for a real one.
    QTemporaryDir config;
    // SANE loads the scanner drivers named in dll.conf. Naming just the test driver keeps the
    // result independent of the devices attached to the machine.
    QFile dll(config.filePath(QStringLiteral("dll.conf")));
    ASSERT_TRUE(dll.open(QIODevice::WriteOnly));
    dll.write("test\n");
    dll.close();
    qputenv("SANE_CONFIG_DIR", config.path().toLocal8Bit());
    BoxAnswerer boxes;
    // Answers the choice of device with the test driver's first scanner.
    boxes.inputs.push_back(QStringLiteral("test:0"));
    const Voucher v = saveDirect(cash, at(2024, 3, 1, 9), M("200"));
    AttachmentDialog w(*db, v.id, QStringLiteral("1"), false);
    w.BtnScanClick();
    // Environment changes last for the whole program, so this one is undone before the first
    // ASSERT that could leave the test early.
    qunsetenv("SANE_CONFIG_DIR");
    ASSERT_EQ(w.fileList->rowCount(), 1) << notices.join(u'\n').toStdString();
    EXPECT_EQ(w.fileList->item(0, AttachmentDialog::TypeColumn)->text(), QStringLiteral("jpg"));
    EXPECT_TRUE(w.fileList->item(0, AttachmentDialog::NameColumn)->text().startsWith(u'{'));
    EXPECT_FALSE(w.shownImage().isNull());
    // FF D8 are the bytes every JPEG starts with, so the stored content is checked and not just
    // the type shown in the list.
    const QByteArray stored = db->scalar(QStringLiteral("SELECT content FROM filedata WHERE rel_id = ?"), {v.id}).toByteArray();
    EXPECT_TRUE(stored.startsWith("\xFF\xD8")) << "a JPEG";
}

// Follows a saved voucher through the print path without a printer: its row and parameters are
// gathered, the template is filled, and the finished HTML is searched.
TEST_P(VoucherWindowTest, SavedVoucherPrintsThroughTheSystemTemplate)
{
    Voucher v = saveDirect(cash, at(2024, 3, 1, 9), M("1234.5"));
    PrintSources sources;
    sources.main = VoucherPrintRow(*db, v.id);
    sources.params = VoucherPrintParams({QStringLiteral("现金"), QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("财务部")}, v);
    const PrintJob job = PrepareByTemplate(*db, QStringLiteral("TFrm_ChargeInfo"), sources);
    // Must stop the test here, as the report is used straight after.
    ASSERT_EQ(job.status, PrintJob::Status::Ready) << job.message().toStdString();
    const QString html = job.report->bodyHtml();
    // The amount has to appear twice over, in figures with separators and in Chinese capitals.
    for (const QString &part : {QStringLiteral("1,234.50"), QStringLiteral("李四"), QStringLiteral("财务部"), MoneyToChinese(M("1234.5"))})
        EXPECT_TRUE(html.contains(part)) << part.toStdString();
}

TEST_P(VoucherWindowTest, AuxiliaryPanelSerialDateAndSettlementHook)
{
    // Set before the window is built, so the auxiliary panel is there from the start.
    SetOption(*db, QStringLiteral("凭证启用辅助科目"), QStringLiteral("True"));
    BoxAnswerer boxes;
    VoucherWindowParams p;
    p.PresetAccountId = cash;
    VoucherWindow w(*db, p);
    EXPECT_TRUE(w.pnlAuxiliary->isVisibleTo(&w));
    EXPECT_FALSE(w.tbSettle->isVisible()) << "hidden until the settlement window exists";
    fill(w, QStringLiteral("收"), at(2024, 3, 5, 10));
    w.edtInMoney->setText(QStringLiteral("100"));
    w.edtDerateMoney->setText(QStringLiteral("10"));
    // The amount received plus the reduction: 100 + 10.
    EXPECT_EQ(w.edtOughtMoney->text(), QStringLiteral("110.00"));

    // The serial may be empty, and then there is no date in it to adjust. Otherwise the date part
    // must become that of the voucher, 2024-03-05.
    if (!w.edtBillNo->text().isEmpty()) {
        w.BtnRestampClick();
        EXPECT_TRUE(w.edtBillNo->text().contains(QStringLiteral("20240305"))) << w.edtBillNo->text().toStdString();
        EXPECT_TRUE(notices.contains(QStringLiteral("1:已调整流水号中的日期")));
    }

    int settled = 0;
    // Stands in for the settlement window: it counts its calls and returns true to report the
    // voucher as settled. It must be called for saved vouchers only, hence the check on the id.
    w.setSettleHook([&](QWidget *, const Voucher &v, const QString &, const QString &) {
        EXPECT_FALSE(v.id.isEmpty());
        return ++settled > 0;
    });
    EXPECT_TRUE(w.tbSettle->isVisible());
    // Refused before the hook is reached, which the count of 1 after the next click confirms.
    w.BtnSettleClick();
    EXPECT_EQ(notices.last(), QStringLiteral("1:您还没有保存凭证，无法核销应收应付款！"));
    ASSERT_TRUE(w.BtnSaveClick());
    w.BtnSettleClick();
    EXPECT_EQ(settled, 1);
    EXPECT_TRUE(w.hasUnsavedChanges()) << "the mark waits for the next save";
    // Settling marks the voucher in the window alone; this second save is what writes 已核销 to
    // pay_source.
    ASSERT_TRUE(w.BtnSaveClick());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT pay_source FROM charge_inout WHERE id = ?"), {w.voucherId()}).toString(),
              QStringLiteral("已核销"));
    EXPECT_EQ(Money::fromDb(db->scalar(QStringLiteral("SELECT ought_money FROM charge_inout WHERE id = ?"), {w.voucherId()})),
              M("110"));
    // A voucher already settled asks before settling again, and on a no the hook isn't called, so
    // the count stays at 1.
    boxes.yes = false;
    w.BtnSettleClick();
    EXPECT_TRUE(boxes.saw(QStringLiteral("当前凭单已经核销过应收应付款，是否再次核销？")));
    EXPECT_EQ(settled, 1);
}
