/*
 * Drives the statement import window as a user would and checks both what its widgets show and
 * what reaches check_bank. SetUp signs in and creates one bank account; a test then opens a file
 * in a StatementImportDialog, changes combo boxes and imports by the button or by BtnImportClick.
 * The widgets are read directly, while lines() counts stored rows, so an import that merely looked
 * refused would still be noticed. A BoxAnswerer has to be alive before the call that raises a
 * message box, because it gives the answer and keeps the text for saw().
 */
#include "support/WindowTest.h"

#include "StatementFixtures.h"
#include "accountsets/BoxAnswerer.h"

#include "data/Identifiers.h"
#include "data/Session.h"
#include "funds/RunningBalance.h"
#include "reconcile/ui/StatementImportDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// What a view shows in one cell.
QString cellText(const QTableView *view, int row, int column)
{
    // Reads the default display role, so amounts compare as formatted text such as 12,000.00; an
    // invalid index gives an empty string.
    return view->model()->index(row, column).data().toString();
}

class StatementImportDialogTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        signInAsAdmin();
        // account_money is the opening balance the stored balances build on, here 0; the long file
        // below counts its own balance column from 0 as well.
        bank = NewId(*db, QStringLiteral("BankInfo"));
        db->exec(QStringLiteral("INSERT INTO bankinfo (id, bank_name, is_bank, state, begin_date, account_money) "
                                "VALUES (?, '工行基本户', '1', '1', ?, 0)"),
                 {bank, QDate(2024, 1, 1)});
    }
    int lines() { return db->scalar(QStringLiteral("SELECT count(*) FROM check_bank WHERE bank_id = ?"), {bank}).toInt(); }

    QString bank;
};
KOVREL_ENGINES(StatementImportDialogTest);

