/*
 * Shows one bank account's journal above the bank's statement and ticks rows off by hand or
 * automatically. Buttons, context menus and row activation go through tick or untick to setTicked,
 * which checks the row, asks, writes through ReconcileService and reloads that side. The filters
 * are read from their widgets at each reload, so a changed filter shows only with the next one.
 * The automatic match resets the filters to its own range and reloads both sides. After either
 * kind of change the status bar is computed anew by the service, not counted from the rows on
 * screen.
 */
#include "ReconcileWindow.h"

#include "AutoReconcileDialog.h"
#include "ReconcileGrids.h"
#include "data/FormNames.h"
#include "data/Session.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/Notice.h"
#include "funds/AccountService.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
using Side = ReconcileService::Side;
const QString kTitle = QStringLiteral("提示信息");

// Only the text "1" counts as ticked; any other value, an empty one included, is shown in blue.
// The colours match the green and blue legend in the filter panel.
std::optional<RowStyle> tickColours(const ListModel &m, int row)
{
    const bool ticked = m.value(row, QStringLiteral("check_state")).toString() == u"1";
    return RowStyle{ticked ? QColor(0, 128, 0) : QColor(Qt::blue), QColor()};
}

// Both grids share this list so that their columns read alike. The voucher number exists only for
// the journal and is slotted in right after the date.
QList<ListColumn> columnsOf(Side side, const QStyle *style)
{
    QList<ListColumn> c{ListColumn::recNo(), TickColumn(style),
                        ListColumn::of(ColumnKind::Date, QStringLiteral("inout_date"), QStringLiteral("发生日期"), 90,
                                       Qt::AlignHCenter)};
    if (side == Side::Journal)
        c << ListColumn::text(QStringLiteral("voucher_wordno"), QStringLiteral("凭证字号"), 80, Qt::AlignHCenter);
    c << ListColumn::money(QStringLiteral("in_money"), QStringLiteral("借方金额"))
      << ListColumn::money(QStringLiteral("out_money"), QStringLiteral("贷方金额"))
      << ListColumn::money(QStringLiteral("end_money"), QStringLiteral("余额"), 100, false)
      << ListColumn::text(QStringLiteral("pay_type"), QStringLiteral("结算方式"), 80)
      << ListColumn::text(QStringLiteral("invoice_no"), QStringLiteral("结算号"), 90)
      << ListColumn::text(QStringLiteral("summary"), QStringLiteral("摘要"), 150)
      << ListColumn::of(ColumnKind::Date, QStringLiteral("check_date"), QStringLiteral("勾对日期"), 90, Qt::AlignHCenter)
      << ListColumn::text(QStringLiteral("check_user"), QStringLiteral("勾对人"), 70, Qt::AlignHCenter);
    return c;
}

// What ticking or unticking a row says: the refusal when the row already is
// so, and the question around the row's details.
struct TickWords {
    QString alreadySo;
    QString title;
    // Ends in a blank line because details() is appended directly to it, and warning directly
    // after that; details() ends in a blank line too.
    QString question;
    QString warning;
};

TickWords tickWords(Side side, bool ticking)
{
    const bool journal = side == Side::Journal;
    if (ticking)
        return {journal ? QStringLiteral("当前凭证已经勾对！") : QStringLiteral("当前对账单已经勾对！"),
                journal ? QStringLiteral("勾对凭证？") : QStringLiteral("勾对对账单？"),
                journal ? QStringLiteral("请确认是否要对此凭证进行勾对吗？\n\n") : QStringLiteral("请确认是否要对此对账单进行勾对吗？\n\n"),
                QStringLiteral("（勾兑后，将不允许进行修改和删除操作，请慎重操作！）")};
    return {QStringLiteral("当前凭证未勾对，不需要取消勾对！"),
            journal ? QStringLiteral("取消勾对凭证？") : QStringLiteral("取消勾对对账单？"),
            journal ? QStringLiteral("请确认是否要取消对此凭证的勾对吗？？\n\n") : QStringLiteral("请确认是否要取消对此对账单的勾对吗？？\n\n"),
            journal ? QStringLiteral("（取消勾对后，将可以再次进行修改和删除操作！）") : QStringLiteral("取消勾对后，将可以再次进行修改和删除操作！")};
}

