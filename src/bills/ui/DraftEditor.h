#pragma once

#include "bills/DraftService.h"
#include "data/FormNames.h"
#include "framework/StaffSearch.h"
#include "framework/ui/DialogBase.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class MoneyEdit;

// The list that opened the dialog for viewing: " 上一张汇票 " and "下一张汇票"
// move its cursor one row back or forward and show that row's draft. At the
// first or last row the same id comes back.
class DraftCursor {
public:
    virtual ~DraftCursor() = default;
    virtual QString previousDraftId() = 0;
    virtual QString nextDraftId() = 0;
};

// "汇票信息": registers or edits a draft (mode 0), records its transfer,
// collection or discount (modes 1-3), or shows it read-only.
class DraftEditor : public DialogBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::Draft;
    // An empty id begins a new draft. shownState is the state the calling
    // list showed; a save is refused when the stored state differs by then
    // (empty: the state read here).
    DraftEditor(Database &db, const QString &id, DraftMode mode, bool viewOnly, const QString &shownState = QString(),
                   QWidget *parent = nullptr);

    QString draftId() const { return draft_.id; }
    DraftMode mode() const { return mode_; }
    bool isViewOnly() const { return viewOnly_; }
    bool hasUnsavedChanges();
    void setDraftCursor(DraftCursor *cursor) { cursor_ = cursor; }

    // Pickers and the print path; tests replace them. A picker returns the
    // chosen name, empty when cancelled. Print mode "1" prints, "2"
    // previews, "3" opens the template manager.
    std::function<QString()> pickPartner;
    std::function<StaffChoice()> pickStaff;
    std::function<void(const QString &mode, const PrintTable &main, const PrintTable &params)> printer;

    QLineEdit *edtBillNo;
    QComboBox *cbAcceptBank;
    QLineEdit *edtHoldUser;
    QLineEdit *edtCreateUser;
    QLineEdit *edtReceiveUser;
    QPushButton *btnHoldUser;
    QPushButton *btnCreateUser;
    QPushButton *btnReceiveUser;
    QDateEdit *dtCreateDate;
    QDateEdit *dtExpireDate;
    MoneyEdit *edtCreateMoney;
    QLineEdit *edtEndorseUser;
    QDateEdit *dtRegisterDate;
    QLineEdit *edtRegisterUser;
    QPushButton *btnRegisterUser;
    QLineEdit *edtSummary;

    QGroupBox *grpDisposal;
    QLabel *lblAcceptUser;
    QLineEdit *edtAcceptUser;   // endorsee or payer
    QPushButton *btnAcceptUser;
    QComboBox *cbCollectBank;   // collecting bank
    QLabel *lblAcceptMoney;
    MoneyEdit *edtAcceptMoney;
    QLabel *lblAcceptDate;
    QDateEdit *dtAcceptDate;
    QLineEdit *edtHandleUser;
    QPushButton *btnHandleUser;
    QLineEdit *edtNote;

    QPushButton *btnNew;
    QPushButton *btnPrior;
    QPushButton *btnNext;
    QPushButton *btnSave;
    QToolButton *btnPrint;
    QAction *actPrint;
    QAction *actPreview;
    QAction *actDesign;
    QPushButton *btnClose;

    bool BtnSaveClick();
    void BtnNewClick();
    void BtnPriorClick();
    void BtnNextClick();
    void print(const QString &mode);

private:
    void prepare(const QString &id, DraftMode mode, const QString &shownState);
    void applyMode();
    void display();
    Draft gathered() const;
    bool saveDraft();
    bool saveDisposal();
    // Runs the write and, when it goes through, takes d as the stored draft.
    bool store(Draft &d, const std::function<DraftService::Result()> &write);
    void showRefusal(const DraftService::Result &r);
    void pickPartnerInto(QLineEdit *edit);
    void pickStaffInto(QLineEdit *edit);
    void showByViewMode(const QString &id);

    Database &db_;
    DraftService service_;
    Draft draft_;
    Draft stored_; // as read or last saved: what "unsaved" compares with
    DraftMode mode_;
    bool viewOnly_;
    bool missing_ = false;
    QString expectedState_;
    DraftCursor *cursor_ = nullptr;
};
