/*
 * Builds and drives the voucher journal for cash or bank accounts: a filter bar, an account tree
 * with a property panel, and the voucher grid. Filter and tree changes go through runSearch, which
 * snapshots the widgets into search_; refresh turns that into a list query and applyQuery loads it
 * and restores the selection. An advanced query bypasses the filters by clearing search_, after
 * which refresh repeats whatever query the model holds. Row commands take the voucher from the
 * grid, let VoucherService or a voucher dialog do the work, and call refresh after a change.
 * Dialogs and other windows are reached through function members set in the constructor.
 */
#include "JournalWindowBase.h"

#include "AccountTree.h"
#include "BankBookWindow.h"
#include "CashBookWindow.h"
#include "SubjectDialog.h"
#include "VoucherCondition.h"
#include "app/ChildWindows.h"
#include "audit/ChangeLogAccess.h"
#include "audit/ui/RecordHistoryDialog.h"
#include "data/Session.h"
#include "data/Lookups.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/MoneyEdit.h"
#include "framework/ui/Notice.h"
#include "framework/ui/PickerField.h"
#include "framework/ui/XlsxFile.h"
#include "funds/RunningBalance.h"
#include "print/ui/TemplateManagerDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDesktopServices>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("提示信息");

// The state icons of the grid and its legend: saved (未审核) and audited.
QIcon stateIcon(const QString &state)
{
    QPixmap pm(16, 16);
    // A new QPixmap holds undefined pixels, so it has to be cleared before the shapes are painted
    // on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // State "2" is a green disc with a white tick, "1" an orange ring with a dot.
    if (state == u"2") {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 150, 60));
        p.drawEllipse(QRectF(1, 1, 14, 14));
        QPen pen(Qt::white, 2);
        p.setPen(pen);
        QPainterPath tick;
        tick.moveTo(4.5, 8.5);
        tick.lineTo(7, 11);
        tick.lineTo(11.5, 5);
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else if (state == u"1") {
        p.setPen(QPen(QColor(220, 130, 20), 1.6));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 130, 20));
        p.drawEllipse(QRectF(5.5, 5.5, 5, 5));
    } else {
        // Any other value, "0" included, ends here as a hollow grey ring, so an unknown state
        // still gets an icon.
        p.setPen(QPen(Qt::gray, 1.4));
        p.drawEllipse(QRectF(2, 2, 12, 12));
    }
    return QIcon(pm);
}

// An invalid date gives an empty string, since QDate::toString returns nothing for it.
QString dayText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Used for the amounts in the audit question, which come from the model as raw values and not as
// the grid draws them.
QString moneyText(const QVariant &v)
{
    return Money::fromDb(v).toGroupedString();
}

// The form name is part of the key, so the remembered order belongs to one kind of journal and
// does not spill over to another form.
QString orderSettingKey(const JournalKind &kind)
{
    return kind.formName() + QStringLiteral("/oldestFirst");
}

} // namespace

