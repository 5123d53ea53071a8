#include "ChequeListWindow.h"

#include "ChequeEditor.h"
#include "ChequeRunDialog.h"
#include "framework/ui/DateBox.h"
#include "framework/ui/EnterKey.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/PickerField.h"
#include "framework/ui/StaffPicker.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QString kGroup = ChequeListWindow::kFormName;

QColor stateColour(const QString &state)
{
    if (state == Cheque::kBlank)
        return QColor(Qt::blue);
    if (state == Cheque::kReceived)
        return QColor(0, 128, 0);
    if (state == Cheque::kVoid)
        return QColor(Qt::red);
    return QColor(Qt::black);
}
} // namespace

ChequeListWindow::ChequeListWindow(Database &db, QWidget *parent)
    : BillListWindowBase(db, kGroup, QStringLiteral("支票列表打印模板"), QStringLiteral("state"), parent)
{
    setWindowTitle(QStringLiteral("支票管理"));
    runDialog = [](QDialog &d) { return d.exec(); };

    tbAdd->setText(QStringLiteral(" 登记支票 "));
    tbAdd->setToolTip(QStringLiteral("登记新购入的空白支票"));
    tbEdit->setText(QStringLiteral("修改支票"));
    tbDel->setText(QStringLiteral("删除支票"));
    tbSave->setVisible(false);
    tbReceive = new QAction(QStringLiteral("领用支票"), this);
    tbWriteOff = new QAction(QStringLiteral("核销支票"), this);
    tbVoid = new QAction(QStringLiteral("作废支票"), this);
    tbVoid->setToolTip(QStringLiteral("作废后的支票仍在列表中显示，但不再参与核销和统计"));
    toolBar()->insertActions(tbView, {tbReceive, tbWriteOff, tbVoid});
    tbClose->setText(QStringLiteral("关 闭"));

    connect(tbReceive, &QAction::triggered, this, &ChequeListWindow::BtnReceiveClick);
    connect(tbWriteOff, &QAction::triggered, this, &ChequeListWindow::BtnWriteOffClick);
    connect(tbVoid, &QAction::triggered, this, &ChequeListWindow::BtnVoidClick);

    grid()->setContextMenu({{QStringLiteral("登记支票"), tbAdd},
                            {QStringLiteral("修改支票"), tbEdit},
                            {QStringLiteral("删除支票"), tbDel},
                            {},
                            {QStringLiteral("领用支票"), tbReceive},
                            {QStringLiteral("核销支票"), tbWriteOff},
                            {QStringLiteral("作废支票"), tbVoid},
                            {},
                            {QStringLiteral("查看支票详情"), tbView}});

    const QDate today = database().ServerNow().date();
    auto *panel = new QWidget(this);
    dtFrom = NewDateBox(today.addMonths(-3), panel);
    dtTo = NewDateBox(today, panel);
    edtAccount = new QLineEdit(panel);
    edtAccount->setPlaceholderText(QStringLiteral("请输入开户银行、户名或帐号，支持模糊查询"));
    edtAccount->setToolTip(edtAccount->placeholderText());
    edtChequeNo = new QLineEdit(panel);
    edtChequeNo->setPlaceholderText(QStringLiteral("请输入支票号，支持模糊查询"));
    edtChequeNo->setToolTip(edtChequeNo->placeholderText());
    edtGetuser = new QLineEdit(panel);
    edtGetuser->setToolTip(QStringLiteral("双击选择领用人"));
    OpenPickerOnRequest(edtGetuser, [this] { BtnGetuserPick(); });
    cbState = new QComboBox(panel);
    cbState->addItems({QStringLiteral("全部"), QStringLiteral("空白"), QStringLiteral("已领用"), QStringLiteral("已核销"),
                       QStringLiteral("已作废")});
    btnQuery = new QPushButton(QStringLiteral("查询(&Q)"), panel);
    btnQuery->setDefault(true);
    for (QLineEdit *e : {edtAccount, edtChequeNo, edtGetuser}) {
        KeepOwnEnter(e); // Enter runs the query, as the default button would
        connect(e, &QLineEdit::returnPressed, this, &ChequeListWindow::BtnQueryClick);
    }
    connect(btnQuery, &QPushButton::clicked, this, &ChequeListWindow::BtnQueryClick);

    auto *filters = new QGridLayout;
    filters->addWidget(new QLabel(QStringLiteral("登记日期："), panel), 0, 0);
    auto *dates = new QHBoxLayout;
    dates->addWidget(dtFrom);
    dates->addWidget(new QLabel(QStringLiteral("至"), panel));
    dates->addWidget(dtTo);
    filters->addLayout(dates, 0, 1);
    filters->addWidget(new QLabel(QStringLiteral("银行帐号："), panel), 0, 2);
    filters->addWidget(edtAccount, 0, 3);
    filters->addWidget(new QLabel(QStringLiteral("状态："), panel), 0, 4);
    filters->addWidget(cbState, 0, 5);
    filters->addWidget(new QLabel(QStringLiteral("支票号："), panel), 1, 0);
    filters->addWidget(edtChequeNo, 1, 1);
    filters->addWidget(new QLabel(QStringLiteral("领用人："), panel), 1, 2);
    filters->addWidget(edtGetuser, 1, 3);
    filters->addWidget(btnQuery, 1, 5);
    filters->setColumnStretch(3, 1);

    auto *legend = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("银行支票列表："), panel);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    legend->addWidget(title);
    const std::pair<const char *, QString> words[] = {{"黑色字体：已核销", Cheque::kWrittenOff},
                                                      {"绿色字体：已领用", Cheque::kReceived},
                                                      {"蓝色字体：空白支票", Cheque::kBlank},
                                                      {"红色字体：已作废", Cheque::kVoid}};
    for (const auto &[text, state] : words) {
        auto *l = new QLabel(QString::fromUtf8(text), panel);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(stateColour(state).name()));
        legend->addSpacing(12);
        legend->addWidget(l);
    }
    legend->addStretch(1);

    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(6, 4, 6, 2);
    v->addLayout(filters);
    v->addLayout(legend);
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, panel);

    model()->setRowStyler([](const ListModel &m, int row) -> std::optional<RowStyle> {
        return RowStyle{stateColour(m.value(row, QStringLiteral("state")).toString().trimmed()), QColor()};
    });
    const auto date = [](const char *field, const char *title) {
        return ListColumn::of(ColumnKind::Date, QString::fromLatin1(field), QString::fromUtf8(title), 90, Qt::AlignHCenter);
    };
    ListColumn stateColumn = ListColumn::text(QStringLiteral("state_name"), QStringLiteral("状态"), 60, Qt::AlignHCenter);
    QList<ListColumn> columns = {
        ListColumn::recNo(),
        ListColumn::text(QStringLiteral("bank_no"), QStringLiteral("银行帐号"), 220),
        ListColumn::text(QStringLiteral("cheque_no"), QStringLiteral("支票号"), 110),
        ListColumn::text(QStringLiteral("cheque_type"), QStringLiteral("支票类型"), 80),
        stateColumn,
        date("register_date", "登记日期"),
        ListColumn::text(QStringLiteral("register_user"), QStringLiteral("登记人"), 70),
        ListColumn::of(ColumnKind::Integer, QStringLiteral("indate"), QStringLiteral("有效期"), 50, Qt::AlignHCenter),
        ListColumn::text(QStringLiteral("getuser"), QStringLiteral("领用人"), 70),
        date("getdate", "领用日期"),
        ListColumn::text(QStringLiteral("client_name"), QStringLiteral("收款单位"), 160),
        ListColumn::text(QStringLiteral("cheque_use"), QStringLiteral("票据用途"), 80),
        ListColumn::money(QStringLiteral("limit_money"), QStringLiteral("使用限额"), 90),
        ListColumn::text(QStringLiteral("refunduser"), QStringLiteral("报销人"), 70),
        date("refunddate", "报销日期"),
        ListColumn::money(QStringLiteral("refund_money"), QStringLiteral("报销金额"), 90),
        ListColumn::text(QStringLiteral("currency_name"), QStringLiteral("币种"), 60),
        ListColumn::text(QStringLiteral("note"), QStringLiteral("备注"), 160),
    };
    columns[1].footerText = QStringLiteral("合计：");
    setList(columns, listQuery(), kGroup);
    runQuery(QString());
}

