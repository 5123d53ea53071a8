#pragma once

#include "BillEditorBase.h"
#include "bills/ChequeService.h"
#include "data/FormNames.h"
#include "framework/StaffSearch.h"
#include "partners/ui/PartnerPicker.h"

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class MoneyEdit;

// "支票信息": one cheque, viewed, edited, received or written off.
class ChequeEditor : public BillEditorBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::Cheque;
    using Mode = ChequeService::Mode;
    ChequeEditor(Database &db, const QString &id, Mode mode, QWidget *parent = nullptr);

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
    MoneyEdit *edtLimitMoney;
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
    MoneyEdit *edtRefundMoney;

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