// The steps depend on each other: the kind comes first, the three build methods create the
// widgets, the rights then hide actions made by them, and only at the end do the dates and the
// tree start the first search.
JournalWindowBase::JournalWindowBase(Database &db, bool bank, QWidget *parent) : ListWindowBase(db, parent)
{
    // Must be set before anything else, because the names, tooltips, columns and queries below all
    // ask kind_ whether this is the bank journal.
    kind_.bank = bank;
    setObjectName(kind_.formName());
    setWindowTitle(kind_.caption());

    // These members can be replaced to intercept a dialog or window. pickSubject, askCondition and
    // openBook may be left empty, as their callers test them; openVoucher and openHistory are
    // called directly and must always hold a function.
    openVoucher = OpenVoucherWindow;
    pickSubject = [this](QWidget *p, QString &subject) { return SelectSubject(p, database(), QString(), subject); };
    askCondition = [this](QWidget *p, DateRange *range) { return AskVoucherCondition(p, database(), range); };
    openHistory = [](QWidget *p, Database &d, const QString &id) {
        ShowRecordHistory(p, d, QStringLiteral("charge_inout"), id);
    };
    // The book window is handed over as a factory, under the book's own form name. The factory
    // captures the Database and not this window, so it does not depend on the journal's lifetime.
    openBook = [this]() -> QWidget * {
        Database &d = database();
        if (kind_.bank)
            return OpenChildWindow(kind_.bookFormName(), [&d] { return new BankBookWindow(d); }, ChildKind::Report);
        return OpenChildWindow(kind_.bookFormName(), [&d] { return new CashBookWindow(d); }, ChildKind::Report);
    };

    // The tool bar: the base's commands in the journal's order and words.
    const bool b = kind_.bank;
    tbAdd->setToolTip(b ? QStringLiteral("增加银行日记账凭证") : QStringLiteral("增加现金凭证"));
    tbEdit->setToolTip(b ? QStringLiteral("修改当前凭证记录") : QStringLiteral("修改当前现金凭证记录"));
    tbDel->setToolTip(b ? QStringLiteral("删除当前凭证记录") : QStringLiteral("删除现金凭证"));
    tbView->setToolTip(b ? QStringLiteral("查看凭证详情") : QStringLiteral("查看现金凭证详情"));
    // Vouchers are edited in their own window, opened through openVoucher, so the grid itself has
    // nothing to save.
    tbSave->setVisible(false);
    tbQuery->setToolTip(QStringLiteral("根据条件查询凭证"));
    tbExport->setText(QStringLiteral("导出凭证"));
    tbExport->setToolTip(QStringLiteral("导出列表中的凭证到Excel文件"));
    // Drops every connection from this signal to this window, so an export runs only
    // BtnExportClick, connected further down. Placed after that connect, it would remove the new
    // connection as well.
    disconnect(tbExport, &QAction::triggered, this, nullptr);
    tbClose->setText(QStringLiteral("关 闭"));
    tbClose->setToolTip(QStringLiteral("关闭窗口"));

    auto *auditMenu = new QMenu(this);
    actAuditOne = auditMenu->addAction(QStringLiteral("审核当前凭证记录"));
    actAuditDay = auditMenu->addAction(QStringLiteral("审核当天所有凭证"));
    actAuditMonth = auditMenu->addAction(QStringLiteral("审核当月所有凭证"));
    tbAudit = new QAction(QStringLiteral("审核(&C)"), this);
    tbAudit->setToolTip(b ? QStringLiteral("审核银行日记账凭证") : QStringLiteral("审核现金凭证"));
    tbAudit->setMenu(auditMenu);
    tbReverse = new QAction(QStringLiteral("红字冲销"), this);
    tbReverse->setToolTip(b ? QStringLiteral("冲销已审核的凭证") : QStringLiteral("冲销已审核的现金凭证"));
    tbAdvanced = new QAction(QStringLiteral("高级查询"), this);
    tbAdvanced->setToolTip(QStringLiteral("自定义查询条件进行高级检索"));
    tbBook = new QAction(QStringLiteral("查看账簿"), this);
    tbBook->setToolTip(b ? QStringLiteral("查看银行账簿") : QStringLiteral("查看现金账簿"));
    tbHistory = new QAction(QStringLiteral("修改记录(&L)"), this);
    tbHistory->setToolTip(QStringLiteral("查看当前凭证的每一次修改：谁、何时、改了什么"));
    QToolBar *bar = toolBar();
    // insertAction puts an action before the one named, so successive inserts keep their order:
    // audit, then reversal, then query.
    bar->insertAction(tbQuery, tbAudit);
    bar->insertAction(tbQuery, tbReverse);
    // The export action is taken out and put back to change its place. Before the print action the
    // bar then reads: advanced query, export, book, history.
    bar->removeAction(tbExport);
    bar->insertAction(tbPrint, tbAdvanced);
    bar->insertAction(tbPrint, tbExport);
    bar->insertAction(tbPrint, tbBook);
    bar->insertAction(tbPrint, tbHistory);
    // tbAudit has no triggered handler of its own; its work is in the three menu entries.
    // InstantPopup makes a click on the button open that menu. The button exists only once the
    // action is on the bar, so this has to follow the insert.
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(tbAudit)))
        button->setPopupMode(QToolButton::InstantPopup);

    connect(tbAdd, &QAction::triggered, this, &JournalWindowBase::BtnAddClick);
    connect(tbEdit, &QAction::triggered, this, &JournalWindowBase::BtnEditClick);
    connect(tbDel, &QAction::triggered, this, &JournalWindowBase::BtnDelClick);
    connect(tbView, &QAction::triggered, this, &JournalWindowBase::BtnViewClick);
    connect(actAuditOne, &QAction::triggered, this, &JournalWindowBase::auditCurrent);
    connect(actAuditDay, &QAction::triggered, this, &JournalWindowBase::auditDay);
    connect(actAuditMonth, &QAction::triggered, this, &JournalWindowBase::auditMonth);
    connect(tbReverse, &QAction::triggered, this, &JournalWindowBase::BtnReverseClick);
    connect(tbQuery, &QAction::triggered, this, &JournalWindowBase::BtnQueryClick);
    connect(tbAdvanced, &QAction::triggered, this, &JournalWindowBase::BtnAdvancedClick);
    connect(tbExport, &QAction::triggered, this, [this] { BtnExportClick(); });
    connect(tbBook, &QAction::triggered, this, &JournalWindowBase::BtnBookClick);
    connect(tbHistory, &QAction::triggered, this, &JournalWindowBase::BtnHistoryClick);
    // Direct printing and preview share one path and differ only in the mode text, "1" for direct
    // and "2" for preview.
    connect(tbPrintDirect, &QAction::triggered, this, [this] { print(QStringLiteral("1")); });
    connect(tbPrintPreview, &QAction::triggered, this, [this] { print(QStringLiteral("2")); });
    connect(tbPrintDesign, &QAction::triggered, this, &JournalWindowBase::BtnTemplatesClick);
    connect(grid(), &ListGrid::rowActivated, this, &JournalWindowBase::BtnViewClick);

    // Keep this order: the filter panel goes into the layout at index 1 and the splitter at index
    // 2, right below it.
    buildFilterBar();
    buildPanes();
    buildColumns();

    // The log is seen only by who holds the right to it.
    const bool mayReadLog = MaySeeChangeLog(database(), CurrentSession().OperatorId);
    // Both ways to the history are hidden together. actHistory is created in buildPanes, so this
    // cannot move above the build calls.
    tbHistory->setVisible(mayReadLog);
    actHistory->setVisible(mayReadLog);

    // Opening: the last month up to today, every account of the kind.
    const QDate today = database().ServerNow().date();
    // addMonths keeps to valid days: on the 31st of March the range starts on the last day of
    // February.
    dtFrom->setDate(today.addMonths(-1));
    dtTo->setDate(today);
    try {
        accounts_ = BuildAccountTree(tvAccount, database(), kind_.isBank());
    } catch (const DbError &e) {
        QMessageBox::critical(this, kTitle, e.message());
    }
    // Connected only after the tree is filled and the dates are set, so that filling it starts no
    // search with half-prepared filters.
    connect(tvAccount, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) { nodeChanged(item); });
    // Making the first item current signals nodeChanged, which runs the opening search. An empty
    // tree, as after a failed load, signals nothing, so the search is then started directly.
    if (tvAccount->topLevelItemCount() > 0)
        tvAccount->setCurrentItem(tvAccount->topLevelItem(0));
    else
        runSearch(QString());
}

