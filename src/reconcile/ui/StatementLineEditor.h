#pragma once

#include "data/FormNames.h"
#include "framework/StaffSearch.h"
#include "framework/ui/DialogBase.h"
#include "partners/ui/PartnerPicker.h"
#include "reconcile/StatementService.h"

#include <QPointer>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class MoneyEdit;

// The list that opened a statement line for viewing: " 上一对账单 " and
// "下一对账单" move its cursor one row back or forward and show that row's
// line. At the first or last row the same id comes back.
class StatementCursor {
public:
    virtual ~StatementCursor() = default;
    virtual QString previousLineId() = 0;
    virtual QString nextLineId() = 0;
};

// "银行对账单信息": one line of the bank's statement, new, edited or viewed.
class StatementLineEditor : public DialogBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::StatementLine;
    // An empty id starts a new line (on the given account, if any); viewOnly
    // shows the line read-only with previous/next.
    StatementLineEditor(Database &db, const QString &id = QString(), bool viewOnly = false,
                   const QString &accountId = QString(), QWidget *parent = nullptr);

    // The line last on show (empty when a new one was never saved).
    QString lineId() const { return line_.id; }
    const StatementLine &line() const { return line_; }
    bool isViewOnly() const { return viewOnly_; }
    // View mode: the calling list's cursor; nothing happens once `owner` is gone.
    void setCursor(StatementCursor *cursor, QObject *owner);

    // Pickers and the print path; tests replace them.
    std::function<StaffChoice()> pickStaff;
    std::function<bool(PartnerChoice &)> pickPartner;
    // mode "1" prints, "2" previews, "3" opens the template manager.
    std::function<void(const QString &mode, const PrintTable &main, const PrintTable &params)> printer;

    QComboBox *cbBank;
    QDateEdit *dtInoutDate;
    QComboBox *cbSummary;
    QComboBox *cbPayType;
    QLineEdit *edtInvoiceNo;
    QLineEdit *edtClient;
    QPushButton *btnClient;
    MoneyEdit *edtInMoney;
    MoneyEdit *edtOutMoney;
    QLabel *lblDirection;
    QLineEdit *edtEndMoney;
    QLabel *lblEndMoneyBig;
    QLineEdit *edtHandleUser;
    QPushButton *btnHandleUser;
    QPlainTextEdit *edtNote;
    QPushButton *btnSave;
    QPushButton *btnAddNew;
    QPushButton *btnPrior;
    QPushButton *btnNext;
    QToolButton *btnPrint;
    QAction *actPrint;
    QAction *actPreview;
    QAction *actDesign;
    QPushButton *btnClose;

    bool BtnSaveClick();
    void BtnAddNewClick();
    void BtnPriorClick();
    void BtnNextClick();
    void BtnClientClick();
    void BtnHandleUserClick();
    void print(const QString &mode);

protected:

private:
    void open(const QString &id);
    void display();
    void gather();
    void amountChanged(bool debit);
    void refreshBalance();
    void showBalance();
    void markEdited();
    void applyMode();

    Database &db_;
    StatementService service_;
    StatementLine line_;
    bool viewOnly_;
    bool openedNew_ = false;
    bool loading_ = false;
    bool edited_ = false;
    StatementCursor *cursor_ = nullptr;
    QPointer<QObject> cursorOwner_;
};
