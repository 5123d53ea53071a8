/*
 * Rolls receivables or payables forward over a period, grouped by partner, person, summary text
 * or, for receivables, department. One base class serves both windows, and the type text given to
 * its constructor selects pages, filters, titles and template names. The tab index is turned into
 * a RollPage by rollPage(), which the filter, the columns and the visible controls all depend on.
 * summarise() packs the filter into a work that fills computedRows_, and summarised() moves the
 * result into rows_.
 */
#include "ReceivableSummaryWindow.h"

#include "StatPickers.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

RollForwardWindowBase::RollForwardWindowBase(Database &db, const QString &ioType, QWidget *parent)
    : SummaryWindowBase(db, parent), ioType_(ioType)
{
    // Type "1" means receivables; every other value is treated as payables.
    const bool receivable = ioType == u"1";
    setWindowTitle(receivable ? QStringLiteral("应收款汇总表") : QStringLiteral("应付款汇总表"));
    QWidget *panel = dtFrom->parentWidget();
    if (receivable) {
        // pages_ must keep the order of the tab titles set next, because rollPage() looks up the
        // tab index in it. Tab 2, for example, is RollPage::Summary.
        pages_ = {RollPage::Partner, RollPage::Person, RollPage::Summary, RollPage::Dept};
        setPages({QStringLiteral("   按客户汇总  "), QStringLiteral(" 按业务员统计 "), QStringLiteral("  按摘要统计  "),
                  QStringLiteral("  按部门统计  ")});
        lblSalesman_ = new QLabel(QStringLiteral("业 务 员："), panel);
        edtSalesman = new StatPickBox(db, StatPickBox::Kind::Staff, panel);
        btnSalesman_ = new QPushButton(QStringLiteral("..."), panel);
        btnSalesman_->setMaximumWidth(28);
        connect(btnSalesman_, &QPushButton::clicked, edtSalesman, &StatPickBox::pick);
        filterRow()->addWidget(lblSalesman_);
        filterRow()->addWidget(edtSalesman);
        filterRow()->addWidget(btnSalesman_);
        filterRow()->addSpacing(8);
    } else {
        // Payables have no department page and no person filter, so the three salesman pointers
        // stay null.
        pages_ = {RollPage::Partner, RollPage::Person, RollPage::Summary};
        setPages({QStringLiteral("   按往来单位汇总  "), QStringLiteral(" 按经手人统计 "), QStringLiteral("  按摘要统计  ")});
    }
    chkHideEmpty = new QCheckBox(receivable ? QStringLiteral("不显示统计期间没有应收款的客户")
                                            : QStringLiteral("不显示统计期间没有应付款的单位"),
                                 panel);
    chkHideEmpty->setChecked(true);
    filterRow()->addWidget(chkHideEmpty);
    filterRow()->addStretch(1);
    clearResult();
}

RollPage RollForwardWindowBase::rollPage() const
{
    // value() returns the partner page for an index outside the list, such as 3 for payables,
    // instead of reading past its end.
    return pages_.value(page(), RollPage::Partner);
}

void RollForwardWindowBase::pageChanged()
{
    // The person filter and the hide-empty option take effect on the partner page alone, so they
    // are shown only there.
    const bool partner = rollPage() == RollPage::Partner;
    // The casts give the list one element type, and the null test covers payables, where these
    // controls were not created.
    for (QWidget *w : {static_cast<QWidget *>(lblSalesman_), static_cast<QWidget *>(edtSalesman),
                       static_cast<QWidget *>(btnSalesman_)})
        if (w)
            w->setVisible(partner);
    chkHideEmpty->setVisible(partner);
    SummaryWindowBase::pageChanged();
}

SummaryWindowBase::SummaryWork RollForwardWindowBase::summarise()
{
    RollFilter f;
    f.ioType = ioType_;
    f.page = rollPage();
    f.from = dtFrom->date();
    f.to = dtTo->date();
    // Today is taken from the server, before the work is built, and travels with the filter.
    f.today = database().ServerNow().date();
    // The && binds before the ?:, so a missing picker or another page gives an empty id. A person
    // picked on the partner page therefore does not silently narrow the other pages.
    f.busiuserId = edtSalesman && f.page == RollPage::Partner ? edtSalesman->id() : QString();
    f.hideEmpty = f.page == RollPage::Partner && chkHideEmpty->isChecked();
    // The filter is captured by value, so later changes to the controls do not reach a work
    // already built.
    return [this, f](Database &db) {
        computedRows_ = ReceivableRollForward(db, f);
        return RollTable(computedRows_);
    };
}