// The dates, the voucher word and the subject have no change handlers: they take effect with the
// next search. The quick text and the order box start a search by themselves.
void JournalWindowBase::buildFilterBar()
{
    auto *panel = new QWidget(this);
    auto *h = new QHBoxLayout(panel);
    h->setContentsMargins(6, 4, 6, 4);
    dtFrom = new QDateEdit(panel);
    dtTo = new QDateEdit(panel);
    for (QDateEdit *d : {dtFrom, dtTo}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    cbWord = new QComboBox(panel);
    // A failed lookup does not stop the window from opening: the box is left with the single entry
    // 全部 and no message appears.
    try {
        cbWord->addItems(FillRefcodeList(database(), QStringLiteral("凭证字"), true));
    } catch (const DbError &) {
        cbWord->addItem(QStringLiteral("全部"));
    }
    cbWord->setCurrentIndex(0);
    edtSubject = new QLineEdit(panel);
    // The text can come only from chooseSubject, so the filter holds either a picked subject or
    // nothing.
    edtSubject->setReadOnly(true);
    edtSubject->setMinimumWidth(120);
    OpenPickerOnRequest(edtSubject, [this] { chooseSubject(); });
    btnSubject = new QPushButton(QStringLiteral("…"), panel);
    btnSubject->setFixedWidth(28);
    btnSubject->setToolTip(QStringLiteral("选择对方科目"));
    btnQuery = new QPushButton(QStringLiteral("查询(&Q)"), panel);
    btnQuery->setDefault(true);
    btnQuery->setAutoDefault(true);
    btnAdvanced = new QPushButton(QStringLiteral("高级查询"), panel);
    edtQuick = new QLineEdit(panel);
    edtQuick->setObjectName(QStringLiteral("edtQuick"));
    edtQuick->setPlaceholderText(QStringLiteral("筛选摘要、对方单位或金额"));
    edtQuick->setClearButtonEnabled(true);
    edtQuick->setMinimumWidth(170);
    chkOldestFirst = new QCheckBox(QStringLiteral("按日期顺序(&O)"), panel);
    chkOldestFirst->setToolTip(QStringLiteral("从早到晚列出凭证，选中一个账户时第一行为期初余额"));
    // The stored order is restored before toggled is connected. Otherwise restoring it would start
    // a search while the account tree does not exist yet.
    chkOldestFirst->setChecked(QSettings().value(orderSettingKey(kind_), false).toBool());
    // The list follows the typing after a short pause, not every key.
    auto *quickPause = new QTimer(this);
    quickPause->setSingleShot(true);
    quickPause->setInterval(300);
    // Starting a running QTimer restarts it, so each change pushes the search back. With keys at
    // 0, 200 and 400 ms there is one search, at 700 ms. qOverload<> picks the start() that takes
    // no interval.
    connect(edtQuick, &QLineEdit::textChanged, quickPause, qOverload<>(&QTimer::start));
    connect(quickPause, &QTimer::timeout, this, [this] { runSearch(grid()->currentKey()); });
    // The order is part of the query and not a sort of the loaded rows, so the list is fetched
    // again; the current voucher stays selected if the new list has it.
    connect(chkOldestFirst, &QCheckBox::toggled, this, [this](bool on) {
        QSettings().setValue(orderSettingKey(kind_), on);
        runSearch(grid()->currentKey());
    });
    connect(btnSubject, &QPushButton::clicked, this, &JournalWindowBase::chooseSubject);
    connect(btnQuery, &QPushButton::clicked, this, &JournalWindowBase::BtnQueryClick);
    connect(btnAdvanced, &QPushButton::clicked, this, &JournalWindowBase::BtnAdvancedClick);

    h->addWidget(new QLabel(QStringLiteral("查询日期："), panel));
    h->addWidget(dtFrom);
    h->addWidget(new QLabel(QStringLiteral("至"), panel));
    h->addWidget(dtTo);
    h->addSpacing(10);
    h->addWidget(new QLabel(QStringLiteral("凭证字："), panel));
    h->addWidget(cbWord);
    h->addSpacing(10);
    h->addWidget(new QLabel(QStringLiteral("对方科目："), panel));
    h->addWidget(edtSubject);
    h->addWidget(btnSubject);
    h->addSpacing(10);
    h->addWidget(btnQuery);
    h->addWidget(btnAdvanced);
    h->addSpacing(10);
    h->addWidget(edtQuick);
    h->addWidget(chkOldestFirst);
    h->addSpacing(20);
    // The legend draws its icons with the same function as the grid, so the two cannot drift
    // apart.
    for (const auto &[state, text] : {std::pair{"1", "未审核"}, std::pair{"2", "已审核"}}) {
        auto *icon = new QLabel(panel);
        icon->setPixmap(stateIcon(QString::fromLatin1(state)).pixmap(16, 16));
        h->addWidget(icon);
        h->addWidget(new QLabel(QString::fromUtf8(text), panel));
    }
    h->addStretch(1);
    // static_cast checks nothing here: this relies on the base class laying itself out with a
    // QVBoxLayout. buildPanes relies on the same.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, panel);
}

void JournalWindowBase::buildPanes()
{
    auto *box = static_cast<QVBoxLayout *>(layout());
    // This only takes the grid out of the layout; the widget lives on as a child of the window
    // until split->addWidget gives it a new parent.
    box->removeWidget(grid());
    auto *split = new QSplitter(Qt::Horizontal, this);

    auto *left = new QSplitter(Qt::Vertical, split);
    tvAccount = new QTreeWidget(left);
    tvAccount->setObjectName(QStringLiteral("tvAccount"));
    tvAccount->setHeaderHidden(true);
    auto *props = new QWidget(left);
    auto *pv = new QVBoxLayout(props);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->setSpacing(2);
    auto *caption = new QLabel(QStringLiteral(" 点击上面的账户可显示详细属性"), props);
    caption->setStyleSheet(QStringLiteral("background-color: #dfe6f0; padding: 3px;"));
    lstProperty = new QTableWidget(0, 2, props);
    lstProperty->setHorizontalHeaderLabels({QStringLiteral("属性"), QStringLiteral("值")});
    lstProperty->verticalHeader()->hide();
    lstProperty->horizontalHeader()->setStretchLastSection(true);
    lstProperty->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstProperty->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstProperty->setColumnWidth(0, 90);
    pv->addWidget(caption);
    pv->addWidget(lstProperty, 1);
    // Extra height is shared 3 to 2 between the tree and the property table.
    left->setStretchFactor(0, 3);
    left->setStretchFactor(1, 2);

    split->addWidget(left);
    split->addWidget(grid());
    // With stretch 0 on the left and 1 on the right, a wider window gives its extra width to the
    // grid while the tree keeps its own.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 900});
    box->insertWidget(2, split, 1);

    // The context menu of the grid.
    pmGrid = new QMenu(this);
    // The menu entries call the same slots as the tool bar, so every check and question in those
    // slots applies to both.
    pmGrid->addAction(QStringLiteral("增加凭证"), this, &JournalWindowBase::BtnAddClick);
    pmGrid->addAction(QStringLiteral("修改凭证"), this, &JournalWindowBase::BtnEditClick);
    pmGrid->addAction(QStringLiteral("删除凭证"), this, &JournalWindowBase::BtnDelClick);
    pmGrid->addAction(QStringLiteral("查看凭证"), this, &JournalWindowBase::BtnViewClick);
    // Kept as a member because the constructor hides it from operators who may not see the change
    // log.
    actHistory = pmGrid->addAction(QStringLiteral("修改记录"), this, &JournalWindowBase::BtnHistoryClick);
    pmGrid->addSeparator();
    pmGrid->addAction(QStringLiteral("审核凭证"), this, &JournalWindowBase::auditCurrent);
    pmGrid->addAction(QStringLiteral("红字冲销"), this, &JournalWindowBase::BtnReverseClick);
    pmGrid->addSeparator();
    pmGrid->addAction(QStringLiteral("查看账簿"), this, &JournalWindowBase::BtnBookClick);
    QTableView *view = grid()->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates. Mapping it through the view
    // instead would shift the menu by the size of the headers.
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &pos) { pmGrid->popup(view->viewport()->mapToGlobal(pos)); });
    if (kind_.bank) {
        // The bank journal keeps the selected row highlighted without focus.
        QPalette pal = view->palette();
        for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
            pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
        view->setPalette(pal);
    }
}

