#pragma once

#include "ChequeService.h"
#include "framework/StaffSearch.h"
#include "uFrm_BillInfoBase.h"
#include "partners/uFrm_SelectClient.h"

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TMoneyEdit;

// "支票信息": one cheque, viewed, edited, received or written off.
class TFrm_ChequeInfo : public TFrmBillInfoBase {
    Q_OBJECT
public:
    using Mode = ChequeService::Mode;
    TFrm_ChequeInfo(Database &db, const QString &id, Mode mode, QWidget *parent = nullptr);

    const Cheque &cheque() const { return cheque_; }
    Mode mode() const { return mode_; }

    // Pickers and the print path (mode "1" prints, "2" previews, "3" the
    // template manager); tests replace them.
    std::function<StaffChoice()> pickStaff;
    std::function<std::optional<PartnerChoice>()> pickPartner;
    std::function<void(const QString &mode, const PrintTable &main, const PrintTable &params)> printer;

    QAction *tbSave, *tbReceive, *tbWriteOff;

    QLineEdit *edtChequeNo;
    QLineEdit *edtOpeningBank;
    QLineEdit *edtBankNo;
    QSpinBox *spnIndate;
    QComboBox *cbChequeType;
    TMoneyEdit *edtLimitMoney;
    QLineEdit *edtRegisterUser;
    QLineEdit *edtRegisterDate;
    QLineEdit *edtGetuser;
    QPushButton *btnGetuser;
    QDateEdit *dtGetdate;
    QLineEdit *edtClientName;
    QPushButton *btnClientName;
    QComboBox *cbChequeUse;
    QLineEdit *edtRefunduser;
    QPushButton *btnRefunduser;
    QDateEdit *dtRefunddate;
    TMoneyEdit *edtRefundMoney;

    bool BtnSaveClick();
    bool BtnReceiveClick();
    bool BtnWriteOffClick();
    void print(const QString &mode) override;
    void BtnGetuserClick();
    void BtnClientNameClick();
    void BtnRefunduserClick();

private:
    bool isViewing() const override { return mode_ == Mode::View; }
    void load(const QString &id) override;
    void display();
    // A day the mode fills in shows today while none is stored.
    void showDate(QDateEdit *edit, const QDateTime &stored, Mode proposing);
    void gather();
    void applyMode();
    // Saves in the dialog's mode with the given texts; true on success.
    bool runSave(const QString &done, const QString &failed);
    void focusOn(ChequeService::Input input);

    Database &db_;
    ChequeService service_;
    Cheque cheque_;
    Mode mode_;
};