ChequeFilter ChequeListWindow::filter() const
{
    static const QString codes[] = {QString(), Cheque::kBlank, Cheque::kReceived, Cheque::kWrittenOff, Cheque::kVoid};
    ChequeFilter f;
    f.from = dtFrom->date();
    f.to = dtTo->date();
    f.account = edtAccount->text();
    f.chequeNo = edtChequeNo->text();
    f.getuser = edtGetuser->text();
    f.state = codes[qBound(0, cbState->currentIndex(), 4)];
    return f;
}

bool ChequeListWindow::allowed(ChequeService::Command command)
{
    const QString refusal = ChequeService::Refusal(command, currentState());
    if (refusal.isEmpty())
        return true;
    QMessageBox::warning(this, QStringLiteral("提示信息"), refusal);
    return false;
}

void ChequeListWindow::showResult(const ChequeService::Result &r, const QString &locateId)
{
    if (!r.ok())
        QMessageBox::warning(this, QStringLiteral("提示信息"), r.message);
    runQuery(locateId); // a row changed elsewhere shows as it is now
}

void ChequeListWindow::BtnAddClick()
{
    ChequeRunDialog dlg(database(), this);
    if (runDialog(dlg) == QDialog::Accepted)
        runQuery(dlg.registeredIds().value(0));
}