// The first argument of a column is the model's field name, and the row commands read the same
// names through rowText. Renaming a field here means changing those reads and the query too.
void JournalWindowBase::buildColumns()
{
    ListColumn state = ListColumn::of(ColumnKind::Icon, QStringLiteral("state"), QString(), 26, Qt::AlignHCenter);
    // One icon for each state value the column knows; iconTips below uses the same three keys.
    for (const char *s : {"0", "1", "2"})
        state.icons.insert(QString::fromLatin1(s), stateIcon(QString::fromLatin1(s)));
    state.iconTips = {{QStringLiteral("0"), QStringLiteral("未保存")},
                      {QStringLiteral("1"), QStringLiteral("未审核")},
                      {QStringLiteral("2"), QStringLiteral("已审核")}};
    ListColumn bankName = ListColumn::text(QStringLiteral("bank_name"), QStringLiteral("账户名称"), 110);
    bankName.footerText = QStringLiteral("合计：");
    const Qt::Alignment centre = Qt::AlignHCenter;
    QList<ListColumn> cols{ListColumn::recNo(45),
                           state,
                           bankName,
                           ListColumn::text(QStringLiteral("voucher_word"), QStringLiteral("凭证字"), 50, centre),
                           ListColumn::text(QStringLiteral("voucher_no"), QStringLiteral("凭证号"), 50, centre),
                           ListColumn::text(QStringLiteral("summary"), QStringLiteral("摘要"), 160),
                           ListColumn::of(ColumnKind::Date, QStringLiteral("inout_date"), QStringLiteral("发生日期"), 85, centre),
                           ListColumn::text(QStringLiteral("io_type"), QStringLiteral("方向"), 40, centre),
                           ListColumn::money(QStringLiteral("in_money"), QStringLiteral("借方金额"), 105),
                           ListColumn::money(QStringLiteral("out_money"), QStringLiteral("贷方金额"), 105),
                           ListColumn::money(QStringLiteral("end_money"), QStringLiteral("余额"), 110, false)};
    // Settlement type and number exist only in the bank journal and are appended here so that they
    // stand right after the balance.
    if (kind_.bank)
        cols << ListColumn::text(QStringLiteral("pay_type"), QStringLiteral("结算方式"), 80)
             << ListColumn::text(QStringLiteral("invoice_no"), QStringLiteral("结算号"), 90);
    cols << ListColumn::text(QStringLiteral("dept_name"), QStringLiteral("部门"), 80)
         << ListColumn::text(QStringLiteral("bill_no"), QStringLiteral("流水号"), 130, centre)
         << ListColumn::text(QStringLiteral("charge_type"), QStringLiteral("对方科目"), 100)
         << ListColumn::text(QStringLiteral("client_name"), QStringLiteral("对方单位"), 130)
         << ListColumn::text(QStringLiteral("project"), QStringLiteral("核算项目"), 80)
         << ListColumn::text(QStringLiteral("busiuser_name"), QStringLiteral("经手人"), 60, centre)
         << ListColumn::text(QStringLiteral("handleuser_name"), QStringLiteral("制单人"), 60, centre)
         << ListColumn::of(ColumnKind::Date, QStringLiteral("handledate"), QStringLiteral("制单日期"), 85,
                           kind_.bank ? centre : Qt::AlignLeft)
         << ListColumn::text(QStringLiteral("note"), QStringLiteral("备注"), 160);

    // A red reversal (a negative amount) is drawn in red; a 贷 balance is a
    // negative one, which the grid draws red by itself.
    model()->setRowStyler([](const ListModel &m, int row) -> std::optional<RowStyle> {
        if (Money::fromDb(m.value(row, QStringLiteral("in_money"))).isNegative()
            || Money::fromDb(m.value(row, QStringLiteral("out_money"))).isNegative())
            return RowStyle{QColor(Qt::red), QColor()};
        return std::nullopt;
    });
    // The columns only; the first search fills the list.
    setList(cols, ListQuery(), kind_.formName());
}

