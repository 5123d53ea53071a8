#pragma once

#include "data/FormNames.h"
#include "framework/ui/DialogBase.h"

class Database;
class ListModel;
class QLabel;
class QPushButton;
class ListGrid;

// What the caller shows of the voucher in " 凭证基本信息 ".
struct VoucherSettlementHeader {
    QString accountName;   // "账户名称："
    QString voucherWordNo; // "凭证字号：": word and number joined
    QString summary;       // "摘    要："
    QString amount;        // "借贷金额：": receipt plus payment
    QString partner;       // "对方单位："
    QString handler;       // "经 手 人："
};

// "核销应收应付款情况": the items one voucher settled.
class VoucherSettlementsDialog : public DialogBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::VoucherSettlements;
    VoucherSettlementsDialog(Database &db, const QString &voucherId, const VoucherSettlementHeader &header,
                       QWidget *parent = nullptr);

    ListGrid *grid;
    ListModel *model;
    QPushButton *btnQuery;
    QPushButton *btnClose;

    void BtnQueryClick();

private:
    Database &db_;
    QString voucherId_;
};

// Shows the viewer modally.
void ShowVoucherSettlements(QWidget *parent, Database &db, const QString &voucherId, const VoucherSettlementHeader &header);
