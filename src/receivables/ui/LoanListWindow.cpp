/*
 * Builds the register of loans: a filter bar, the loan list and, beneath it, the repayments of the
 * current loan. The filter widgets are turned into a LoanFilter, runQuery() loads the upper list
 * from it and picks a row, and loadLines() follows that row. The commands that change a loan first
 * read it afresh, let LoanService refuse by state, ask for confirmation or open a dialog, and then
 * run the query again so both lists show the result. Database errors end in a message box instead
 * of leaving the handlers' try blocks.
 */
#include "LoanListWindow.h"

#include "LoanEditor.h"
#include "RepaymentEditor.h"
#include "data/FormNames.h"
#include "data/Lookups.h"
#include "framework/ui/DateBox.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/Notice.h"
#include "framework/ui/PickerField.h"
#include "framework/ui/StaffPicker.h"
#include "receivables/ReceivableLists.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The input takes all spare width while the button stays 28 pixels wide. The returned layout has
// no parent yet; the caller must add it to another layout, which then owns it.
QHBoxLayout *withButton(QWidget *input, QPushButton *button)
{
    auto *h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    h->addWidget(input, 1);
    h->addWidget(button);
    button->setFixedWidth(28);
    return h;
}

// Maps a loan's state code to its text colour: "0" is blue, "1" green, "3" red, and every other
// value, an empty one included, falls through to black. The legend built in the constructor
// describes the same colours, so the two must be changed together.
QColor colourOf(const QString &state)
{
    if (state == u"0")
        return QColor(Qt::blue);
    if (state == u"1")
        return QColor(0x00, 0x80, 0x00);
    if (state == u"3")
        return QColor(Qt::red);
    return QColor(Qt::black);
}
} // namespace