// Leaving the picker without a subject clears the field. As it cannot be edited by hand, this is
// how the filter is lifted. No search is started here; the new value counts from the next one.
void JournalWindowBase::chooseSubject()
{
    QString subject;
    if (pickSubject && pickSubject(this, subject))
        edtSubject->setText(subject);
    else
        edtSubject->clear();
}

// Callers take an empty accountId to mean that no single account is chosen: refresh then fetches
// no opening balance and BtnBookClick leaves the book where it is.
AccountNode JournalWindowBase::currentNode() const
{
    return AccountNodeOf(tvAccount->currentItem());
}

// Changing the current item signals nodeChanged, so this also sets the dates, the properties and
// the list. Selecting the item that is already current signals nothing and starts no search.
void JournalWindowBase::selectNode(QTreeWidgetItem *item)
{
    if (item)
        tvAccount->setCurrentItem(item);
}

void JournalWindowBase::nodeChanged(QTreeWidgetItem *item)
{
    // The signal comes with a null item when the tree loses its current item.
    if (!item)
        return;
    const AccountNode node = AccountNodeOf(item);
    // A node that carries a range overwrites both date fields; one without leaves the dates the
    // user has chosen.
    if (node.range) {
        // Keeps the date fields quiet while only one of the two has been moved; the search below
        // runs once, with both set.
        const QSignalBlocker a(dtFrom), b(dtTo);
        dtFrom->setDate(node.range->start);
        dtTo->setDate(node.range->end);
    }
    showProperties(node);
    runSearch(grid()->currentKey());
}

// The root lists one row per account with its opening amount. Every other node shows the details
// of the account it belongs to, found by accountId. The values come from accounts_, loaded along
// with the tree in the constructor, and not from the database.
void JournalWindowBase::showProperties(const AccountNode &node)
{
    QList<std::pair<QString, QString>> rows;
    if (node.level == AccountNode::Level::Root) {
        for (const AccountYears &a : accounts_)
            rows.append({a.account.bankName, QStringLiteral("期初金额:") + a.account.beginMoney.toGroupedString()});
    } else {
        for (const AccountYears &y : accounts_) {
            const FundAccount &a = y.account;
            if (a.id != node.accountId)
                continue;
            // Missing values show as blanks: an invalid date, or an account year of 0, which means
            // there is no period to name.
            const QString begin = a.beginDate.isValid() ? dayText(a.beginDate) : QString();
            const QString last = a.lastDate.isValid() ? dayText(a.lastDate.date()) : QString();
            const QString period = a.accountYear > 0 ? QStringLiteral("%1年%2月").arg(a.accountYear).arg(a.accountMonth) : QString();
            const QString state = a.isEnabled() ? QStringLiteral("有效") : QStringLiteral("已停用");
            rows.append({QStringLiteral("账户名称"), a.bankName});
            rows.append({QStringLiteral("启用日期"), begin});
            if (kind_.bank) {
                rows.append({QStringLiteral("开户银行"), a.openingBank});
                rows.append({QStringLiteral("开户名"), a.accountName});
                rows.append({QStringLiteral("银行帐号"), a.bankNo});
            }
            rows.append({QStringLiteral("期初余额"), a.beginMoney.toGroupedString()});
            rows.append({QStringLiteral("币种"), a.currencyName});
            if (!kind_.bank)
                rows.append({QStringLiteral("核算单位"), a.accountName});
            rows.append({QStringLiteral("当前账期"), period});
            rows.append({QStringLiteral("上次结账日期"), last});
            rows.append({QStringLiteral("启用状态"), state});
        }
    }
    // Nothing needs clearing first: setRowCount deletes surplus rows, and setItem takes ownership
    // of the new item and deletes the one it replaces.
    lstProperty->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        lstProperty->setItem(i, 0, new QTableWidgetItem(rows[i].first));
        lstProperty->setItem(i, 1, new QTableWidgetItem(rows[i].second));
    }
}

// All list loading ends here. On a database error it stops after the message, so neither the
// selection nor the status text is touched.
void JournalWindowBase::applyQuery(const ListQuery &query, const QString &locateId)
{
    try {
        model()->setQuery(query);
    } catch (const DbError &e) {
        QMessageBox::critical(this, kTitle, e.message());
        return;
    }
    locate(locateId);
    // A pinned order means that the query puts an opening balance row into the list. It is no
    // voucher, so 11 rows are reported as 10.
    const bool opening = !query.pinnedOrder.isEmpty();
    setStatusText(QStringLiteral("共 %1 笔凭证").arg(model()->rowCount() - (opening ? 1 : 0)));
}

void JournalWindowBase::locate(const QString &id)
{
    // Without a row to keep: the newest voucher, at the top or the bottom.
    const int rows = model()->rowCount();
    // selectKey tells whether the id was found. If not, ten rows in oldest-first order select row
    // 9, and otherwise row 0. An empty list selects nothing.
    if (!grid()->selectKey(id) && rows > 0)
        grid()->selectKey(model()->keyAt(chkOldestFirst->isChecked() ? rows - 1 : 0));
}