// A caption above a grid with its three commands.
QWidget *gridHeader(const QString &caption, QPushButton *tick, QPushButton *untick, QPushButton *view, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(4, 2, 4, 2);
    auto *label = new QLabel(caption, w);
    label->setStyleSheet(QStringLiteral("font-weight: bold;"));
    h->addWidget(label);
    h->addStretch(1);
    h->addWidget(tick);
    h->addWidget(untick);
    h->addWidget(view);
    return w;
}
} // namespace

// The order of the steps matters: accountId() and the queries read cbBank and dtFrom, so the
// filter panel has to be built before the first load near the end. The journal reuses the base
// class's grid and model, while the statement gets a model and grid of its own, both owned by the
// window.
ReconcileWindow::ReconcileWindow(Database &db, QWidget *parent)
    : ListWindowBase(db, parent), statementModel_(new ListModel(db, this)), statementGrid_(new ListGrid(this))
{
    setWindowTitle(QStringLiteral("银行对账"));
    runSettings = [](AutoReconcileDialog &dlg) { return dlg.exec(); };
    runLineDialog = [](StatementLineEditor &dlg) { return dlg.exec(); };
    openVoucher = [this](const QString &id) {
        OpenVoucherWindow(this, database(), ViewVoucherParams(id, QStringLiteral("1")), this, this);
    };

    for (QAction *a : {tbAdd, tbEdit, tbDel, tbSave, tbView, tbPrint, tbExport})
        a->setVisible(false);
    tbAutoCheck = new QAction(QStringLiteral("自动对账(&A)"), this);
    tbAutoCheck->setToolTip(QStringLiteral("按设置的条件自动勾对银行日记账和银行对账单"));
    toolBar()->insertAction(tbQuery, tbAutoCheck);
    tbClose->setText(QStringLiteral("关闭(&C)"));
    connect(tbAutoCheck, &QAction::triggered, this, &ReconcileWindow::BtnAutoCheckClick);
    connect(tbQuery, &QAction::triggered, this, &ReconcileWindow::BtnQueryClick);

    // Filters.
    auto *panel = new QWidget(this);
    cbBank = new QComboBox(panel);
    // If the accounts cannot be read, the window still opens with an empty box. accountId() is
    // then empty and the automatic match refuses to start.
    try {
        for (const FundAccount &a : AccountService(database()).list(AccountService::Filter::Bank))
            cbBank->addItem(a.bankName, a.id);
    } catch (const DbError &e) {
        QMessageBox::critical(this, kTitle, e.message());
    }
    cbBank->setMinimumWidth(140);
    // One month back from the server's date. addMonths falls back to the last valid day, so
    // 2024-03-31 gives 2024-02-29.
    dtFrom = new QDateEdit(database().ServerNow().date().addMonths(-1), panel);
    dtFrom->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtFrom->setCalendarPopup(true);
    cbCheckState = new QComboBox(panel);
    // These captions are also the filter values: reload() passes the chosen text to TickFilterOf,
    // so a caption cannot be changed here alone. "全部" has to stay at index 0, which
    // BtnAutoCheckClick selects to show all rows.
    cbCheckState->addItems({QStringLiteral("全部"), QStringLiteral("已勾对"), QStringLiteral("未勾对")});
    btnQuery = new QPushButton(QStringLiteral("查询(&Q)"), panel);
    btnAutoCheck = new QPushButton(QStringLiteral("自动对账"), panel);
    auto *green = new QLabel(QStringLiteral("绿色字体：已勾对（已对账）"), panel);
    green->setStyleSheet(QStringLiteral("color: green;"));
    auto *blue = new QLabel(QStringLiteral("蓝色字体：未勾对"), panel);
    blue->setStyleSheet(QStringLiteral("color: blue;"));
    auto *h = new QHBoxLayout(panel);
    h->addWidget(new QLabel(QStringLiteral("银行账户："), panel));
    h->addWidget(cbBank);
    h->addSpacing(8);
    h->addWidget(new QLabel(QStringLiteral("起始日期："), panel));
    h->addWidget(dtFrom);
    h->addSpacing(8);
    h->addWidget(new QLabel(QStringLiteral("勾对状态："), panel));
    h->addWidget(cbCheckState);
    h->addWidget(btnQuery);
    h->addWidget(btnAutoCheck);
    h->addSpacing(20);
    h->addWidget(green);
    h->addWidget(blue);
    h->addStretch(1);
    connect(btnQuery, &QPushButton::clicked, this, &ReconcileWindow::BtnQueryClick);
    connect(btnAutoCheck, &QPushButton::clicked, this, &ReconcileWindow::BtnAutoCheckClick);

    // The two grids, each under its caption and commands.
    btnTickJournal = new QPushButton(QStringLiteral("勾对(对账)"), this);
    btnUntickJournal = new QPushButton(QStringLiteral("取消勾对(&C)"), this);
    btnViewVoucher = new QPushButton(QStringLiteral("查看凭证详情"), this);
    btnTickStatement = new QPushButton(QStringLiteral("勾对(对账)"), this);
    btnUntickStatement = new QPushButton(QStringLiteral("取消勾对(&C)"), this);
    btnViewLine = new QPushButton(QStringLiteral("查看记录详情"), this);
    auto *journal = new QWidget(this);
    auto *jbox = new QVBoxLayout(journal);
    jbox->setContentsMargins(0, 0, 0, 0);
    jbox->setSpacing(0);
    jbox->addWidget(gridHeader(QStringLiteral("银行日记账： （请双击或者通过右键菜单进行账单记录勾对）"), btnTickJournal,
                               btnUntickJournal, btnViewVoucher, journal));
    auto *box = static_cast<QVBoxLayout *>(layout());
    // The base class has already placed its grid in the window's layout. It is taken out here and
    // moved into the journal pane, so that the splitter can hold both sides.
    box->removeWidget(grid());
    jbox->addWidget(grid(), 1);
    auto *statement = new QWidget(this);
    auto *sbox = new QVBoxLayout(statement);
    sbox->setContentsMargins(0, 0, 0, 0);
    sbox->setSpacing(0);
    sbox->addWidget(gridHeader(QStringLiteral("银行对账单： （请双击或者通过右键菜单进行账单记录勾对）"), btnTickStatement,
                               btnUntickStatement, btnViewLine, statement));
    sbox->addWidget(statementGrid_, 1);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(journal);
    split->addWidget(statement);
    // The filter panel goes below the layout's first item and the splitter below the panel; the
    // stretch of 1 lets the splitter take the spare height.
    box->insertWidget(1, panel);
    box->insertWidget(2, split, 1);

    connect(btnTickJournal, &QPushButton::clicked, this, [this] { tick(Side::Journal); });
    connect(btnUntickJournal, &QPushButton::clicked, this, [this] { untick(Side::Journal); });
    connect(btnViewVoucher, &QPushButton::clicked, this, &ReconcileWindow::BtnViewVoucherClick);
    connect(btnTickStatement, &QPushButton::clicked, this, [this] { tick(Side::Statement); });
    connect(btnUntickStatement, &QPushButton::clicked, this, [this] { untick(Side::Statement); });
    connect(btnViewLine, &QPushButton::clicked, this, &ReconcileWindow::BtnViewLineClick);
    // Activation only ever ticks. On a row that is already ticked it brings up the refusal from
    // setTicked and does not toggle the row.
    connect(grid(), &ListGrid::rowActivated, this, [this] { tick(Side::Journal); });
    connect(statementGrid_, &ListGrid::rowActivated, this, [this] { tick(Side::Statement); });

    grid()->setContextMenu({{QStringLiteral("勾对(确认无误)"), [this] { tick(Side::Journal); }},
                            {QStringLiteral("取消勾对"), [this] { untick(Side::Journal); }},
                            {},
                            {QStringLiteral("查看凭证详情"), [this] { BtnViewVoucherClick(); }},
                            {QStringLiteral("查看账户账簿")}}); // grayed: no account book window to open yet
    statementGrid_->setContextMenu({{QStringLiteral("勾对(确认无误)"), [this] { tick(Side::Statement); }},
                                    {QStringLiteral("取消勾对"), [this] { untick(Side::Statement); }},
                                    {},
                                    {QStringLiteral("查看对账单详情"), [this] { BtnViewLineClick(); }}});

    const ReconcileService::TickFilter all = ReconcileService::TickFilter::All;
    model()->setRowStyler(tickColours);
    statementModel_->setRowStyler(tickColours);
    // The first load asks for all rows, which agrees with the tick filter box standing at index 0.
    // setList fills the journal through the base class; the statement's columns, query and grid
    // are set by hand below, with their own error message.
    setList(columnsOf(Side::Journal, style()), ReconcileService::JournalQueryOf(accountId(), dtFrom->date(), all),
            kFormName);
    statementModel_->setColumns(columnsOf(Side::Statement, style()));
    try {
        statementModel_->setQuery(ReconcileService::StatementQueryOf(accountId(), dtFrom->date(), all));
    } catch (const DbError &e) {
        QMessageBox::critical(this, kTitle, e.message());
    }
    statementGrid_->setModel(statementModel_, FormName::ReconcileStatementGrid);
    showOutstanding();
}

