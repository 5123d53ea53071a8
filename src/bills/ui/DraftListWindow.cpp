/*
 * Builds the list window for acceptance drafts: a filter panel and colour legend above a grid,
 * with toolbar actions that open DraftEditor. The filter controls are read by filter(), whose
 * result DraftService turns into the grid's query together with the server's date. Commands that
 * change a draft take the selected key and its shown state, ask DraftService::Refusal, and then
 * compare with the stored state before the editor opens. After such a command the list is queried
 * again, while viewing leaves it as it is. A viewing dialog steps through the list by using this
 * window as its DraftCursor.
 */
#include "DraftListWindow.h"

#include "framework/ui/DateBox.h"
#include "framework/ui/EnterKey.h"
#include "framework/ui/ListGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("提示信息");

// Transferred green, collected blue, discounted teal; held drafts stay black.
QColor stateColour(const QString &code)
{
    if (code == Draft::kTransferred)
        return QColor(0x00, 0x80, 0x00);
    if (code == Draft::kCollected)
        return QColor(0x00, 0x00, 0xff);
    if (code == Draft::kDiscounted)
        return QColor(0x00, 0x80, 0x80);
    // An invalid QColor means "no colour of its own". Held drafts and unknown codes both end here,
    // and callers test isValid() before applying a colour.
    return QColor();
}

// Takes its colour from stateColour(), like the grid rows, so a caption cannot drift from the rows
// it explains. A held draft yields an invalid colour, so no style sheet is set and the label keeps
// the default text colour.
QLabel *legend(const QString &text, const QString &code, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    const QColor c = stateColour(code);
    if (c.isValid())
        l->setStyleSheet(QStringLiteral("color: %1;").arg(c.name()));
    return l;
}
} // namespace

