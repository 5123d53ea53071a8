/*
 * Defines the windows that total journal lines by summary text, subject, partner, auxiliary
 * subject and accounting item. Each constructor adds its filter widgets to the row supplied by
 * SummaryWindowBase. summarise() copies their values into a CategoryFilter and returns a function
 * that does the reading later with whatever Database it is given. pageColumns() then names the
 * result fields to show, so its field names must match those the summary function produces. The
 * last two windows share their filters and summarise() through PartnerFilteredSummaryWindow and
 * differ in the summary function and columns.
 */
#include "CategorySummaryWindows.h"

#include "JournalDetailWindow.h"
#include "StatPickers.h"
#include "data/Lookups.h"
#include "framework/ui/ListGrid.h"
#include "funds/AccountService.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>

namespace {
// The entries come from the reference list "凭证字". Read the choice back through wordOf, which knows
// the entry that stands for no restriction.
QComboBox *wordBox(Database &db, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->addItems(FillRefcodeList(db, QStringLiteral("凭证字"), true));
    return c;
}

// "全部" becomes an empty string, the same value an untouched filter field has. Any other text is
// used as shown, without surrounding blanks.
QString wordOf(const QComboBox *c)
{
    const QString w = c->currentText().trimmed();
    return w == u"全部" ? QString() : w;
}

// The label takes the widget's own parent, so both live and die with the same panel.
void addLabelled(QHBoxLayout *row, const QString &label, QWidget *w)
{
    row->addWidget(new QLabel(label, w->parentWidget()));
    row->addWidget(w);
    row->addSpacing(8);
}

// The box is the receiver of the click, so the connection ends with it and the button can't call a
// deleted picker.
void addPicker(QHBoxLayout *row, const QString &label, StatPickBox *box)
{
    row->addWidget(new QLabel(label, box->parentWidget()));
    row->addWidget(box);
    auto *b = new QPushButton(QStringLiteral("..."), box->parentWidget());
    b->setMaximumWidth(28);
    QObject::connect(b, &QPushButton::clicked, box, &StatPickBox::pick);
    row->addWidget(b);
    row->addSpacing(8);
}

// Takes the column by value and returns the changed copy, so it can wrap a column right inside a
// pageColumns list.
ListColumn footerText(ListColumn c)
{
    c.footerText = QStringLiteral("合计：");
    return c;
}

// Fills in the dates only. Callers set the fields their window offers and leave the rest at their
// defaults, which is how one filter type serves all the windows.
CategoryFilter periodOf(const QDateEdit *from, const QDateEdit *to)
{
    CategoryFilter f;
    f.from = from->date();
    f.to = to->date();
    return f;
}
} // namespace

// 按摘要汇总统计

SummaryByTextWindow::SummaryByTextWindow(Database &db, QWidget *parent) : SummaryWindowBase(db, parent)
{
    setWindowTitle(QStringLiteral("按摘要汇总统计"));
    QWidget *panel = dtFrom->parentWidget();
    // Radio buttons with the same parent exclude each other by default in Qt, so no button group
    // is needed as long as all four stay on this panel.
    rbAll = new QRadioButton(QStringLiteral("全部账户"), panel);
    rbCash = new QRadioButton(QStringLiteral("现金账户"), panel);
    rbBank = new QRadioButton(QStringLiteral("银行账户"), panel);
    rbOne = new QRadioButton(QStringLiteral("指定账户"), panel);
    rbAll->setChecked(true);
    cbBank = new QComboBox(panel);
    for (const FundAccount &a : AccountService(db).list(AccountService::Filter::All))
        cbBank->addItem(a.bankName, a.id);
    // Starts disabled because "全部账户" is checked. From then on the toggled signal of rbOne switches
    // it both ways.
    cbBank->setEnabled(false);
    connect(rbOne, &QRadioButton::toggled, cbBank, &QWidget::setEnabled);
    filterRow()->addWidget(new QLabel(QStringLiteral("账户范围："), panel));
    for (QRadioButton *r : {rbAll, rbCash, rbBank, rbOne})
        filterRow()->addWidget(r);
    filterRow()->addWidget(cbBank);
    filterRow()->addSpacing(8);
    cbWord = wordBox(db, panel);
    addLabelled(filterRow(), QStringLiteral("凭证字："), cbWord);
    filterRow()->addStretch(1);
    clearResult();
}

// The widgets are read here, and the returned function holds its own copy of the filter. It
// touches no widget, so later changes in the window don't affect work already handed out.
SummaryWindowBase::SummaryWork SummaryByTextWindow::summarise()
{
    CategoryFilter f = periodOf(dtFrom, dtTo);
    // At most one of the two account fields is set: the kind, "0" for cash or "1" for bank, or a
    // single id. With "全部账户" both stay empty. If one account is asked for but the box has no id,
    // "-" is used, because an empty id would look the same as no restriction.
    if (rbCash->isChecked())
        f.accountKind = QStringLiteral("0");
    else if (rbBank->isChecked())
        f.accountKind = QStringLiteral("1");
    else if (rbOne->isChecked())
        f.bankId = cbBank->currentData().toString().isEmpty() ? QStringLiteral("-") : cbBank->currentData().toString();
    f.voucherWord = wordOf(cbWord);
    return [f](Database &db) { return SummaryTextSummary(db, f); };
}