// The order in here matters: the filter widgets must exist before filter() is called for
// setList(), and both grids need their models before the closing runQuery() fills them.
LoanListWindow::LoanListWindow(Database &db, QWidget *parent) : ListWindowBase(db, parent)
{
    setWindowTitle(QStringLiteral("个人借款管理"));
    // The defaults run the dialogs modally, so a handler continues only after the window has
    // closed. The handlers ignore the returned code and query again whether the user saved or
    // cancelled.
    runLoanDialog = [](LoanEditor &dlg) { return dlg.exec(); };
    runRepayDialog = [](RepaymentEditor &dlg) { return dlg.exec(); };
    pickStaff = [this] { return SelectStaff(this, database()); };
    pickDept = [this] { return SelectDepartment(this, database()); };

    tbAdd->setText(QStringLiteral(" 新增借款单 "));
    tbAdd->setToolTip(QStringLiteral("增加借款单"));
    tbEdit->setText(QStringLiteral("修改借款单"));
    tbDel->setText(QStringLiteral("删除借款单"));
    tbVoid = new QAction(QStringLiteral("作废借款单"), this);
    // insertAction() places the new action in front of the given one, so the void command takes
    // the position of the save button, which is then hidden.
    toolBar()->insertAction(tbSave, tbVoid);
    tbSave->setVisible(false);
    tbView->setToolTip(QStringLiteral("查看借款详情"));
    tbRepay = new QAction(QStringLiteral("还款核销"), this);
    toolBar()->insertAction(tbQuery, tbRepay);
    // Unlike the other commands this one is not put on the toolbar here; it is reached through the
    // context menu below.
    actWriteOff = new QAction(QStringLiteral("核销借款单"), this);
    tbExport->setText(QStringLiteral("导出到Excel"));
    tbClose->setText(QStringLiteral("关 闭"));

    connect(tbAdd, &QAction::triggered, this, &LoanListWindow::BtnAddClick);
    connect(tbEdit, &QAction::triggered, this, &LoanListWindow::BtnEditClick);
    connect(tbDel, &QAction::triggered, this, &LoanListWindow::BtnDelClick);
    connect(tbVoid, &QAction::triggered, this, &LoanListWindow::BtnVoidClick);
    connect(tbView, &QAction::triggered, this, &LoanListWindow::BtnViewClick);
    connect(tbRepay, &QAction::triggered, this, &LoanListWindow::BtnRepayClick);
    connect(actWriteOff, &QAction::triggered, this, &LoanListWindow::BtnWriteOffClick);
    connect(tbQuery, &QAction::triggered, this, &LoanListWindow::BtnQueryClick);
    connect(tbPrintDirect, &QAction::triggered, this, [this] { print(ListPrintAction::Print); });
    connect(tbPrintPreview, &QAction::triggered, this, [this] { print(ListPrintAction::Preview); });
    connect(tbPrintDesign, &QAction::triggered, this, [this] { print(ListPrintAction::Design); });
    connect(grid(), &ListGrid::rowActivated, this, &LoanListWindow::BtnViewClick);

    grid()->setContextMenu({{QStringLiteral("增加借款单"), tbAdd},
                            {QStringLiteral("修改借款单"), tbEdit},
                            {QStringLiteral("删除借款单"), tbDel},
                            {QStringLiteral("作废借款单"), tbVoid},
                            {},
                            {QStringLiteral("查看借款详情"), tbView},
                            {QStringLiteral("还款核销"), tbRepay},
                            {actWriteOff},
                            {},
                            {QStringLiteral("导出到Excel"), tbExport}});

    // Filters.
    auto *panel = new QWidget(this);
    // The range starts from the server's date, so a wrong clock on the workstation does not shift
    // it. addMonths(-3) falls back to the last valid day: 31 May gives the last day of February.
    const QDate today = database().ServerNow().date();
    dtFrom = NewDateBox(today.addMonths(-3), panel);
    dtTo = NewDateBox(today, panel);
    edtDept = new QLineEdit(panel);
    // Read-only because the box shows just a caption; the id used in the query is kept in deptId_
    // and is set only by the picker. Typed text would have no matching id. The borrower box works
    // the same way.
    edtDept->setReadOnly(true);
    btnDept = new QPushButton(QStringLiteral("..."), panel);
    btnDept->setToolTip(QStringLiteral("选择部门"));
    edtBorrower = new QLineEdit(panel);
    edtBorrower->setReadOnly(true);
    btnBorrower = new QPushButton(QStringLiteral("..."), panel);
    btnBorrower->setToolTip(QStringLiteral("选择借款人"));
    cbState = new QComboBox(panel);
    // filter() passes on the position in this box, not its text, so the order of StateFilters() is
    // part of the query's meaning.
    cbState->addItems(LoanService::StateFilters());
    btnQuery = new QPushButton(QStringLiteral("查询(&Q)"), panel);
    auto *h = new QHBoxLayout(panel);
    h->addWidget(new QLabel(QStringLiteral("借款日期："), panel));
    h->addWidget(dtFrom);
    h->addWidget(new QLabel(QStringLiteral("至"), panel));
    h->addWidget(dtTo);
    h->addSpacing(8);
    h->addWidget(new QLabel(QStringLiteral("部门："), panel));
    h->addLayout(withButton(edtDept, btnDept));
    h->addWidget(new QLabel(QStringLiteral("借款人："), panel));
    h->addLayout(withButton(edtBorrower, btnBorrower));
    h->addWidget(new QLabel(QStringLiteral("状态："), panel));
    h->addWidget(cbState);
    h->addWidget(btnQuery);
    h->addStretch(1);
    // Relies on the base window's layout being a QVBoxLayout, as the cast is unchecked. Index 1
    // makes the panel the second item in it.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, panel);
    connect(btnQuery, &QPushButton::clicked, this, &LoanListWindow::BtnQueryClick);
    connect(btnDept, &QPushButton::clicked, this, &LoanListWindow::BtnDeptClick);
    connect(btnBorrower, &QPushButton::clicked, this, &LoanListWindow::BtnBorrowerClick);
    // Gives the read-only boxes a way to open the same pickers as their buttons. The lambdas go
    // through the click handlers, so id and caption are still set together.
    OpenPickerOnRequest(edtDept, [this] { BtnDeptClick(); });
    OpenPickerOnRequest(edtBorrower, [this] { BtnBorrowerClick(); });

    // The loans above, the current loan's repayments below.
    auto *lower = new QWidget(this);
    auto *legendRow = new QHBoxLayout;
    legendRow->addWidget(new QLabel(QStringLiteral("还款明细情况："), lower));
    legendRow->addStretch(1);
    // Must agree with colourOf(): "#008000" here is the same green as QColor(0x00, 0x80, 0x00)
    // there.
    for (auto [text, colour] : {std::pair{"蓝色字体：未还款", "blue"}, {"绿色字体：部分还款", "#008000"},
                                {"红色字体：已作废", "red"}, {"黑色字体：已核销", "black"}}) {
        auto *l = new QLabel(QString::fromUtf8(text), lower);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
        legendRow->addWidget(l);
        legendRow->addSpacing(10);
    }
    gridLines = new ListGrid(lower);
    linesModel = new ListModel(database(), this);
    linesModel->setColumns(LoanRepaymentColumns(true));
    auto *lowerBox = new QVBoxLayout(lower);
    lowerBox->setContentsMargins(4, 2, 4, 0);
    lowerBox->addLayout(legendRow);
    lowerBox->addWidget(gridLines, 1);
    auto *split = new QSplitter(Qt::Vertical, this);
    auto *outer = static_cast<QVBoxLayout *>(layout());
    // The grid's position is read after the filter panel went in and before the grid is taken out.
    // The splitter then goes back into that same slot, so whatever the base window placed around
    // the grid keeps its order.
    const int at = outer->indexOf(grid());
    outer->removeWidget(grid());
    split->addWidget(grid());
    split->addWidget(lower);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    outer->insertWidget(at, split, 1);

    ListColumn borrower = ListColumn::text(QStringLiteral("busiuser_name"), QStringLiteral("借款人"), 80);
    ListColumn reason = ListColumn::text(QStringLiteral("summary"), QStringLiteral("借款事由"), 200);
    reason.footerText = QStringLiteral("合计：");
    // The styler looks at state_code, while the visible column shows state. The query therefore
    // has to deliver state_code even though no column displays it.
    model()->setRowStyler([](const ListModel &m, int row) -> std::optional<RowStyle> {
        return RowStyle{colourOf(m.value(row, QStringLiteral("state_code")).toString()), QColor()};
    });
    setList({ListColumn::recNo(),
             ListColumn::of(ColumnKind::Date, QStringLiteral("inout_date"), QStringLiteral("借款日期"), 90, Qt::AlignHCenter),
             borrower, ListColumn::text(QStringLiteral("dept_name"), QStringLiteral("部门"), 90), reason,
             ListColumn::money(QStringLiteral("inout_money"), QStringLiteral("借款金额"), 100),
             ListColumn::money(QStringLiteral("haved_money"), QStringLiteral("已核销金额"), 100),
             ListColumn::money(QStringLiteral("leave_money"), QStringLiteral("欠款"), 100),
             ListColumn::text(QStringLiteral("state"), QStringLiteral("状态"), 70, Qt::AlignHCenter)},
            LoanService::ListQueryOf(filter()), kFormName);
    gridLines->setModel(linesModel, FormName::LoanListLines);
    // A Qt view gets a new selection model whenever a model is set on it, so this connection has
    // to come after the list is set up and would be lost if the view were given another model
    // later.
    connect(grid()->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &LoanListWindow::loadLines);
    // Resetting a model drops the current row without emitting currentRowChanged, so a reload
    // needs its own trigger for the lower list.
    connect(model(), &ListModel::reloaded, this, &LoanListWindow::loadLines);
    runQuery(QString());
}