// Gives -1 both when no row is current and when the current row has no key, as the opening balance
// row does. Commands that need a voucher just return on it.
int JournalWindowBase::voucherRow() const
{
    const int row = grid()->currentRow();
    return row >= 0 && !model()->keyAt(row).isEmpty() ? row : -1;
}

// Takes a fresh snapshot of all filters and the selected account. Calling it always leaves an
// advanced query, whereas refresh repeats the search in force without looking at the widgets.
void JournalWindowBase::runSearch(const QString &locateId)
{
    JournalSearch s;
    s.isBank = kind_.isBank();
    s.from = dtFrom->date();
    s.to = dtTo->date();
    s.voucherWord = cbWord->currentText();
    s.subject = edtSubject->text();
    s.accountId = currentNode().accountId;
    s.quickText = edtQuick->text();
    // The one field serves for text and amounts: what was typed is passed on as text and also
    // tried as a number.
    s.quickAmount = Money::parse(MoneyValidator::normalised(s.quickText));
    s.oldestFirst = chkOldestFirst->isChecked();
    // From here printParams names the dates of the filter bar again and no longer an advanced
    // range.
    advancedRange_.reset();
    // Has to be set before refresh, which would otherwise repeat the model's query.
    search_ = s;
    refresh(locateId);
}

void JournalWindowBase::refresh(const QString &locateId)
{
    // Without a snapshot there are no filters to rebuild from, so the query the model already
    // holds is run again.
    if (!search_) { // "高级查询": its statement again
        applyQuery(model()->query(), locateId);
        return;
    }
    // A voucher saved before the range moves the opening balance.
    JournalSearch s = *search_;
    // An opening balance makes sense only for one account read from early to late. It is fetched
    // on every refresh and put into the copy, so search_ never carries an outdated one.
    if (s.oldestFirst && !s.accountId.isEmpty()) {
        try {
            // The cut is the start of the first day, the same day from which the search lists
            // vouchers.
            s.opening = BalanceBefore(database(), Ledger::Vouchers, s.accountId, s.from.startOfDay());
        } catch (const DbError &e) {
            QMessageBox::critical(this, kTitle, e.message());
            return;
        }
    }
    applyQuery(JournalListQuery(s), locateId);
}

void JournalWindowBase::BtnQueryClick()
{
    runSearch(grid()->currentKey());
}

// An empty result means the condition dialog was left without a condition; the list and its
// filters then stay as they were.
void JournalWindowBase::BtnAdvancedClick()
{
    if (!askCondition)
        return;
    DateRange range;
    const std::optional<SqlCondition> condition = askCondition(this, &range);
    if (condition)
        searchWith(*condition, range);
}

void JournalWindowBase::searchWith(const SqlCondition &condition, const DateRange &range)
{
    // Read before the new query is loaded, since loading it can change the current row.
    const QString key = grid()->currentKey();
    // An empty search_ marks the advanced mode, so that a later refresh, say after an audit, does
    // not fall back to the filter bar.
    search_.reset();
    applyQuery(JournalListQuery(kind_.isBank(), condition, chkOldestFirst->isChecked()), key);
    // Remembered for the printed heading, because the date fields say nothing about this list.
    advancedRange_ = range;
}

// Reads the model's value as text, so comparing a state with "2" works whether the database
// delivers a number or a string.
QString JournalWindowBase::rowText(int row, const char *field) const
{
    return model()->value(row, QString::fromLatin1(field)).toString();
}

// The id is that of the voucher just written; an empty one means the voucher window was closed
// without saving.
void JournalWindowBase::afterSave(const QString &id)
{
    if (id.isEmpty())
        return;
    // A voucher dated beyond the years shown gets its year in the tree.
    try {
        // A failed load is passed over silently: the voucher is already stored, and only its year
        // in the tree would be lacking.
        if (const std::optional<Voucher> v = VoucherService(database()).load(id); v && v->inoutDate.isValid())
            EnsureYearNode(tvAccount, v->bankId, v->inoutDate.date().year());
    } catch (const DbError &) {
    }
}

// The new voucher starts with the account selected in the tree, if there is one. The list is read
// again even when nothing was saved, and then keeps the current row.
void JournalWindowBase::BtnAddClick()
{
    VoucherWindowParams p;
    p.AccountKind = kind_.isBank();
    p.PresetAccountId = currentNode().accountId;
    const QString id = openVoucher(this, database(), p, nullptr, nullptr);
    afterSave(id);
    refresh(id.isEmpty() ? grid()->currentKey() : id);
}

// Checks twice: first the state shown in the grid, which costs no query, then the voucher as
// stored now. Only if both allow it does the window open.
void JournalWindowBase::BtnEditClick()
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    if (rowText(grid()->currentRow(), "state") == u"2") {
        QMessageBox::warning(this, kTitle, QStringLiteral("当前凭证已经审核，无法进行修改！"));
        return;
    }
    // The row may be stale: another workstation may have audited or ticked it.
    std::optional<Voucher> stored;
    try {
        stored = VoucherService(database()).load(id);
    } catch (const DbError &e) {
        QMessageBox::critical(this, kTitle, e.message());
        return;
    }
    if (!stored) {
        Notice(QStringLiteral("凭证不存在，可能已被删除！"), 1);
        // The row's voucher is gone, so no id is passed and locate falls back to the newest one.
        refresh(QString());
        return;
    }
    if (const QString refusal = VoucherService::EditRefusal(*stored); !refusal.isEmpty()) {
        QMessageBox::warning(this, kTitle, refusal);
        // Reading the list again replaces the outdated row, so that the user sees the state behind
        // the refusal.
        refresh(id);
        return;
    }
    VoucherWindowParams p;
    p.VoucherId = id;
    p.EditExisting = QStringLiteral("1");
    p.AccountKind = kind_.isBank();
    openVoucher(this, database(), p, nullptr, nullptr);
    // Needed after an edit as well, because the date may have been moved into a year the tree does
    // not show.
    afterSave(id);
    refresh(id);
}

