/*
 * Drives the cheque and invoice registration dialogs through their common base and checks focus
 * order, staff picking, a failed insert and a withdrawn confirmation. cheques() and invoices()
 * each build a window on the fixture's database and fill it for a run of three bills; the tests
 * then act on it and count rows in the table named beside it. BtnOKClick() is called directly and
 * can open a modal box, so whatever answers the box must be in place before the call.
 */
#include "BillWindowTest.h"
#include "FailingInsert.h"

#include "accountsets/BoxAnswerer.h"
#include "bills/ui/ChequeRunDialog.h"
#include "bills/ui/InvoiceRunDialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

// The two dialogs that register a run of blank bills, driven alike.
class RunDialogsTest : public BillWindowTest {
protected:
    // Carries what differs between the two dialogs, so one test body serves both. The shared
    // pointer keeps the window alive; the raw pointers in inputs are widgets of that window and
    // must not be used after it is gone.
    struct Dialog {
        const char *table;
        const char *word;
        std::shared_ptr<BillRunDialogBase> window;
        QList<QWidget *> inputs; // in the order the cursor should visit them
    };
    // A dialog filled with a valid run of three bills.
    Dialog cheques()
    {
        auto *dlg = new ChequeRunDialog(*db);
        dlg->cbBank->setCurrentIndex(dlg->cbBank->findData(bank));
        dlg->edtStart->setText(QStringLiteral("1"));
        dlg->edtCount->setText(QStringLiteral("3"));
        return {"cheque", "支票", std::shared_ptr<BillRunDialogBase>(dlg),
                {dlg->cbBank, dlg->cbType, dlg->dtRegister, dlg->edtPrefix, dlg->edtStart, dlg->edtCount,
                 dlg->edtValidity, dlg->edtRegisterUser, dlg->btnRegisterUser, dlg->btnOK, dlg->btnCancel}};
    }
    Dialog invoices()
    {
        auto *dlg = new InvoiceRunDialog(*db);
        dlg->cbKind->setCurrentText(QStringLiteral("普通发票"));
        dlg->edtWord->setText(QStringLiteral("1100"));
        dlg->edtStart->setText(QStringLiteral("1"));
        dlg->edtCount->setText(QStringLiteral("3"));
        return {"invoiceinfo", "发票", std::shared_ptr<BillRunDialogBase>(dlg),
                {dlg->dtRegister, dlg->cbYear, dlg->cbMonth, dlg->cbKind, dlg->btnKinds, dlg->edtWord, dlg->edtStart,
                 dlg->edtCount, dlg->cbAmount, dlg->edtRegisterUser, dlg->btnRegisterUser, dlg->btnOK, dlg->btnCancel}};
    }
    // The third bill of the run fails to go in: none is kept.
    void expectFailedRunRefused(const Dialog &d)
    {
        BoxAnswerer boxes;
        // The first two inserts go through before the third fails, so zero rows afterwards shows
        // that they were undone with it.
        FailThirdInsert(*db, QString::fromLatin1(d.table));
        EXPECT_FALSE(d.window->BtnOKClick());
        EXPECT_EQ(boxes.seen.last(), QStringLiteral("登记%1失败，请检查您录入的数据是否正确！").arg(QString::fromUtf8(d.word)));
        EXPECT_EQ(rows(d.table), 0);
        EXPECT_NE(d.window->result(), QDialog::Accepted);
        EXPECT_TRUE(notices.isEmpty());
    }
    int rows(const char *table) const
    {
        return db->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(table))).toInt();
    }

};
KOVREL_ENGINES(RunDialogsTest);

TEST_P(RunDialogsTest, TheCursorVisitsTheInputsAsLaidOutWithTheRegisterUserLast)
{
    for (Dialog d : {cheques(), invoices()}) {
        SCOPED_TRACE(d.word);
        EXPECT_EQ(d.window->windowTitle(), QStringLiteral("登记") + QString::fromUtf8(d.word));
        QList<QWidget *> visited;
        // Qt's focus chain is a ring that also holds labels and the inner parts of compound
        // widgets; the parent and tab focus tests leave those out. With too few tab stops the walk
        // comes round again and collects repeats, which ends the loop with unequal lists.
        for (QWidget *w = d.inputs.first(); visited.size() < d.inputs.size(); w = w->nextInFocusChain()) {
            if (w->parentWidget() == d.window.get() && (w->focusPolicy() & Qt::TabFocus))
                visited << w;
        }
        EXPECT_EQ(visited, d.inputs);
    }
}

TEST_P(RunDialogsTest, TheRegisterUserIsPickedByButtonOrDoubleClickAndACancelledPickKeepsIt)
{
    for (Dialog d : {cheques(), invoices()}) {
        SCOPED_TRACE(d.word);
        BillRunDialogBase &dlg = *d.window;
        EXPECT_EQ(dlg.edtRegisterUser->text(), QStringLiteral("出纳"));
        QString next = QStringLiteral("李四");
        // The lambda holds next by reference, so the value set before each click decides what that
        // pick returns. An empty name gives a default StaffChoice, the cancelled pick.
        dlg.pickStaff = [&] { return next.isEmpty() ? StaffChoice() : StaffChoice{QStringLiteral("u1"), next, {}, {}}; };
        QTest::mouseDClick(dlg.edtRegisterUser, Qt::LeftButton);
        EXPECT_EQ(dlg.edtRegisterUser->text(), QStringLiteral("李四"));
        next.clear();
        dlg.btnRegisterUser->click();
        EXPECT_EQ(dlg.edtRegisterUser->text(), QStringLiteral("李四"));
        next = QStringLiteral("王五");
        dlg.btnRegisterUser->click();
        EXPECT_EQ(dlg.edtRegisterUser->text(), QStringLiteral("王五"));
    }
}

TEST_P(RunDialogsTest, AFailedChequeRunStoresNothingSaysSoAndKeepsTheDialogOpen)
{
    expectFailedRunRefused(cheques());
}

TEST_P(RunDialogsTest, AFailedInvoiceRunStoresNothingSaysSoAndKeepsTheDialogOpen)
{
    expectFailedRunRefused(invoices());
}

TEST_P(RunDialogsTest, AnInvoiceRunWithdrawnAtTheQuestionRegistersNothing)
{
    Dialog d = invoices();
    QString asked;
    // Queued before BtnOKClick(), which blocks while the box is open; the timer fires inside the
    // box's own event loop and presses Cancel there.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        asked = box->text();
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_FALSE(d.window->BtnOKClick());
    EXPECT_EQ(asked, QStringLiteral("请确认要登记新发票？"));
    EXPECT_EQ(rows(d.table), 0);
    EXPECT_TRUE(d.window->registeredIds().isEmpty());
    EXPECT_TRUE(notices.isEmpty());

    // Created only now, since it would have answered the first question too. The same window is
    // used again, so Cancel must have left its inputs fit for a second try.
    BoxAnswerer boxes;
    EXPECT_TRUE(d.window->BtnOKClick());
    EXPECT_EQ(rows(d.table), 3);
    EXPECT_EQ(d.window->registeredIds().size(), 3);
    EXPECT_EQ(notices, QStringList{QStringLiteral("1:发票已经登记！")});
}