// The order matters: the filter controls must exist before setList(), because the query passed
// there is built by filter(), which reads them all. runQuery() comes last, once the columns and
// the row styler are in place.
DraftListWindow::DraftListWindow(Database &db, QWidget *parent)
    : BillListWindowBase(db, kFormName, QStringLiteral("汇票列表打印模板"),
                       QStringLiteral("state_code"), parent)
{
    setWindowTitle(QStringLiteral("承兑汇票管理"));
    runDialog = [](DraftEditor &dlg) { return dlg.exec(); };

    tbAdd->setText(QStringLiteral(" 登记汇票 "));
    tbEdit->setText(QStringLiteral("修改汇票"));
    tbDel->setText(QStringLiteral("删除汇票"));
    tbSave->setVisible(false);
    tbTransfer = new QAction(QStringLiteral("转让汇票"), this);
    tbCollect = new QAction(QStringLiteral("托收汇票"), this);
    tbDiscount = new QAction(QStringLiteral("贴现汇票"), this);
    // insertActions() puts the three actions in front of tbSave. That action is hidden but still
    // belongs to the toolbar, so it serves as the anchor.
    toolBar()->insertActions(tbSave, {tbTransfer, tbCollect, tbDiscount});
    tbView->setToolTip(QStringLiteral("查看汇票详情"));
    tbClose->setText(QStringLiteral("关 闭"));

    connect(tbTransfer, &QAction::triggered, this, [this] { dispose(DraftMode::Transfer); });
    connect(tbCollect, &QAction::triggered, this, [this] { dispose(DraftMode::Collection); });
    connect(tbDiscount, &QAction::triggered, this, [this] { dispose(DraftMode::Discount); });

    // The menu reuses the toolbar's QAction objects, so a handler or an enabled state set on one
    // applies in both places.
    grid()->setContextMenu({{QStringLiteral("登记汇票"), tbAdd},
                            {QStringLiteral("修改汇票"), tbEdit},
                            {QStringLiteral("删除汇票"), tbDel},
                            {},
                            {QStringLiteral("转让汇票"), tbTransfer},
                            {QStringLiteral("托收汇票"), tbCollect},
                            {QStringLiteral("贴现汇票"), tbDiscount},
                            {},
                            {QStringLiteral("查看汇票详情"), tbView}});

    // The date comes from the database server, so a wrong workstation clock does not shift the
    // default range. addMonths() clamps to the end of a month: from 31 May, three months back
    // gives the last day of February.
    const QDate today = database().ServerNow().date();
    auto *panel = new QWidget(this);
    dtFrom = NewDateBox(today.addMonths(-3), panel);
    dtTo = NewDateBox(today, panel);
    edtDueDays = new QLineEdit(panel);
    // At most five digits, and blank is accepted. The largest entry, 99999, fits an int, so
    // toInt() in filter() cannot overflow.
    edtDueDays->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), edtDueDays));
    edtDueDays->setFixedWidth(50);
    edtDueDays->setAlignment(Qt::AlignRight);
    edtDueDays->setToolTip(QStringLiteral("列出N天内到期的汇票（含已过期的汇票）"));
    edtBillNo = new QLineEdit(panel);
    edtBillNo->setPlaceholderText(QStringLiteral("请输入汇票号，支持模糊查询"));
    edtBillNo->setToolTip(QStringLiteral("请输入汇票号，支持模糊查询"));
    cbState = new QComboBox(panel);
    cbState->addItem(QStringLiteral("全部"), QString());
    // The code travels as item data and the word is only the caption. filter() reads the data and
    // printParams() the caption, so rewording an entry does not affect the query.
    for (const QString &code : {Draft::kHeld, Draft::kTransferred, Draft::kCollected, Draft::kDiscounted})
        cbState->addItem(Draft::StateWord(code), code);
    btnQuery = new QPushButton(QStringLiteral("查询(&Q)"), panel);
    for (QLineEdit *e : {edtDueDays, edtBillNo}) {
        KeepOwnEnter(e); // Enter runs the query
        connect(e, &QLineEdit::returnPressed, this, &DraftListWindow::BtnQueryClick);
    }
    connect(btnQuery, &QPushButton::clicked, this, &DraftListWindow::BtnQueryClick);

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("出票日期："), panel));
    filters->addWidget(dtFrom);
    filters->addWidget(new QLabel(QStringLiteral("至"), panel));
    filters->addWidget(dtTo);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(QStringLiteral("即将到期："), panel));
    filters->addWidget(edtDueDays);
    filters->addWidget(new QLabel(QStringLiteral("天后到期"), panel));
    filters->addSpacing(12);
    filters->addWidget(new QLabel(QStringLiteral("汇票编号："), panel));
    filters->addWidget(edtBillNo, 1);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(QStringLiteral("状态："), panel));
    filters->addWidget(cbState);
    filters->addWidget(btnQuery);
    auto *legends = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("承兑汇票列表（银行承兑汇票和商业承兑汇票）："), panel);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    legends->addWidget(title);
    legends->addStretch(1);
    legends->addWidget(legend(QStringLiteral("黑色字体：持有中"), Draft::kHeld, panel));
    legends->addSpacing(12);
    legends->addWidget(legend(QStringLiteral("绿色字体：已转让"), Draft::kTransferred, panel));
    legends->addSpacing(12);
    legends->addWidget(legend(QStringLiteral("蓝色字体：已托收"), Draft::kCollected, panel));
    legends->addSpacing(12);
    legends->addWidget(legend(QStringLiteral("绿蓝字体：已贴现"), Draft::kDiscounted, panel));
    auto *v = new QVBoxLayout(panel);
    v->addLayout(filters);
    v->addLayout(legends);
    // Index 1 places the panel second in the window's layout. The cast is unchecked, so the base
    // class must have installed a QVBoxLayout before this point.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, panel);

    // Reads the code column state_code, not the worded state column that the grid displays.
    // Returning nullopt leaves the row with its default style, which is how held drafts stay
    // black.
    model()->setRowStyler([](const ListModel &m, int row) -> std::optional<RowStyle> {
        const QColor c = stateColour(m.value(row, QStringLiteral("state_code")).toString());
        if (!c.isValid())
            return std::nullopt;
        return RowStyle{c, QColor()};
    });
    auto date = [](const char *field, const char *title) {
        return ListColumn::of(ColumnKind::Date, QString::fromLatin1(field), QString::fromUtf8(title), 90, Qt::AlignHCenter);
    };
    ListColumn state = ListColumn::text(QStringLiteral("state"), QStringLiteral("汇票状态"), 70, Qt::AlignHCenter);
    ListColumn money = ListColumn::money(QStringLiteral("create_money"), QStringLiteral("出票金额"), 110);
    ListColumn number = ListColumn::text(QStringLiteral("bill_no"), QStringLiteral("汇票编号"), 140);
    // The caption for the totals stands in the footer under the draft numbers.
    number.footerText = QStringLiteral("合计：");
    // Uses the date already fetched above, where listQuery() would ask the server for it again.
    setList({ListColumn::recNo(), state, number,
             ListColumn::text(QStringLiteral("hold_user"), QStringLiteral("原持有人"), 140),
             date("create_date", "出票日期"),
             ListColumn::text(QStringLiteral("create_user"), QStringLiteral("出票人"), 140), money,
             date("expire_date", "到期日期"),
             ListColumn::text(QStringLiteral("accept_bank"), QStringLiteral("承兑银行"), 120),
             ListColumn::text(QStringLiteral("receive_user"), QStringLiteral("票面收款人"), 140),
             ListColumn::text(QStringLiteral("endorse_user"), QStringLiteral("背书人"), 120),
             date("register_date", "收票日期"),
             ListColumn::text(QStringLiteral("register_user"), QStringLiteral("经手人"), 70),
             ListColumn::text(QStringLiteral("summary"), QStringLiteral("备注"), 160)},
            DraftService::ListQueryOf(filter(), today), kFormName);
    runQuery(QString());
}