QString ReconcileWindow::accountId() const
{
    // Without a selected account currentData() is an invalid QVariant, which turns into an empty
    // string.
    return cbBank->currentData().toString();
}

ListGrid *ReconcileWindow::gridOf(Side side) const
{
    return side == Side::Journal ? grid() : statementGrid_;
}

// Runs one side's query again with the present filters and tries to return to the row locateId.
// That row may have dropped out: with the filter on "未勾对", a row just ticked no longer matches, so
// the first row is selected instead. A database error is reported and the selection is left alone.
void ReconcileWindow::reload(Side side, const QString &locateId)
{
    const auto filter = ReconcileService::TickFilterOf(cbCheckState->currentText());
    ListGrid *g = gridOf(side);
    try {
        g->model()->setQuery(side == Side::Journal ? ReconcileService::JournalQueryOf(accountId(), dtFrom->date(), filter)
                                                   : ReconcileService::StatementQueryOf(accountId(), dtFrom->date(), filter));
    } catch (const DbError &e) {
        QMessageBox::critical(this, kTitle, e.message());
        return;
    }
    if (!g->selectKey(locateId) && g->model()->rowCount() > 0)
        g->selectKey(g->model()->keyAt(0));
}

void ReconcileWindow::BtnQueryClick()
{
    // Each side passes its own current key, so running the query again keeps both positions where
    // the rows still match.
    reload(Side::Journal, grid()->currentKey());
    reload(Side::Statement, statementGrid_->currentKey());
    showOutstanding();
}