void JournalWindowBase::BtnViewClick()
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    // Only viewing passes this window itself as the last two arguments; adding, editing and
    // reversing pass null for both. Nothing is changed by viewing, so no refresh follows.
    openVoucher(this, database(), ViewVoucherParams(id, kind_.isBank(), kind_.callerList()), this, this);
}

// The next row to select is worked out before the removal, while the row numbers still fit the
// list. With five rows and row 4 current there is no row 5, so row 3 is taken; with a single row
// the key stays empty and locate chooses.
void JournalWindowBase::BtnDelClick()
{
    const int row = voucherRow();
    if (row < 0)
        return;
    const QString id = model()->keyAt(row);
    if (rowText(row, "state") == u"2") {
        QMessageBox::warning(this, kTitle, QStringLiteral("此凭证已经审核，无法进行删除操作！如有确有错误可进行红字冲销！"));
        return;
    }
    const QString ask = QStringLiteral("您真的要删除凭证字号为：%1-%2 的凭证吗？（此操作会同时删除相应的\n\n应收应付结算，不可回退，请慎重操作！）")
                            .arg(rowText(row, "voucher_word"), rowText(row, "voucher_no"));
    if (QMessageBox::warning(this, QStringLiteral("删除凭证？"), ask, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // The row after it (older) becomes current, or the one before at the end.
    const QString next = row + 1 < model()->rowCount() ? model()->keyAt(row + 1) : row > 0 ? model()->keyAt(row - 1) : QString();
    QString refusal;
    try {
        // There are two ways to fail: a rule against deletion comes back as text, a database error
        // as an exception. Empty text means the voucher was deleted.
        refusal = VoucherService(database()).remove(id);
    } catch (const DbError &e) {
        QMessageBox::critical(this, kTitle, e.message());
        return;
    }
    if (!refusal.isEmpty())
        QMessageBox::warning(this, kTitle, refusal);
    // After a refusal the same voucher stays selected, with its row read again.
    refresh(refusal.isEmpty() ? next : id);
}

// Asks with the full details of the row before auditing, and the preselected button is No, because
// an audited voucher can no longer be edited or deleted.
void JournalWindowBase::auditCurrent()
{
    const int row = voucherRow();
    if (row < 0)
        return;
    const QString id = model()->keyAt(row);
    if (rowText(row, "state") == u"2") {
        QMessageBox::warning(this, kTitle, QStringLiteral("当前凭证已经审核，不需要重复审核！"));
        return;
    }
    const QString billNo = rowText(row, "bill_no");
    const QDateTime when = Database::toDateTime(model()->value(row, QStringLiteral("inout_date")));
    // The nine values go into one arg call, which replaces all places in a single pass. With
    // chained calls, a summary containing "%7" would be taken for a placeholder.
    const QString detail =
        QStringLiteral("流 水 号：%1\n\n帐号名称：%2\n\n发生日期：%3\n\n凭证字号：%4-%5\n\n摘    要：%6\n\n"
                       "借方金额：%7    贷方金额：%8\n\n余    额：%9\n\n")
            .arg(billNo, rowText(row, "bank_name"), Database::toDbText(when), rowText(row, "voucher_word"),
                 rowText(row, "voucher_no"), rowText(row, "summary"), moneyText(model()->value(row, QStringLiteral("in_money"))),
                 moneyText(model()->value(row, QStringLiteral("out_money"))),
                 moneyText(model()->value(row, QStringLiteral("end_money"))));
    // Again one call for both values, so percent signs inside the detail text are left alone.
    const QString ask = QStringLiteral("请确认是否要对流水号为：%1 的凭证进行审核吗？\n\n%2（审核后，将不允许进行修改和删除操作，请慎重操作！）")
                            .arg(billNo, detail);
    if (QMessageBox::warning(this, QStringLiteral("审核凭证？"), ask, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    try {
        VoucherService(database()).audit(id);
    } catch (const DbError &e) {
        QMessageBox::critical(this, kTitle, e.message());
        return;
    }
    refresh(id);
}

// Audits one account over a span of days, where "to" is the day after the last one. The account is
// that of the current row, not the tree's, and the filter bar plays no part, so vouchers outside
// the list can be included. The two labels serve the message for nothing to do and the question.
void JournalWindowBase::auditRange(const QDate &from, const QDate &to, const QString &label, const QString &askLabel)
{
    const int row = voucherRow();
    if (row < 0)
        return;
    const QString id = model()->keyAt(row);
    // bank_id has no column in the grid; it is read from the model's row.
    const QString account = rowText(row, "bank_id");
    const QString name = rowText(row, "bank_name");
    VoucherService s(database());
    try {
        // Counted first, so that the question can name the number and an empty span ends without
        // asking.
        const int count = s.countUnaudited(account, from.startOfDay(), to.startOfDay());
        if (count < 1) {
            QMessageBox::information(this, kTitle, QStringLiteral("账户：%1  %2没有需要审核的凭证记录！").arg(name, label));
            return;
        }
        if (QMessageBox::warning(this, kTitle,
                                 QStringLiteral("账户：%1  %2有%3个凭证未审核，是否进行审核？（审核后，将不允许进行修改和删除操作）")
                                     .arg(name, askLabel)
                                     .arg(count),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
            return;
        s.auditRange(account, from.startOfDay(), to.startOfDay());
    } catch (const DbError &e) {
        QMessageBox::critical(this, kTitle, e.message());
        return;
    }
    refresh(id);
}

// Passes the current row's day and the next one as the span. The question's label gets a comma
// that the other message does without.
void JournalWindowBase::auditDay()
{
    const int row = voucherRow();
    if (row < 0)
        return;
    const QDate day = Database::toDate(model()->value(row, QStringLiteral("inout_date")));
    const QString label = QStringLiteral("日期：%1").arg(dayText(day));
    auditRange(day, day.addDays(1), label, label + QStringLiteral("，"));
}

void JournalWindowBase::auditMonth()
{
    const int row = voucherRow();
    if (row < 0)
        return;
    const QDate day = Database::toDate(model()->value(row, QStringLiteral("inout_date")));
    // The span runs from the first of the month to the first of the next, whatever the month's
    // length; for December, addMonths(1) gives the 1st of January of the next year.
    const QDate first(day.year(), day.month(), 1);
    const QString label = QStringLiteral("%1年%2月").arg(day.year()).arg(day.month());
    auditRange(first, first.addMonths(1), label, label);
}

// Reverses by way of a new voucher: the voucher window opens with the preset values, and its
// result is handled like any newly added voucher.
void JournalWindowBase::BtnReverseClick()
{
    const int row = voucherRow();
    if (row < 0)
        return;
    const QString id = model()->keyAt(row);
    if (QMessageBox::information(this, QStringLiteral("冲销凭证？"),
                                 QStringLiteral("您是否要将红字冲销当前凭证？（点击确定按钮，系统会弹出日记账凭单录入界面并预置数据）"),
                                 QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    std::optional<Voucher> v;
    try {
        // The stored voucher is the basis for the reversal and not the grid row, which may be
        // outdated.
        v = VoucherService(database()).load(id);
    } catch (const DbError &e) {
        QMessageBox::critical(this, kTitle, e.message());
        return;
    }
    if (!v) {
        Notice(QStringLiteral("凭证不存在，可能已被删除！"), 1);
        refresh(QString());
        return;
    }
    // The names of the department and the handler are taken from the grid row, the rest from the
    // loaded voucher.
    const VoucherWindowParams p =
        ReversalPreset(*v, kind_.bank, rowText(row, "dept_name"), rowText(row, "busiuser_name"));
    const QString saved = openVoucher(this, database(), p, nullptr, nullptr);
    // Nothing was saved, so the list is still right and is not read again.
    if (saved.isEmpty())
        return;
    afterSave(saved);
    refresh(saved);
}

void JournalWindowBase::BtnHistoryClick()
{
    const int row = voucherRow();
    // The action's visibility doubles as the record of the operator's right, so the history stays
    // closed however this slot is called.
    if (row < 0 || !tbHistory->isVisible())
        return;
    openHistory(this, database(), model()->keyAt(row));
}

// With a file name given, no path is asked for, and ShowXlsxExport is told so by its last
// argument. A cancelled path dialog ends the export.
void JournalWindowBase::BtnExportClick(const QString &file)
{
    const QString path = file.isEmpty() ? AskXlsxPath(this, QStringLiteral("导出为Excel文件"), kind_.caption() + QStringLiteral(".xlsx")) : file;
    if (path.isEmpty())
        return;
    // If exportTo returns no value, the export ends without any message.
    if (const std::optional<QString> error = exportTo(path))
        ShowXlsxExport(this, path, *error, kTitle, file.isEmpty());
}

void JournalWindowBase::BtnBookClick()
{
    QWidget *w = openBook ? openBook() : nullptr;
    // The cast gives null both when no window was opened and when it is of another type; there is
    // then nothing to position.
    auto *book = qobject_cast<BookWindowBase *>(w);
    if (!book)
        return;
    // The book opens where the journal stands: its account, year or month.
    const AccountNode node = currentNode();
    // With no single account selected, the book keeps the account it opened with. The range is
    // passed as the node has it, so it may be empty.
    if (!node.accountId.isEmpty())
        book->showAccount(node.accountId, node.range);
}

// The heading values for printing and for the template manager, which therefore always agree.
PrintTable JournalWindowBase::printParams() const
{
    QDate from = dtFrom->date(), to = dtTo->date();
    if (advancedRange_ && advancedRange_->start.isValid()) {
        // The list came from "高级查询": its title names that range.
        from = advancedRange_->start;
        // The end of an advanced range is the day after its last one, so an end on the 1st is
        // printed as the last day of the month before. A range without a valid start leaves the
        // dates of the filter bar in place.
        to = advancedRange_->end.addDays(-1);
    }
    PrintTable t;
    t.single = true;
    t.set(QStringLiteral("beginDate"), Database::toDbText(from));
    t.set(QStringLiteral("endDate"), Database::toDbText(to));
    t.set(QStringLiteral("sParam1"), cbWord->currentText());
    t.set(QStringLiteral("sParam2"), edtSubject->text());
    t.set(QStringLiteral("sParam3"), QString());
    return t;
}

void JournalWindowBase::print(const QString &mode)
{
    // Prints the list as it is loaded now and runs no query of its own.
    PrintByTemplate(database(), kind_.formName(), PrintTable::fromList(*model()), mode, printParams(), this);
}

void JournalWindowBase::BtnTemplatesClick()
{
    ManageTemplates(database(), kind_.formName(), kind_.templateName(), printParams(), PrintTable::fromList(*model()), this);
}

// Moves the grid's current row by step and returns the key of the voucher reached. In oldest-first
// order with the opening balance in row 0, a step of -1 from row 1 lands on an empty key; the step
// back returns to row 1 and gives its id again.
QString JournalWindowBase::walk(int step)
{
    const QString id = grid()->moveCurrentRow(step);
    // The opening row is no voucher: back to the one the walk came from.
    return id.isEmpty() ? grid()->moveCurrentRow(-step) : id;
}

// Previous means the row above, so in newest-first order this leads to the later voucher.
QString JournalWindowBase::previousVoucherId()
{
    return walk(-1);
}

QString JournalWindowBase::nextVoucherId()
{
    return walk(1);
}
