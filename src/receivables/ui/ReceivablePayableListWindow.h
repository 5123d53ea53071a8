#pragma once

#include "framework/ui/ListWindowBase.h"
#include "funds/VoucherPresets.h"

#include <functional>

class ListModel;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class SettlementDialog;
class ReceivableEditor;
class ListGrid;

// The register of receivables ("1") or payables ("2"): filter panel, the
// items, and under them the settlement lines of the current item. The two
// registers are this window with their texts.
class ReceivablePayableListWindow : public ListWindowBase {
    Q_OBJECT
public:
    ReceivablePayableListWindow(Database &db, const QString &kind, const QString &className, QWidget *parent = nullptr);

    const QString &kind() const { return kind_; }
    bool payables() const { return kind_ == u"2"; }

    // Batch add from the periodic definitions, hung here by whoever owns
    // them. kind is 1 for receivables and 2 for payables; it returns true
    // when items were added. While unset the command is hidden.
    static std::function<bool(QWidget *parent, Database &db, int kind)> batchAddHandler;

    // The modal windows; tests replace them to drive the register.
    std::function<int(ReceivableEditor &)> runItemDialog;
    std::function<int(SettlementDialog &)> runSettlement;
    std::function<QString(const VoucherWindowParams &)> openVoucher; // the saved voucher's id

    QDateEdit *dtFrom;
    QDateEdit *dtTo;
    QLineEdit *edtClient;
    QLineEdit *edtPerson;
    QLineEdit *edtBillNo;
    QComboBox *cbState;
    QPushButton *btnClient;
    QPushButton *btnPerson;
    QPushButton *btnQuery;
    ListGrid *linesGrid;
    ListModel *linesModel;

    QAction *tbAddPrepaid;  // "增加预收款" / "增加预付款"
    QAction *tbAddRefund;   // "增加应退款" / "增加采购应退款"
    QAction *tbBatchAdd;    // "批量新增应收" / "批量新增应付"
    QAction *tbSettle;      // "收款核销" / "付款核销"

    void BtnQueryClick();
    void addItem(int typeIndex);
    void BtnEditClick();
    void BtnDelClick();
    void BtnViewClick();
    void BtnBatchAddClick();
    void BtnSettleClick();
    void print(const QString &mode); // "1" print, "2" preview, "3" templates
    void chooseClient();
    void chooseClient(const QString &id, const QString &name); // empty clears
    void choosePerson();
    void choosePerson(const QString &id, const QString &name);

private:
    void runQuery(const QString &locateId);
    void reloadLines();
    QString currentField(const QString &field) const;
    QString word() const { return payables() ? QStringLiteral("应付款") : QStringLiteral("应收款"); }

    QString kind_;
    QString className_;
    QString clientId_;
    QString personId_;
};