void ChequeListWindow::openInfo(ChequeService::Mode mode)
{
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    ChequeEditor dlg(database(), id, mode, this);
    if (mode == ChequeService::Mode::View) {
        QPointer<ChequeListWindow> self(this);
        dlg.stepList = [self](int delta) { return self ? self->grid()->moveCurrentRow(delta) : QString(); };
    }
    runDialog(dlg);
    if (mode != ChequeService::Mode::View)
        runQuery(id);
}

void ChequeListWindow::BtnEditClick()
{
    if (!grid()->currentKey().isEmpty() && allowed(ChequeService::Command::Edit))
        openInfo(ChequeService::Mode::Edit);
}

void ChequeListWindow::BtnReceiveClick()
{
    if (!grid()->currentKey().isEmpty() && allowed(ChequeService::Command::Receive))
        openInfo(ChequeService::Mode::Receive);
}

void ChequeListWindow::BtnWriteOffClick()
{
    if (!grid()->currentKey().isEmpty() && allowed(ChequeService::Command::WriteOff))
        openInfo(ChequeService::Mode::WriteOff);
}

void ChequeListWindow::BtnViewClick()
{
    openInfo(ChequeService::Mode::View);
}

void ChequeListWindow::BtnDelClick()
{
    const QString id = grid()->currentKey();
    if (id.isEmpty() || !allowed(ChequeService::Command::Delete))
        return;
    if (!confirmed(QStringLiteral("删除记录？"), QStringLiteral("您真的要删除当前支票吗？")))
        return;
    attempt([&] {
        const ChequeService::Result r = ChequeService(database()).remove(id, currentState());
        showResult(r, r.ok() ? QString() : id);
    });
}

void ChequeListWindow::BtnVoidClick()
{
    const int row = grid()->currentRow();
    const QString id = grid()->currentKey();
    if (id.isEmpty())
        return;
    const QString paragraph = QStringLiteral("\n\n");
    const QString text = QStringLiteral("支票编号：") + model()->value(row, QStringLiteral("cheque_no")).toString() + paragraph
        + QStringLiteral("银行帐号：") + model()->value(row, QStringLiteral("bank_no")).toString() + paragraph
        + QStringLiteral("登记日期：")
        + Database::toDateTime(model()->value(row, QStringLiteral("register_date"))).toString(QStringLiteral("yyyy-MM-dd"))
        + paragraph + QStringLiteral("请您确认要作废支票？") + paragraph
        + QStringLiteral("（作废后，将不能进行修改、领用、核销，请慎重操作！）");
    if (confirmed(QStringLiteral("作废支票？"), text))
        attempt([&] { showResult(ChequeService(database()).voidCheque(id, currentState()), id); });
}

PrintTable ChequeListWindow::printParams() const
{
    PrintTable p;
    p.single = true;
    p.set(QStringLiteral("beginDate"), dtFrom->date().toString(QStringLiteral("yyyy-MM-dd")));
    p.set(QStringLiteral("endDate"), dtTo->date().toString(QStringLiteral("yyyy-MM-dd")));
    p.set(QStringLiteral("client_name"), edtAccount->text());
    p.set(QStringLiteral("busiuser_name"), edtGetuser->text());
    p.set(QStringLiteral("state"), cbState->currentText());
    return p;
}

void ChequeListWindow::BtnGetuserPick()
{
    // Cancelling the picker empties the box.
    edtGetuser->setText(SelectStaff(this, database()).userName);
}