// The footer label sits on the account name, the last text column before the two amounts.
QList<ListColumn> SummaryByTextWindow::pageColumns() const
{
    return {ListColumn::recNo(), ListColumn::text(QStringLiteral("svalue"), QStringLiteral("摘要"), 220),
            footerText(ListColumn::text(QStringLiteral("bank_name"), QStringLiteral("账户名称"), 140)),
            ListColumn::money(QStringLiteral("in_money"), QStringLiteral("借方金额"), 120),
            ListColumn::money(QStringLiteral("out_money"), QStringLiteral("贷方金额"), 120)};
}

// 按收支科目汇总

SummaryBySubjectWindow::SummaryBySubjectWindow(Database &db, QWidget *parent) : SummaryWindowBase(db, parent)
{
    setWindowTitle(QStringLiteral("按收支科目汇总"));
    // Kept in a replaceable function so the drill-down can be exercised without a modal dialog.
    // The default blocks in exec() until the dialog closes, so the dialog can live on the stack.
    openDetail = [this](QDate from, QDate to, const QString &subject) {
        VoucherDetailDialog dlg(database(), from, to, subject, this);
        dlg.exec();
    };
    tbDetail = new QAction(QStringLiteral("查看明细"), this);
    toolBar()->insertAction(tbPrint, tbDetail);
    connect(tbDetail, &QAction::triggered, this, &SummaryBySubjectWindow::BtnDetailClick);
    // Activating a row and pressing the toolbar action end in the same method, so the checks there
    // cover both.
    connect(grid(), &ListGrid::rowActivated, this, &SummaryBySubjectWindow::BtnDetailClick);
    cbWord = wordBox(db, dtFrom->parentWidget());
    addLabelled(filterRow(), QStringLiteral("凭证字："), cbWord);
    filterRow()->addStretch(1);
    // The total rows carry the sums; bold so they read as totals.
    model()->setRowStyler([](const ListModel &m, int row) -> std::optional<RowStyle> {
        if (m.value(row, QStringLiteral("is_total")).toString() == u"1")
            return RowStyle{QColor(Qt::darkBlue), QColor(0xf0, 0xf0, 0xf8)};
        // No value means the row keeps the grid's normal look.
        return std::nullopt;
    });
    clearResult();
}

// Two steps in one function: SubjectSummary computes the rows and SubjectSummaryTable turns them
// into the table for the grid. The is_total field read by the styler and by BtnDetailClick comes
// with that table.
SummaryWindowBase::SummaryWork SummaryBySubjectWindow::summarise()
{
    CategoryFilter f = periodOf(dtFrom, dtTo);
    f.voucherWord = wordOf(cbWord);
    return [f](Database &db) { return SubjectSummaryTable(SubjectSummary(db, f)); };
}

QList<ListColumn> SummaryBySubjectWindow::pageColumns() const
{
    // No column gets the "合计：" footer label here, unlike in the other windows, since the list
    // already contains total rows of its own.
    QList<ListColumn> c{ListColumn::recNo(), ListColumn::text(QStringLiteral("svalue"), QStringLiteral("对方科目"), 240),
                        ListColumn::money(QStringLiteral("in_money"), QStringLiteral("借方金额"), 130, false),
                        ListColumn::money(QStringLiteral("out_money"), QStringLiteral("贷方金额"), 130, false)};
    return c;
}

void SummaryBySubjectWindow::BtnDetailClick()
{
    const int row = grid()->currentRow();
    // The row is checked as well as the result, because the grid can hold rows while none is
    // current, and currentRow() is then negative.
    if (!isSummarised() || model()->rowCount() == 0 || row < 0) {
        QMessageBox::information(this, QStringLiteral("提示信息"), QStringLiteral("列表中无数据，请先汇总数据！"));
        return;
    }
    // A total row lists every line of the period.
    const bool total = model()->value(row, QStringLiteral("is_total")).toString() == u"1";
    // The subject is the text of the svalue column, so that column must keep the plain subject
    // name. An empty subject stands for no restriction.
    openDetail(dtFrom->date(), dtTo->date(), total ? QString() : model()->value(row, QStringLiteral("svalue")).toString());
}

// 按往来单位汇总

