#pragma once

#include "data/FormNames.h"
#include "framework/ui/DialogBase.h"
#include "partners/Partner.h"

class Database;
class ListModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class ListGrid;
class MoneyEdit;

// "客户资料": adds, edits or shows one partner; a new partner's opening
// amount becomes its opening item in the receivables register.
class PartnerEditor : public DialogBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::Partner;
    enum class Mode { New, Edit, View };

    PartnerEditor(Database &db, QWidget *parent = nullptr);

    // Prepares the editor: caption, type ("1" supplier, "2" customer), mode
    // and, for edit and view, the partner's id.
    void prepare(const QString &caption, const QString &type, Mode mode, const QString &id = QString());
    // The partner the editor holds, or the one it saved last before
    // starting a fresh one ("保存后继续新增").
    QString partnerId() const { return partner_.id.isEmpty() ? savedId_ : partner_.id; }
    Mode mode() const { return mode_; }
    bool hasUnsavedChanges() const { return dirty_; }

    QTabWidget *pages;
    QLabel *lblTitle;
    QLabel *lblName;
    QLineEdit *edtName;
    QLineEdit *edtPym;
    QLineEdit *edtBusiuser;
    QPushButton *btnSelectUser;
    QDateEdit *dtLinkDate;
    QLineEdit *edtAddress;
    QComboBox *cbLevel;
    QLineEdit *edtFax;
    QSpinBox *spPayDay;
    QLineEdit *edtTelephone;
    QLineEdit *edtMobile;
    QLineEdit *edtRegion;
    QPushButton *btnSelectRegion;
    QLineEdit *edtLinkman;
    QLabel *lblOpening;
    MoneyEdit *edtOpening;
    QLabel *lblOpeningTip;
    QPlainTextEdit *edtNote;
    QCheckBox *chkInvalid;
    QLineEdit *edtArtificial;
    QLineEdit *edtAccountNo;
    QLineEdit *edtRegisterMoney;
    QLineEdit *edtBank;
    QComboBox *cbEconomy;
    QComboBox *cbSendType;
    QLabel *lblDeptOpening;
    QLabel *lblDeptOpeningValue;
    ListGrid *gridDept;
    QCheckBox *chkContinue;
    QPushButton *btnSave;
    QPushButton *btnClose;

    bool BtnSaveClick();
    void BtnSelectUserClick();
    void BtnSelectRegionClick();

protected:
    bool hasUnsavedInput() const override { return dirty_ && mode_ != Mode::View; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void display(const Partner &p);
    Partner gather() const;
    void nameLeft();
    void markDirty();

    Database &db_;
    ListModel *deptModel_;
    Partner partner_;
    QString savedId_;
    QString caption_;
    QString type_;
    Mode mode_ = Mode::New;
    bool loading_ = false;
    bool dirty_ = false;
};
