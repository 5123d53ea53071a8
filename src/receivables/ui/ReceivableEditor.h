#pragma once

#include "data/FormNames.h"
#include "framework/ui/DialogBase.h"
#include "receivables/ReceivableService.h"

class ListModel;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;
class ListGrid;
class MoneyEdit;

// "应收款信息" / "应付款信息": one receivable or payable, new, changed or
// viewed, with its settlement lines ("结销情况：").
class ReceivableEditor : public DialogBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::ReceivableItem;
    enum class Mode { New, Edit, View };
    // New: typeIndex preselects the type (0, 1 or 2). Edit and view: the item's id.
    ReceivableEditor(Database &db, const QString &kind, Mode mode, const QString &id, int typeIndex = 0,
                    QWidget *parent = nullptr);

    // The item last shown (empty when a new one was never saved).
    QString itemId() const { return item_.id; }
    const AccountMoney &item() const { return item_; }
    bool hasUnsavedChanges() const { return dirty_; }
    bool payables() const { return kind_ == u"2"; }

    QLineEdit *edtClient;
    QPushButton *btnClient;
    QDateEdit *dtDate;
    QLabel *lblType;
    QComboBox *cbType;
    QLabel *lblAmount;
    MoneyEdit *edtAmount;
    QLabel *lblPerson;
    QLineEdit *edtPerson;
    QPushButton *btnPerson;
    QLabel *lblDept;
    QLineEdit *edtDept;
    QPushButton *btnDept;
    QLineEdit *edtBillNo;
    QComboBox *cbSummary;
    QPushButton *btnAddSummary;
    QPlainTextEdit *edtNote;
    QLineEdit *edtMaker;
    QWidget *pnlLines;
    ListGrid *linesGrid;
    ListModel *linesModel;
    QPushButton *btnDelLine;
    QPushButton *btnRefreshLines;
    QPushButton *btnSave;
    QPushButton *btnAddNew;
    QToolButton *btnPrint;
    QPushButton *btnClose;

    bool BtnSaveClick();
    void BtnAddNewClick();
    void BtnDelLineClick();
    void reloadLines();
    void amountLeft();        // the sign rule when the amount box is left
    void print(const QString &mode); // "1" print, "2" preview, "3" templates
    void chooseClient();
    void choosePerson();
    void chooseDept();
    // What the pickers hand back (tests call these directly).
    void setClient(const QString &id, const QString &name);
    void setPerson(const QString &id, const QString &name, const QString &deptId, const QString &deptName);
    void setDept(const QString &id, const QString &name);

private:
    void buildWindow();
    void showItem();
    void typeChanged();
    void updateTitle();
    void fillSummaries();
    void markDirty();
    AccountMoney collect() const;
    QString typeLabel() const;
    bool viewOnly() const { return mode_ == Mode::View; }

    Database &db_;
    ReceivableService service_;
    QString kind_;
    Mode mode_;
    AccountMoney item_;
    bool dirty_ = false;
    int loading_ = 0;
};