SummaryByPartnerWindow::SummaryByPartnerWindow(Database &db, QWidget *parent) : SummaryWindowBase(db, parent)
{
    setWindowTitle(QStringLiteral("按往来单位汇总"));
    QWidget *panel = dtFrom->parentWidget();
    // The visible text is only for the user. summarise() takes the item data, so "客户" filters by
    // "2", "供应商及其他" by "1" and "全部" by an empty string.
    cbType = new QComboBox(panel);
    cbType->addItem(QStringLiteral("全部"), QString());
    cbType->addItem(QStringLiteral("客户"), QStringLiteral("2"));
    cbType->addItem(QStringLiteral("供应商及其他"), QStringLiteral("1"));
    addLabelled(filterRow(), QStringLiteral("单位类型："), cbType);
    edtHandler = new StatPickBox(db, StatPickBox::Kind::Staff, panel);
    addPicker(filterRow(), QStringLiteral("经手人："), edtHandler);
    cbWord = wordBox(db, panel);
    addLabelled(filterRow(), QStringLiteral("凭证字："), cbWord);
    cbBank = new QComboBox(panel);
    cbBank->addItem(QStringLiteral("全部账户"), QString());
    for (const FundAccount &a : AccountService(db).list(AccountService::Filter::All))
        cbBank->addItem(a.bankName, a.id);
    addLabelled(filterRow(), QStringLiteral("资金账户："), cbBank);
    filterRow()->addStretch(1);
    clearResult();
}

// Each combo box passes its item data and the picker its id, so captions can change without
// touching the filter. The first entry of the type and account boxes carries an empty string,
// meaning no restriction.
SummaryWindowBase::SummaryWork SummaryByPartnerWindow::summarise()
{
    CategoryFilter f = periodOf(dtFrom, dtTo);
    f.partnerType = cbType->currentData().toString();
    f.busiuserId = edtHandler->id();
    f.voucherWord = wordOf(cbWord);
    f.bankId = cbBank->currentData().toString();
    return [f](Database &db) { return PartnerSummary(db, f); };
}

QList<ListColumn> SummaryByPartnerWindow::pageColumns() const
{
    return {ListColumn::recNo(), footerText(ListColumn::text(QStringLiteral("client_name"), QStringLiteral("往来单位名称"), 240)),
            ListColumn::money(QStringLiteral("in_money"), QStringLiteral("借方金额"), 130),
            ListColumn::money(QStringLiteral("out_money"), QStringLiteral("贷方金额"), 130)};
}

// The counterpart and handler pickers.

PartnerFilteredSummaryWindow::PartnerFilteredSummaryWindow(Database &db, const QString &title, Summary summary, QWidget *parent)
    : SummaryWindowBase(db, parent), summary_(summary)
{
    // clearResult() is left to the derived constructors. While this one runs the object isn't yet
    // of the derived class, so a virtual call such as pageColumns() would not reach its override.
    setWindowTitle(title);
    edtClient = new StatPickBox(db, StatPickBox::Kind::AnyPartner, dtFrom->parentWidget());
    addPicker(filterRow(), QStringLiteral("对方单位："), edtClient);
    edtHandler = new StatPickBox(db, StatPickBox::Kind::Staff, dtFrom->parentWidget());
    addPicker(filterRow(), QStringLiteral("经 手 人："), edtHandler);
    filterRow()->addStretch(1);
}

SummaryWindowBase::SummaryWork PartnerFilteredSummaryWindow::summarise()
{
    CategoryFilter f = periodOf(dtFrom, dtTo);
    f.clientId = edtClient->id();
    f.busiuserId = edtHandler->id();
    // The function pointer is copied into the capture under its own name. Using summary_ directly
    // would capture `this` and tie the work to the life of the window.
    return [f, summary = summary_](Database &db) { return summary(db, f); };
}

// 按辅助科目汇总

SummaryByAuxSubjectWindow::SummaryByAuxSubjectWindow(Database &db, QWidget *parent)
    : PartnerFilteredSummaryWindow(db, QStringLiteral("按辅助科目汇总"), AuxSubjectSummary, parent)
{
    // The first point at which this class's own pageColumns() is in effect. A further class built
    // on PartnerFilteredSummaryWindow needs the same call in its constructor.
    clearResult();
}

// This summary has a single amount, derate_money, instead of a receipt and payment pair.
QList<ListColumn> SummaryByAuxSubjectWindow::pageColumns() const
{
    return {ListColumn::recNo(), footerText(ListColumn::text(QStringLiteral("svalue"), QStringLiteral("辅助科目"), 200)),
            ListColumn::text(QStringLiteral("bank_name"), QStringLiteral("帐户名称"), 140),
            ListColumn::money(QStringLiteral("derate_money"), QStringLiteral("金额"), 130)};
}

// 按核算项目汇总

SummaryByItemWindow::SummaryByItemWindow(Database &db, QWidget *parent)
    : PartnerFilteredSummaryWindow(db, QStringLiteral("按核算项目汇总"), ProjectSummary, parent)
{
    clearResult();
}

// One row per accounting item with no account column, so the footer label goes on the item name
// itself.
QList<ListColumn> SummaryByItemWindow::pageColumns() const
{
    return {ListColumn::recNo(), footerText(ListColumn::text(QStringLiteral("svalue"), QStringLiteral("核算项目名称"), 220)),
            ListColumn::money(QStringLiteral("in_money"), QStringLiteral("借方金额(收入)"), 130),
            ListColumn::money(QStringLiteral("out_money"), QStringLiteral("贷方金额(支出)"), 130)};
}
