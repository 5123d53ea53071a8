#include "VoucherSettlementsDialog.h"

#include "framework/ui/ListGrid.h"
#include "receivables/ReceivableLists.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

VoucherSettlementsDialog::VoucherSettlementsDialog(Database &db, const QString &voucherId, const VoucherSettlementHeader &header,
                                       QWidget *parent)
    : DialogBase(parent), db_(db), voucherId_(voucherId)
{
    setWindowTitle(QStringLiteral("核销应收应付款情况"));
    auto *group = new QGroupBox(QStringLiteral(" 凭证基本信息 "), this);
    auto *g = new QGridLayout(group);
    const std::pair<QString, QString> texts[] = {
        {QStringLiteral("账户名称："), header.accountName}, {QStringLiteral("凭证字号："), header.voucherWordNo},
        {QStringLiteral("摘    要："), header.summary},    {QStringLiteral("借贷金额："), header.amount},
        {QStringLiteral("对方单位："), header.partner},    {QStringLiteral("经 手 人："), header.handler}};
    int i = 0;
    for (const auto &[caption, value] : texts) {
        auto *v = new QLabel(value, group);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        v->setStyleSheet(QStringLiteral("color: #0000a0;"));
        g->addWidget(new QLabel(caption, group), i / 2, (i % 2) * 2);
        g->addWidget(v, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    model = new ListModel(db, this);
    model->setRowStyler([](const ListModel &m, int row) -> std::optional<RowStyle> {
        const QString state = m.value(row, QStringLiteral("state_code")).toString();
        if (state == u"0")
            return RowStyle{QColor(Qt::blue), QColor()};
        if (state == u"1")
            return RowStyle{QColor(0, 128, 0), QColor()};
        return std::nullopt;
    });
    ListColumn person = ListColumn::text(QStringLiteral("busiuser_name"), QStringLiteral("业务员"), 70);
    person.footerText = QStringLiteral("合计：");
    model->setColumns({ListColumn::recNo(),
                       ListColumn::of(ColumnKind::Date, QStringLiteral("inout_date"), QStringLiteral("发生日期"), 84,
                                      Qt::AlignHCenter),
                       ListColumn::text(QStringLiteral("bill_type"), QStringLiteral("应收应付类型"), 100),
                       ListColumn::text(QStringLiteral("client_name"), QStringLiteral("客户名称"), 150), person,
                       ListColumn::money(QStringLiteral("inout_money"), QStringLiteral("应收金额"), 90, false),
                       ListColumn::money(QStringLiteral("haved_money"), QStringLiteral("已结销金额"), 90, false),
                       ListColumn::text(QStringLiteral("state"), QStringLiteral("状态"), 70, Qt::AlignHCenter),
                       ListColumn::of(ColumnKind::Date, QStringLiteral("happen_date"), QStringLiteral("核销日期"), 84,
                                      Qt::AlignHCenter),
                       ListColumn::money(QStringLiteral("pay_money"), QStringLiteral("本次核销金额"), 100)});
    grid = new ListGrid(this);

    btnQuery = new QPushButton(QStringLiteral("查询(&S)"), this);
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnQuery->setAutoDefault(false);
    btnClose->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnQuery);
    buttons->addWidget(btnClose);
    auto *box = new QVBoxLayout(this);
    box->addWidget(group);
    box->addWidget(grid, 1);
    box->addLayout(buttons);
    resize(980, 460);

    connect(btnQuery, &QPushButton::clicked, this, &VoucherSettlementsDialog::BtnQueryClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    BtnQueryClick();
    grid->setModel(model, kFormName);
}

void VoucherSettlementsDialog::BtnQueryClick()
{
    try {
        model->setQuery(VoucherSettlementsQuery(voucherId_));
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
}

void ShowVoucherSettlements(QWidget *parent, Database &db, const QString &voucherId, const VoucherSettlementHeader &header)
{
    VoucherSettlementsDialog w(db, voucherId, header, parent);
    w.exec();
}
