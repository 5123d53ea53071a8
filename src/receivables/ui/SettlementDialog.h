#pragma once

#include "framework/ui/DialogBase.h"
#include "receivables/SettlementService.h"

#include <QAbstractTableModel>
#include <QTableView>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class MoneyEdit;
struct Voucher;

// What the caller hands the settlement window.
struct SettlementWindowInput {
    QString kind = QStringLiteral("1"); // "1" receivables, "2" payables
    Money amount;
    QString voucherId;  // the voucher that carried the money; empty from the registers
    QString payType;
    QString clientId, clientName;
    QString busiuserId, busiuserName;
    QString deptId, deptName;
    QDate date;
};

// The working list of the settlement window: the open items with a tick
// and this settlement's amount, the only two editable columns. A typed
// amount that does not fit its item is refused (rowRefused) and not kept.
class SettlementRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Select, Date, Type, Partner, Summary, Person, State, Amount, Settled, ThisTime, ColumnCount };

    SettlementRowsModel(const QString &kind, QObject *parent = nullptr);

    void setRows(std::vector<OpenItem> rows);
    std::vector<OpenItem> &rows() { return rows_; }
    const std::vector<OpenItem> &rows() const { return rows_; }
    void rowsChanged(); // after the rows were changed directly (allocation)

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    void rowRefused(int row, const QString &message);
    void totalsChanged();

private:
    QString kind_;
    std::vector<OpenItem> rows_;
};

// The grid of the working list; post() ends a cell edit in progress.
class SettlementGrid : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    void post();
};

// "核销应收应付款": settles the partner's open items against one receipt or
// payment. Accepted once the lines are written; lineIds() names them.
class SettlementDialog : public DialogBase {
    Q_OBJECT
public:
    SettlementDialog(Database &db, const SettlementWindowInput &input, QWidget *parent = nullptr);

    QStringList lineIds() const { return lineIds_; }
    bool payables() const { return input_.kind == u"2"; }
    // The partner, person and department as they stand when the window closes.
    const SettlementWindowInput &input() const { return input_; }
    Money typedAmount() const;

    QDateEdit *dtDate;
    MoneyEdit *edtAmount;
    QLineEdit *edtClient;
    QPushButton *btnClient;
    QLineEdit *edtPerson;
    QPushButton *btnPerson;
    QLineEdit *edtDept;
    QCheckBox *chkOnlyPerson; // "仅显示当前经手人的相关应收款"
    QCheckBox *chkLoans;      // "核销经手人/业务员的个人借款"
    QLabel *lblList;
    QLabel *lblLoans;
    QLabel *lblTotals;
    SettlementGrid *grid;
    SettlementRowsModel *rows;
    QPushButton *btnAuto;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    // Loads the open items; asks first when the list holds rows. False when
    // the operator kept the list.
    bool loadList();
    void BtnAutoClick();
    void BtnOKClick();
    void chooseClient();
    void chooseClient(const QString &id, const QString &name);
    void choosePerson();
    void choosePerson(const QString &id, const QString &name); // empty clears

private:
    void showLoans();
    void showTotals();
    void rowRefused(int row, const QString &message);
    QString word() const { return payables() ? QStringLiteral("付款") : QStringLiteral("收款"); }
    QString items() const { return payables() ? QStringLiteral("应付款") : QStringLiteral("应收款"); }

    Database &db_;
    SettlementService service_;
    SettlementWindowInput input_;
    bool loaded_ = false;
    QStringList lineIds_;
};

// What the voucher window hands over: receivables when the receipt is not
// 0, else payables with the payment; "现金" when no method is set.
SettlementWindowInput SettlementInputOfVoucher(const Voucher &v, const QString &handlerName, const QString &deptName);

// The voucher window's "核销应收应付": the settlement window for the saved
// voucher; true when something was settled.
bool SettleFromVoucher(QWidget *parent, Database &db, const Voucher &v, const QString &handlerName, const QString &deptName);