TEST_P(StatementImportDialogTest, ACsvIsMappedPreviewedImportedAndItsColumnsRemembered)
{
    const QString file = StatementFixture("bank_march_gbk.csv");
    {
        // The first window lives in an inner block and is gone before the second one opens, so
        // what the second shows must come from what was saved.
        StatementImportDialog w(*db, bank);
        // Stands in for the file picker, so the real button click runs without a native dialog
        // waiting for somebody.
        w.chooseFile = [&] { return file; };
        w.show();
        QTest::mouseClick(w.btnBrowse, Qt::LeftButton);
        EXPECT_TRUE(w.grpColumns->isEnabled());
        EXPECT_EQ(w.edtHeaderRows->value(), 4);
        // The combo's data is the sheet column counted from 0, not the position in the list:
        // position 0 means no column. That is why findData is used to pick columns below.
        EXPECT_EQ(w.cbCounterparty->currentData().toInt(), 6);
        EXPECT_EQ(cellText(w.grdFile, 3, 0), QStringLiteral("交易日期"));
        ASSERT_EQ(w.grdLines->model()->rowCount(), 5);
        EXPECT_EQ(cellText(w.grdLines, 0, 4), QStringLiteral("12,000.00"));

        // A wrong choice shows why at once and blocks the import...
        w.cbDate->setCurrentIndex(w.cbDate->findData(1));
        // Column 1 holds the summary. Row 5, counted from 1, is the first line under the four
        // header rows, so its 货款 is the first text that fails as a date.
        EXPECT_TRUE(w.lblError->text().contains(QStringLiteral("第 5 行的交易日期“货款”"))) << w.lblError->text().toStdString();
        EXPECT_FALSE(w.btnImport->isEnabled());
        // ...and putting it right brings the lines back.
        w.cbDate->setCurrentIndex(w.cbDate->findData(0));
        EXPECT_TRUE(w.btnImport->isEnabled());
        // Set by hand: no settlement number column this time.
        w.cbNumber->setCurrentIndex(0);

        BoxAnswerer answer;
        QTest::mouseClick(w.btnImport, Qt::LeftButton);
        EXPECT_TRUE(answer.saw(QStringLiteral("您确认要将 5 笔对账单导入到银行账户：工行基本户 吗？")));
        EXPECT_EQ(w.addedLines(), 5);
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(notices.contains(QStringLiteral("1:导入银行对账单成功，共导入 5 笔对账单！")));
    EXPECT_EQ(lines(), 5);
    // The file does carry settlement numbers, so finding none stored proves that the import used
    // the columns as changed by hand.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM check_bank WHERE invoice_no <> ''")).toInt(), 0);
    // VerifyBalances gives nothing when the stored balances agree, hence the EXPECT_FALSE.
    EXPECT_FALSE(VerifyBalances(*db, Ledger::StatementLines, bank));

    // Next time the account's columns come back as left, and every line is greyed.
    StatementImportDialog again(*db, bank);
    ASSERT_TRUE(again.openFile(file));
    // This is the real proof of remembering: a fresh guess would find the number in column 2. Date
    // column 0 would be guessed anyway.
    EXPECT_EQ(again.cbNumber->currentIndex(), 0);
    EXPECT_EQ(again.cbDate->currentData().toInt(), 0);
    ASSERT_EQ(again.grdLines->model()->rowCount(), 5);
    EXPECT_EQ(cellText(again.grdLines, 0, 9), QStringLiteral("已导入"));
    // Compared with the window's own text colour rather than a fixed one, so the check holds under
    // any palette.
    EXPECT_NE(again.grdLines->model()->index(0, 2).data(Qt::ForegroundRole).value<QBrush>().color(), again.grdLines->palette().text().color());
    EXPECT_FALSE(again.btnImport->isEnabled());
    EXPECT_EQ(lines(), 5);
}

TEST_P(StatementImportDialogTest, AnXmlStatementNeedsNoColumnsAndAWrongOneCannotBeImported)
{
    StatementImportDialog w(*db, bank);
    ASSERT_TRUE(w.openFile(StatementFixture("camt053_wrong_closing.xml")));
    EXPECT_FALSE(w.grpColumns->isEnabled());
    EXPECT_EQ(w.lblFormat->text(), QStringLiteral("CAMT.053"));
    EXPECT_TRUE(w.lblError->text().contains(QStringLiteral("没有导入任何对账单")));
    EXPECT_FALSE(w.btnImport->isEnabled());
    {
        // Calling the handler directly gets past the disabled button and shows that the import
        // itself refuses the file too, with the reason in a box.
        BoxAnswerer answer;
        EXPECT_FALSE(w.BtnImportClick());
        EXPECT_TRUE(answer.saw(QStringLiteral("余额不符")));
    }
    EXPECT_EQ(lines(), 0);

    // The same window is used again, so the error of the refused file must not cling to the next
    // one.
    ASSERT_TRUE(w.openFile(StatementFixture("camt053_march.xml")));
    EXPECT_EQ(w.grdLines->model()->rowCount(), 3);
    w.cbPayType->setCurrentText(QStringLiteral("电汇"));
    BoxAnswerer answer;
    EXPECT_TRUE(w.BtnImportClick());
    EXPECT_EQ(lines(), 3);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM check_bank WHERE pay_type = '电汇'")).toInt(), 3);
    // The settlement method is kept for the account; the columns of sheets are not touched.
    StatementImportDialog later(*db, bank);
    EXPECT_EQ(later.cbPayType->currentText(), QStringLiteral("电汇"));
    // Saving a settlement method after an XML import must not store empty columns; otherwise the
    // title row of this sheet would no longer be found by guessing.
    ASSERT_TRUE(later.openFile(StatementFixture("bank_march_gbk.csv")));
    EXPECT_EQ(later.edtHeaderRows->value(), 4);
}

TEST_P(StatementImportDialogTest, AWarningIsShownAndAskedBeforeImporting)
{
    StatementImportDialog w(*db, bank);
    // isVisible() is false for children of a window that has not been shown, so the visibility
    // checks need this.
    w.show();
    ASSERT_TRUE(w.openFile(StatementFixture("ofx_wrong_ledgerbal.ofx")));
    EXPECT_TRUE(w.lblWarning->isVisible());
    EXPECT_TRUE(w.lblWarning->text().contains(QStringLiteral("期初余额与银行不符"))) << w.lblWarning->text().toStdString();
    EXPECT_FALSE(w.lblBalances->isVisible());
    EXPECT_TRUE(w.btnImport->isEnabled());
    {
        BoxAnswerer answer;
        // Unlike an error, a warning leaves the button enabled and asks. Answering no must write
        // nothing; the second answerer keeps its default, which agrees.
        answer.yes = false;
        EXPECT_FALSE(w.BtnImportClick());
        EXPECT_TRUE(answer.saw(QStringLiteral("仍要导入吗？")));
    }
    EXPECT_EQ(lines(), 0);
    BoxAnswerer answer;
    EXPECT_TRUE(w.BtnImportClick());
    EXPECT_EQ(lines(), 3);
}

TEST_P(StatementImportDialogTest, TheEncodingReadIsShownAndAnotherCanBeChosen)
{
    StatementImportDialog w(*db, bank);
    w.show();
    ASSERT_TRUE(w.openFile(StatementFixture("big5_statement.csv")));
    EXPECT_TRUE(w.cbEncoding->isEnabled());
    // The automatic entry names the encoding it settled on, so a user can tell what to change.
    EXPECT_EQ(w.cbEncoding->currentText(), QStringLiteral("自动识别（Big5）"));
    ASSERT_EQ(w.grdLines->model()->rowCount(), 2);
    EXPECT_EQ(cellText(w.grdLines, 0, 7), QStringLiteral("臺北貿易"));

    // Read the wrong way the titles are lost, and the message says where to look.
    w.cbEncoding->setCurrentIndex(w.cbEncoding->findData(QStringLiteral("GB18030")));
    EXPECT_TRUE(w.lblError->isVisible());
    EXPECT_TRUE(w.lblError->text().contains(QStringLiteral("请在“文件编码”中选择其他编码（当前为 GB18030）"))) << w.lblError->text().toStdString();
    EXPECT_FALSE(w.btnImport->isEnabled());
    w.cbEncoding->setCurrentIndex(w.cbEncoding->findData(QStringLiteral("Big5")));
    EXPECT_FALSE(w.lblError->isVisible());
    ASSERT_EQ(w.grdLines->model()->rowCount(), 2);
    EXPECT_EQ(cellText(w.grdFile, 0, 4), QStringLiteral("餘額"));

    // Workbooks and XML files have no encoding to choose.
    ASSERT_TRUE(w.openFile(StatementFixture("camt053_march.xml")));
    EXPECT_FALSE(w.cbEncoding->isEnabled());
}

TEST_P(StatementImportDialogTest, ALongFileShowsAtOnceAndIsCheckedWhileTheWindowAnswers)
{
    QTemporaryDir dir;
    QFile csv(dir.filePath(QStringLiteral("long.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    QByteArray text = "交易日期,摘要,借方发生额,贷方发生额,余额\r\n";
    Money balance;
    // 1,500 lines a day puts the last one, i = 44999, on day 1 + 29 = 30, still a valid March
    // date. Amounts rise by a cent from 10.00, so the balances run 10.00, 20.01, 30.03.
    for (int i = 0; i < 45000; ++i) {
        balance += Money::fromCents(1000 + i);
        text += QStringLiteral("2024-03-%1,货款,,%2,%3\r\n")
                    .arg(1 + i / 1500, 2, 10, QLatin1Char('0'))
                    .arg(Money::fromCents(1000 + i).toString(), balance.toString())
                    .toUtf8();
    }
    csv.write(text);
    csv.close();

    StatementImportDialog w(*db, bank);
    w.show();
    ASSERT_TRUE(w.openFile(csv.fileName()));
    ASSERT_FALSE(w.lblError->isVisible()) << w.lblError->text().toStdString();
    // The first lines at once, the rest checked a step at a time.
    EXPECT_TRUE(w.checking());
    EXPECT_EQ(w.grdLines->model()->rowCount(), StatementImportService::kPreviewLines);
    EXPECT_FALSE(w.btnImport->isEnabled());
    EXPECT_TRUE(w.lblSummary->text().contains(QStringLiteral("正在检查"))) << w.lblSummary->text().toStdString();
    EXPECT_EQ(w.grdFile->model()->rowCount(), SheetRowsModel::kRowsShown);
    // A column changed meanwhile begins the check again from the top.
    w.cbSummary->setCurrentIndex(0);
    EXPECT_TRUE(w.checking());
    // qWaitFor keeps handling events while it waits; a plain sleep would hold up the window and
    // the check with it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.checking(); }, 20000));
    EXPECT_EQ(w.grdLines->model()->rowCount(), 45000);
    EXPECT_TRUE(w.btnImport->isEnabled());
    EXPECT_TRUE(w.lblSummary->text().startsWith(QStringLiteral("共 45000 笔，将导入 45000 笔"))) << w.lblSummary->text().toStdString();

    // Asked to import while a check runs, the check is finished first.
    w.cbSummary->setCurrentIndex(2);
    // Nothing handles events between the change and the import, so the check is still under way
    // when BtnImportClick is called.
    ASSERT_TRUE(w.checking());
    BoxAnswerer answer;
    EXPECT_TRUE(w.BtnImportClick());
    EXPECT_EQ(lines(), 45000);
    EXPECT_FALSE(VerifyBalances(*db, Ledger::StatementLines, bank));
}

