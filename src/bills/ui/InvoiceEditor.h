#pragma once

#include "BillEditorBase.h"
#include "bills/InvoiceService.h"
#include "data/FormNames.h"
#include "partners/ui/PartnerPicker.h"

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class MoneyEdit;

// "发票信息": one sales or purchase invoice. Mode 1 changes its
// registration data, mode 2 issues (sales) or enters (purchase) it; the
// view flag shows it read-only with previous/next.
class InvoiceEditor : public BillEditorBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::Invoice;
    using Mode = InvoiceService::Mode;
    InvoiceEditor(Database &db, const QString &ioType, const QString &id, Mode mode, bool viewOnly,
                     QWidget *parent = nullptr);

    const Invoice &invoice() const { return invoice_; }
    bool hasUnsavedChanges() const { return edited_; }
    bool isTaxNoShown() const { return taxNoShown_; }

    // The partner picker, the dictionary window and the print path (mode
    // "1" prints, "2" previews, "3" the template manager); tests replace them.
    std::function<std::optional<PartnerChoice>()> pickPartner;
    std::function<void(const QString &domain)> editDictionary;
    std::function<void(const QString &mode, const PrintTable &main)> printer;

    QAction *tbNew, *tbSave;

    QComboBox *cbKind;
    QPushButton *btnKinds;
    QLineEdit *edtWord;
    QLineEdit *edtNo;
    QLabel *lblClient;
    QLineEdit *edtClient;
    QPushButton *btnClient;
    QDateEdit *dtSetDate;
    QLabel *lblTaxNo;
    QLineEdit *edtTaxNo;
    QComboBox *cbRelType;
    QPushButton *btnRelTypes;
    MoneyEdit *edtBillMoney;
    QLineEdit *edtTaxRate;
    MoneyEdit *edtTaxMoney;
    QLineEdit *edtSummary;
    QLineEdit *edtNote;
    QLineEdit *edtRegisterUser;
    QLineEdit *edtRegisterDate;
    QLabel *lblStateCaption;
    QLabel *lblState;

    bool BtnSaveClick();
    void BtnNewClick();
    void BtnClientClick();
    void print(const QString &mode) override;

private:
    bool isViewing() const override { return viewOnly_; }
    void load(const QString &id) override;
    void display();
    void gather();
    void applyMode();
    void kindChanged();
    void amountOrRateChanged();
    void refillDictionary(QComboBox *box, const QString &domain);
    void markEdited();
    void setTaxNoShown(bool shown);
    bool issuing() const { return mode_ == Mode::Issue && !viewOnly_; }

    Database &db_;
    InvoiceService service_;
    Invoice invoice_;
    QString ioType_;
    Mode mode_;
    bool viewOnly_;
    bool loading_ = false;
    bool edited_ = false;
    bool gone_ = false; // the invoice asked for no longer exists
    bool taxNoShown_ = true;
};