// Writes the count and sums of unticked rows on both sides, for the chosen account and start date.
// The tick filter is not passed on, so the figures stay the same whether ticked rows are shown or
// hidden. On an error the message takes the place of the whole text, prefix included.
void ReconcileWindow::showOutstanding(const QString &prefix)
{
    ReconcileService s(database());
    // The lambda queries the database when it is called, not when it is defined, so its errors are
    // caught by the try block below.
    auto text = [&](Side side) {
        const auto o = s.outstanding(side, accountId(), dtFrom->date());
        return QStringLiteral("%1 笔（借方 %2，贷方 %3）").arg(o.count).arg(o.in.toGroupedString(), o.out.toGroupedString());
    };
    try {
        setStatusText(prefix + QStringLiteral("未达账：银行日记账 ") + text(Side::Journal) + QStringLiteral("；银行对账单 ")
                      + text(Side::Statement));
    } catch (const DbError &e) {
        setStatusText(e.message());
    }
}

// Reads the row's fields by name from the model. bank_name, voucher_word and voucher_no are not
// columns of the grids, so the queries have to supply them all the same. Word and number are
// joined by a hyphen: "A" and "12" give "A-12".
QString ReconcileWindow::details(Side side, int row) const
{
    const ListModel *m = gridOf(side)->model();
    auto v = [&](const char *field) { return m->value(row, QString::fromLatin1(field)); };
    auto money = [&](const char *field) { return Money::fromDb(v(field)).toString(); };
    const QString br = QStringLiteral("\n\n");
    QString t = QStringLiteral("帐号名称：") + v("bank_name").toString() + br;
    t += QStringLiteral("发生日期：") + Database::toDate(v("inout_date")).toString(QStringLiteral("yyyy-MM-dd")) + br;
    if (side == Side::Journal)
        t += QStringLiteral("凭证字号：") + v("voucher_word").toString() + u'-' + v("voucher_no").toString() + br;
    t += QStringLiteral("摘    要：") + v("summary").toString() + br;
    t += QStringLiteral("借方金额：") + money("in_money") + QStringLiteral("    贷方金额：") + money("out_money") + br;
    t += QStringLiteral("余    额：") + money("end_money") + br;
    return t;
}