// Collects the conditions from the widgets as they stand now. The caption decides whether an id
// counts: with an empty department box deptId stays unset in the filter, whatever deptId_ holds.
LoanFilter LoanListWindow::filter() const
{
    LoanFilter f;
    f.from = dtFrom->date();
    f.to = dtTo->date();
    if (!edtDept->text().isEmpty())
        f.deptId = deptId_;
    if (!edtBorrower->text().isEmpty())
        f.busiuserId = borrowerId_;
    f.state = cbState->currentIndex();
    return f;
}

// Reloads the loans with the current filter and tries to select locateId. If that key is not in
// the result, for example because the loan no longer matches the state filter, the first row is
// taken instead. On a database error it stops after the message and leaves selection and
// repayments alone.
void LoanListWindow::runQuery(const QString &locateId)
{
    try {
        model()->setQuery(LoanService::ListQueryOf(filter()));
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return;
    }
    // The row count is checked before keyAt(0), so an empty result asks for no key and selects
    // nothing.
    if (!grid()->selectKey(locateId) && model()->rowCount() > 0)
        grid()->selectKey(model()->keyAt(0));
    // Called directly so that the repayments are refreshed even when selecting the row raised no
    // change of current row, such as when the result is empty.
    loadLines();
}

// Also a slot for row changes and reloads, so it takes the key from the grid rather than from an
// argument, and it catches DbError itself because no caller above the event loop would.
void LoanListWindow::loadLines()
{
    try {
        linesModel->setQuery(LoanService::LinesQueryOf(grid()->currentKey()));
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
}

void LoanListWindow::BtnQueryClick()
{
    // Passing the current key keeps the user on the same loan if it still meets the new
    // conditions.
    runQuery(grid()->currentKey());
}

// Turns a refusal text into a stop signal: an empty text means allowed and gives false, anything
// else is shown and gives true. Callers can thus write "if refuse(...) return".
bool LoanListWindow::refuse(const QString &refusal)
{
    if (refusal.isEmpty())
        return false;
    QMessageBox::warning(this, QStringLiteral("提示信息"), refusal);
    return true;
}

// Returns empty in three cases: no row is selected (silently), the read failed (with the error
// shown), or the loan is not found. Reading the record again, instead of trusting the list row,
// lets the state checks see changes made since the last query.
std::optional<AccountMoney> LoanListWindow::currentLoan()
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return std::nullopt;
    std::optional<AccountMoney> loan;
    try {
        loan = LoanService(database()).load(id);
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return std::nullopt;
    }
    if (!loan) {
        refuse(QStringLiteral("获取借款单信息失败！"));
        // The row on screen is out of date, so the list is reloaded; with no key to locate, the
        // selection goes to the first row.
        runQuery(QString());
    }
    return loan;
}

