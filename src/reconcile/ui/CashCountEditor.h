#pragma once

#include "data/FormNames.h"
#include "framework/StaffSearch.h"
#include "framework/ui/DialogBase.h"
#include "reconcile/CashCountService.h"

#include <array>
#include <functional>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class MoneyEdit;

// "现金点验对账单": one cash count, new, edited or viewed.
class CashCountEditor : public DialogBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::CashCount;
    // An empty id starts a new count; viewOnly shows the count read-only.
    CashCountEditor(Database &db, const QString &id = QString(), bool viewOnly = false, QWidget *parent = nullptr);

    QString countId() const { return count_.id; }
    bool isViewOnly() const { return viewOnly_; }
    // The match picture is shown (ought = journal balance).
    bool showsMatch() const { return match_; }

    // The staff picker; tests replace it.
    std::function<StaffChoice()> pickStaff;
    // The print path (mode "1" prints, "2" previews, "3" the template manager); tests replace it.
    std::function<void(const QString &mode, const PrintTable &main, const PrintTable &params)> printer;

    QComboBox *cbBank;
    QDateTimeEdit *dtCheckDate;
    std::array<QSpinBox *, 15> edtCoins;
    QLineEdit *edtCheckEndMoney;
    MoneyEdit *edtNotIn;
    MoneyEdit *edtNotOut;
    QLineEdit *edtOughtMoney;
    QLineEdit *edtEndMoney;
    QLabel *lblPicture;
    QLabel *lblMatch;
    QPlainTextEdit *edtNote;
    QLineEdit *edtHandleUser;
    QPushButton *btnHandleUser;
    QPushButton *btnSave;
    QToolButton *btnPrint;
    QAction *actPrint;
    QAction *actPreview;
    QAction *actDesign;
    QPushButton *btnBook;
    QPushButton *btnClose;

    bool BtnSaveClick();
    void BtnHandleUserClick();
    // mode "1" prints, "2" previews, "3" opens the template manager.
    void print(const QString &mode);

protected:

private:
    void display();
    void gather();
    void piecesChanged();
    void amountsChanged();
    void momentChanged();
    void showTotals();
    void markEdited();

    Database &db_;
    CashCountService service_;
    CashCount count_;
    bool viewOnly_;
    bool loading_ = false;
    bool edited_ = false; // changed since loaded or saved
    bool match_ = false;
};
