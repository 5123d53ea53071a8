/*
 * Declares the form for one periodic definition. A caller constructs it with a mode and id, may
 * preselect the kind, runs it, and then asks definitionId which row to select.
 */
#pragma once

#include "framework/StaffSearch.h"
#include "framework/ui/DialogBase.h"
#include "framework/ui/TreePicker.h"
#include "partners/ui/PartnerPicker.h"
#include "receivables/PeriodService.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class MoneyEdit;

// "定期应收款信息（收入）" / "定期应付款信息（支出）": one periodic definition,
// new, changed or shown.
class PeriodicItemEditor : public DialogBase {
    Q_OBJECT
public:
    // A mode asked for by the caller can still fall back to View when the row no longer exists.
    enum class Mode { New, Edit, View };

    PeriodicItemEditor(Database &db, Mode mode, const QString &id = QString(), QWidget *parent = nullptr);

    // The definition shown last (the caller moves its cursor there).
    QString definitionId() const { return def_.id.isEmpty() ? savedId_ : def_.id; }
    bool hasUnsavedChanges() const { return dirty_; }
    // A new definition of this kind ("1" receivable, "2" payable).
    void preselectKind(const QString &kind);

    // The pickers; tests replace them.
    std::function<bool(PartnerChoice &)> pickPartner;
    std::function<StaffChoice()> pickStaff;
    std::function<TreeChoice()> pickDept;

    QRadioButton *rbReceive;
    QRadioButton *rbPay;
    QLabel *lblKind; // view mode: the type as text
    QLineEdit *edtClient;
    QPushButton *btnClient;
    QComboBox *cbCycle;
    QComboBox *cbDay;
    QComboBox *cbPayType;
    MoneyEdit *edtMoney;
    QLineEdit *edtDept;
    QPushButton *btnDept;
    QLineEdit *edtHandler;
    QPushButton *btnHandler;
    QComboBox *cbSummary;
    QPlainTextEdit *edtNote;
    QPushButton *btnSave;
    QPushButton *btnAddNew;
    QPushButton *btnClose;

    bool BtnSaveClick();
    void BtnAddNewClick();
    void BtnClientClick();
    void BtnHandlerClick();
    void BtnDeptClick();

protected:
    // In View mode there is never anything to save, whatever dirty_ says.
    bool hasUnsavedInput() const override { return dirty_ && mode_ != Mode::View; }

private:
    void display(const PeriodDefinition &d);
    PeriodDefinition gather() const;
    void kindChanged();
    void cycleChanged();
    void markDirty();

    // Held by reference, so the database must outlive the dialog.
    Database &db_;
    Mode mode_;
    // The loaded or last saved definition plus picks not yet saved; typed input stays in the
    // widgets until gather.
    PeriodDefinition def_;
    // Survives BtnAddNewClick, which empties def_.id, so definitionId can still name the last
    // saved row.
    QString savedId_;
    bool loading_ = false;
    bool dirty_ = false;
};