QString LoanListWindow::details(const AccountMoney &loan)
{
    // This form of arg() fills all four places in one pass, so a summary that happens to contain
    // "%4" is shown as typed and not replaced by the amount.
    return QStringLiteral("借 款 人：%1\n\n借款日期：%2\n\n借款事由：%3\n\n借款金额：%4\n\n")
        .arg(UserNameOf(database(), loan.busiuserId), loan.inoutDate.toString(QStringLiteral("yyyy-MM-dd")), loan.summary,
             loan.inoutMoney.toString());
}

// Loan amount less what has been cleared so far: 1000 lent with 400 cleared leaves 600. An empty
// result means the read failed and must not be taken for zero, which is a fully cleared loan.
std::optional<Money> LoanListWindow::remainingOf(const AccountMoney &loan)
{
    try {
        return loan.inoutMoney - LoanService(database()).cleared(loan.id);
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return std::nullopt;
    }
}

bool LoanListWindow::confirmOn(const AccountMoney &loan, const QString &title, const QString &question)
{
    // No is the default button, so pressing Enter without reading does not confirm.
    return QMessageBox::warning(this, title, details(loan) + question, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No)
           == QMessageBox::Yes;
}

void LoanListWindow::BtnAddClick()
{
    LoanEditor dlg(database(), LoanEditor::Mode::New, QString(), this);
    runLoanDialog(dlg);
    // After a save the new loan is selected. If the dialog has no loan id, the row that was
    // current before stays selected.
    runQuery(dlg.loanId().isEmpty() ? grid()->currentKey() : dlg.loanId());
}

void LoanListWindow::BtnEditClick()
{
    const std::optional<AccountMoney> loan = currentLoan();
    // The test on loan comes first, since the state may only be read when a loan was returned. The
    // other handlers depend on the same short circuit.
    if (!loan || refuse(LoanService::EditRefusal(loan->state)))
        return;
    LoanEditor dlg(database(), LoanEditor::Mode::Edit, loan->id, this);
    runLoanDialog(dlg);
    runQuery(loan->id);
}

// Passes just the key and lets the dialog read the loan. Nothing is queried again afterwards,
// because viewing is not meant to change the list.
void LoanListWindow::BtnViewClick()
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    LoanEditor dlg(database(), LoanEditor::Mode::View, id, this);
    runLoanDialog(dlg);
}