DraftFilter DraftListWindow::filter() const
{
    DraftFilter f;
    f.from = dtFrom->date();
    f.to = dtTo->date();
    bool ok = false;
    // Blank text makes toInt() fail, so dueWithinDays keeps the default of DraftFilter. An entered
    // 0 converts and is assigned, which makes "0 days" differ from "no limit typed"; "30" assigns
    // 30.
    const int days = edtDueDays->text().trimmed().toInt(&ok);
    if (ok)
        f.dueWithinDays = days;
    f.billNo = edtBillNo->text();
    f.state = cbState->currentData().toString();
    return f;
}

// Fetches the server date at each call, so a window left open past midnight counts the due days
// from the new day.
ListQuery DraftListWindow::listQuery() const
{
    return DraftService::ListQueryOf(filter(), database().ServerNow().date());
}

bool DraftListWindow::stillAsShown(const QString &id, const QString &shownState)
{
    QString stored;
    // If the state cannot be read, the command stops here without comparing anything and without
    // reloading the list.
    if (!attempt([&] { stored = DraftService(database()).stateOf(id); }))
        return false;
    if (stored == shownState)
        return true;
    // Example: the row shows a held draft, but another workstation has transferred it meanwhile.
    // stateOf() returns kTransferred, the two codes differ, the user is told, and the reload shows
    // the row as it now stands.
    QMessageBox::warning(this, kTitle, DraftService::StaleText());
    runQuery(id);
    return false;
}

// Expects the caller to have passed both the refusal check and stillAsShown(). The editor also
// receives shownState, the state on which the user's decision was based.
void DraftListWindow::runCommand(DraftMode mode, const QString &id, const QString &shownState)
{
    DraftEditor dlg(database(), id, mode, false, shownState, this);
    runDialog(dlg);
    // The dialog's result is ignored and the list is reloaded even after a cancel. An empty
    // draftId() falls back to the id the command started with.
    runQuery(dlg.draftId().isEmpty() ? id : dlg.draftId());
}

void DraftListWindow::BtnAddClick()
{
    DraftEditor dlg(database(), QString(), DraftMode::Register, false, QString(), this);
    runDialog(dlg);
    // When no draft was registered, draftId() is empty and the row that was current before stays
    // the one to locate.
    runQuery(dlg.draftId().isEmpty() ? grid()->currentKey() : dlg.draftId());
}

void DraftListWindow::BtnEditClick()
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    const QString state = currentState();
    // The cheap check comes first: Refusal() needs only the command and the shown state. The
    // stored state is read only if the command is allowed at all.
    const QString refusal = DraftService::Refusal(DraftCommand::Edit, state);
    if (!refusal.isEmpty()) {
        QMessageBox::warning(this, kTitle, refusal);
        return;
    }
    // Editing uses the same Register mode as adding; the non-empty id is what makes it a change to
    // an existing draft.
    if (stillAsShown(id, state))
        runCommand(DraftMode::Register, id, state);
}

// Shared by transfer, collection and discount, which differ only in the mode. CommandOf()
// translates that mode into the command that Refusal() judges.
void DraftListWindow::dispose(DraftMode mode)
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    // Read once, so that the refusal check, the comparison with the database and the editor all
    // work from the same value.
    const QString state = currentState();
    const QString refusal = DraftService::Refusal(DraftService::CommandOf(mode), state);
    if (!refusal.isEmpty()) {
        QMessageBox::warning(this, kTitle, refusal);
        return;
    }
    if (stillAsShown(id, state))
        runCommand(mode, id, state);
}

// Opens the editor read-only, in the mode that ModeOfState() gives for the shown state. Nothing
// can change, so neither a refusal check nor a reload is needed.
void DraftListWindow::BtnViewClick()
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    const QString state = currentState();
    DraftEditor dlg(database(), id, ModeOfState(state), true, state, this);
    // DraftCursor is a private base, so this conversion compiles only inside the class. Stepping
    // in the dialog moves the grid's current row through previousDraftId() and nextDraftId().
    dlg.setDraftCursor(this);
    runDialog(dlg);
}

void DraftListWindow::BtnDelClick()
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    // The short circuit matters: remove() runs only after a confirmation, and the reload only if
    // attempt() succeeded. The empty id is passed because the deleted row can no longer be
    // located.
    if (confirmed(QStringLiteral("删除记录？"), QStringLiteral("您真的要删除当前汇票吗？删除后将无法恢复，请慎重操作。"))
        && attempt([&] { DraftService(database()).remove(id); }))
        runQuery(QString());
}

QString DraftListWindow::previousDraftId()
{
    return grid()->moveCurrentRow(-1);
}

QString DraftListWindow::nextDraftId()
{
    return grid()->moveCurrentRow(+1);
}

PrintTable DraftListWindow::printParams() const
{
    PrintTable params;
    // The dates go out as fixed yyyy-MM-dd text, independent of the workstation's locale.
    params.set(QStringLiteral("beginDate"), dtFrom->date().toString(QStringLiteral("yyyy-MM-dd")));
    params.set(QStringLiteral("endDate"), dtTo->date().toString(QStringLiteral("yyyy-MM-dd")));
    params.set(QStringLiteral("state"), cbState->currentText());
    params.single = true;
    return params;
}