void ReconcileWindow::tick(Side side)
{
    setTicked(side, true);
}

void ReconcileWindow::untick(Side side)
{
    setTicked(side, false);
}

// The one path by which a row is ticked or unticked by hand. It returns silently when no row is
// current, and a refused question leaves the database and both grids untouched.
void ReconcileWindow::setTicked(Side side, bool ticked)
{
    ListGrid *g = gridOf(side);
    const int row = g->currentRow();
    if (row < 0)
        return;
    const QString id = g->model()->keyAt(row);
    const TickWords words = tickWords(side, ticked);
    // Compares the row's state with the wanted one. Ticking a row with "1" gives true == true and
    // is refused, as is unticking one with "0" (false == false); only a real change goes on to the
    // question.
    if ((g->model()->value(row, QStringLiteral("check_state")).toString() == u"1") == ticked) {
        QMessageBox::information(this, kTitle, words.alreadySo);
        return;
    }
    // No is the default button, so the change needs a deliberate Yes.
    if (QMessageBox::warning(this, words.title, words.question + details(side, row) + words.warning,
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    bool done = false;
    try {
        ReconcileService s(database());
        // The row on screen may be out of date, so the service's answer decides, not the check
        // above. On false the user is told, and the reload below runs in either case, bringing the
        // grid back in line with the database.
        done = ticked ? s.tick(side, id, CurrentSession().OperatorName) : s.untick(side, id);
    } catch (const DbError &e) {
        QMessageBox::critical(this, kTitle, e.message());
        return;
    }
    if (!done) // someone else changed it meanwhile
        QMessageBox::information(this, kTitle, words.alreadySo);
    // Only the side that was acted on is loaded again; the other grid keeps its rows and its
    // position.
    reload(side, id);
    showOutstanding();
}

// Asks for the matching conditions, runs the match and then shows its result with the filters set
// to fit. Leaving the settings dialog without accepting it changes nothing, and the conditions are
// not stored either.
void ReconcileWindow::BtnAutoCheckClick()
{
    if (accountId().isEmpty()) {
        QMessageBox::information(this, kTitle, QStringLiteral("您没有选择银行账户，无法进行自动对账，请设置后再操作！"));
        return;
    }
    AutoReconcileDialog dlg(cbBank->currentText(), dtFrom->date(), database().ServerNow().date(), this);
    // Declared outside the try block so that it still holds MatchOptions' initial values when
    // reading fails; those are then what the dialog is filled with.
    ReconcileService::MatchOptions saved;
    try {
        saved = ReconcileService(database()).savedOptions(accountId());
    } catch (const DbError &) {
        // the dialog's own defaults
    }
    dlg.chkNumber->setChecked(saved.sameNumber);
    dlg.chkDays->setChecked(saved.withinDays);
    dlg.edtDays->setText(QString::number(saved.days));
    if (runSettings(dlg) != QDialog::Accepted)
        return;
    // Built anew from the dialog and not from saved, so what the user sees there is what gets
    // matched and remembered.
    ReconcileService::MatchOptions o;
    o.accountId = accountId();
    o.from = dlg.startDate();
    o.to = dlg.endDate();
    o.sameNumber = dlg.sameNumber();
    o.withinDays = dlg.withinDays();
    o.days = dlg.days();
    ReconcileService::MatchResult result;
    // Override cursors form a stack, so this call needs exactly one restore on each way out. The
    // error path restores it before its message box, which would otherwise appear under the wait
    // cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Stored before the match runs, so the conditions are handed over for keeping even when
        // the match then finds nothing.
        ReconcileService(database()).rememberOptions(o); // the command line's run uses them too
        result = ReconcileService(database()).autoMatch(o, CurrentSession().OperatorName);
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        QMessageBox::critical(this, kTitle, e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    // Tests the candidates, not the pairs. When there are candidates but none could be paired, the
    // code goes on and the status bar reports 0 pairs.
    if (result.candidates == 0) {
        Notice(QStringLiteral("系统没有找到需要自动对账的数据，请检查您设置的自动对账条件！"), 1);
        return;
    }
    // Written and committed: only now is it reported.
    Notice(QStringLiteral("系统已经自动对账！"), 1);
    // The filters are moved to the matched start date and to all rows, because a filter on "未勾对"
    // would hide the very rows just ticked. BtnQueryClick writes the status bar as well, so the
    // text with the pair count has to be set after it or it would be overwritten.
    dtFrom->setDate(o.from);
    cbCheckState->setCurrentIndex(0);
    BtnQueryClick();
    showOutstanding(QStringLiteral("本次自动勾对 %1 对。").arg(result.paired));
}

void ReconcileWindow::BtnViewVoucherClick()
{
    const QString id = grid()->currentKey();
    // An empty key means that no journal row is current, and then there is nothing to open.
    if (!id.isEmpty())
        openVoucher(id);
}

void ReconcileWindow::BtnViewLineClick()
{
    const QString id = statementGrid_->currentKey();
    if (id.isEmpty())
        return;
    StatementLineEditor dlg(database(), id, true, QString(), this);
    // Set before the dialog runs, so that it can step through the statement by calling
    // previousLineId and nextLineId on this window.
    dlg.setCursor(this, this);
    runLineDialog(dlg);
}

// Stepping from the voucher window moves the journal grid's own current row, so the grid follows
// the voucher being viewed, and a later tick applies to the row reached that way.
QString ReconcileWindow::previousVoucherId()
{
    return grid()->moveCurrentRow(-1);
}

QString ReconcileWindow::nextVoucherId()
{
    return grid()->moveCurrentRow(1);
}

// The same stepping for the statement: it moves only the lower grid, leaving the journal's current
// row where it was.
QString ReconcileWindow::previousLineId()
{
    return statementGrid_->moveCurrentRow(-1);
}

QString ReconcileWindow::nextLineId()
{
    return statementGrid_->moveCurrentRow(1);
}