void LoanListWindow::BtnDelClick()
{
    const std::optional<AccountMoney> loan = currentLoan();
    if (!loan || refuse(LoanService::DeleteRefusal(loan->state)))
        return;
    // A voided loan gets an extra question before the general one, so deleting it takes two
    // confirmations; any other deletable state takes one.
    if (loan->state == u"3"
        && QMessageBox::warning(this, QStringLiteral("提示信息"),
                                QStringLiteral("当前借款单已作废，已不影响统计，是否一定要删除？"),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return;
    if (QMessageBox::warning(this, QStringLiteral("删除记录？"), QStringLiteral("您真的要删除当前借款单吗？"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    try {
        // The service answers with a refusal text of its own, so the deletion can still be turned
        // down after the user has agreed. In that case the list is not reloaded.
        if (refuse(LoanService(database()).remove(loan->id)))
            return;
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return;
    }
    // The deleted key cannot be located any more, so the selection moves to the first row, if
    // there is one.
    runQuery(QString());
}

void LoanListWindow::BtnVoidClick()
{
    const std::optional<AccountMoney> loan = currentLoan();
    if (!loan || refuse(LoanService::VoidRefusal(loan->state)))
        return;
    if (!confirmOn(*loan, QStringLiteral("作废借款单？"),
                   QStringLiteral("请您确认要作废借款单？\n\n（作废后，将不允许进行修改和还款操作，请慎重操作！）")))
        return;
    try {
        if (refuse(LoanService(database()).voidLoan(loan->id)))
            return;
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return;
    }
    // The voided loan stays selected only while the state filter still lets it through; otherwise
    // runQuery() falls back to the first row.
    runQuery(loan->id);
}

void LoanListWindow::BtnRepayClick()
{
    const std::optional<AccountMoney> loan = currentLoan();
    if (!loan)
        return;
    // The refusal depends on the balance as well as the state, so the balance is worked out first.
    // If it cannot be read, the handler ends here, the error having been shown already.
    const std::optional<Money> remaining = remainingOf(*loan);
    if (!remaining || refuse(LoanService::RepayRefusal(loan->state, *remaining)))
        return;
    RepaymentEditor dlg(database(), loan->id, this);
    runRepayDialog(dlg);
    runQuery(loan->id);
}

// Closes a loan even if money is still owed. The state is checked before the balance is read, so a
// refused loan costs no further query.
void LoanListWindow::BtnWriteOffClick()
{
    const std::optional<AccountMoney> loan = currentLoan();
    if (!loan || refuse(LoanService::WriteOffRefusal(loan->state)))
        return;
    const std::optional<Money> remaining = remainingOf(*loan);
    if (!remaining)
        return;
    // Only a positive balance raises this question: with 600 of 1000 open the user must accept
    // that no repayment can follow, while a balance of zero or less goes straight to the
    // confirmation below.
    if (*remaining > Money()
        && QMessageBox::warning(this, QStringLiteral("提示信息"),
                                QStringLiteral("当前借款单还有剩余金额：%1 未还款，核销后将无法再还款，是否继续？")
                                    .arg(remaining->toString()),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return;
    if (!confirmOn(*loan, QStringLiteral("核销借款单？"),
                   QStringLiteral("请您确认要核销借款单？\n\n（作废后，将不允许进行修改和还款操作，请慎重操作！）")))
        return;
    try {
        if (refuse(LoanService(database()).writeOff(loan->id)))
            return;
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return;
    }
    runQuery(loan->id);
}

void LoanListWindow::BtnDeptClick()
{
    // Cancelling clears the box and with it the condition.
    const TreeChoice c = pickDept();
    // Id and caption are replaced together, because filter() uses the caption to decide whether
    // the id applies. The list itself does not change until the next query.
    deptId_ = c.key;
    edtDept->setText(c.caption);
}

void LoanListWindow::BtnBorrowerClick()
{
    const StaffChoice c = pickStaff();
    borrowerId_ = c.id;
    edtBorrower->setText(c.userName);
}

// Hands over the list's own model, so the print follows the last query that was run and not filter
// boxes changed since. The form name serves as the template group.
void LoanListWindow::print(ListPrintAction action)
{
    ListPrintRequest r;
    r.action = action;
    r.group = kFormName;
    r.designTitle = QStringLiteral("个人借款打印模板");
    r.newTemplateName = QStringLiteral("个人借款列表打印");
    r.model = model();
    PrintList(this, database(), r);
}