void RollForwardWindowBase::summarised()
{
    // Moves the result over and leaves computedRows_ empty for the next run.
    rows_ = std::exchange(computedRows_, {});
}

QList<ListColumn> RollForwardWindowBase::pageColumns() const
{
    const bool receivable = ioType_ == u"1";
    // The titles are plain char literals and need fromUtf8 for their Chinese text; the field names
    // are ASCII, so fromLatin1 is enough.
    auto money = [&](const char *field, const char *receivableTitle, const char *payableTitle) {
        return ListColumn::money(QString::fromLatin1(field),
                                 QString::fromUtf8(receivable ? receivableTitle : payableTitle), 110);
    };
    QList<ListColumn> c{ListColumn::recNo()};
    const RollPage p = rollPage();
    if (p == RollPage::Partner) {
        c << ListColumn::text(QStringLiteral("key_name"), receivable ? QStringLiteral("客户名称") : QStringLiteral("往来单位/供应商"), 180);
        if (receivable)
            c << ListColumn::text(QStringLiteral("busiuser_name"), QStringLiteral("所属业务员"), 80);
        c << ListColumn::text(QStringLiteral("linkman"), QStringLiteral("联系人"), 80);
        ListColumn phone = ListColumn::text(QStringLiteral("telephone"), QStringLiteral("联系电话"), 120);
        // The total label belongs in the last text column before the amounts: the phone on the
        // partner page, the key column on the others.
        phone.footerText = QStringLiteral("合计：");
        c << phone;
    } else {
        const QString title = p == RollPage::Person ? (receivable ? QStringLiteral("业务员") : QStringLiteral("经手人"))
                            : p == RollPage::Summary ? QStringLiteral("摘要")
                                                     : QStringLiteral("部门");
        ListColumn key = ListColumn::text(QStringLiteral("key_name"), title, 180);
        key.footerText = QStringLiteral("合计：");
        c << key;
    }
    c << money("begin_money", "期初应收款", "期初应付款") << money("add_money", "本期增加应收款", "本期增加应付款")
      << money("return_money", "本期收款金额", "本期付款金额") << money("end_money", "期末应收款", "期末应付款")
      << money("overday_money", "其中超期应收款", "其中超期应付款");
    // The settlement term is shown per partner, so the other groupings leave it out.
    if (p == RollPage::Partner)
        c << ListColumn::of(ColumnKind::Integer, QStringLiteral("pay_day"), QStringLiteral("结算期限"), 70, Qt::AlignRight);
    return c;
}

QString RollForwardWindowBase::templateGroup() const
{
    // The suffix is the tab index plus one, so the third receivables tab uses the receivables form
    // name followed by 3. Reordering tabs would attach existing templates to different pages.
    return (ioType_ == u"1" ? ReceivableSummaryWindow::kFormName : PayableSummaryWindow::kFormName) + QString::number(page() + 1);
}

QString RollForwardWindowBase::layoutKey() const
{
    // Column sets differ from page to page, so the layout is keyed per page and per window kind
    // just as the templates are.
    return templateGroup();
}

QString RollForwardWindowBase::newTemplateName() const
{
    static const char *names[] = {"按客户汇总应收款打印", "按业务员汇总应收款打印", "按摘要汇总应收款打印", "按部门汇总应收款打印"};
    return QString::fromUtf8(names[qBound(0, page(), 3)]);
}

// The type text passed here is all that sets the two windows apart in the base class, besides
// their form names.
ReceivableSummaryWindow::ReceivableSummaryWindow(Database &db, QWidget *parent) : RollForwardWindowBase(db, QStringLiteral("1"), parent) {}

PayableSummaryWindow::PayableSummaryWindow(Database &db, QWidget *parent) : RollForwardWindowBase(db, QStringLiteral("2"), parent) {}
