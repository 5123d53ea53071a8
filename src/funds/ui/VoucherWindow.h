#pragma once

#include "data/FormNames.h"
#include "framework/ui/DialogBase.h"
#include "funds/Voucher.h"
#include "funds/VoucherPresets.h"
#include "funds/VoucherService.h"

#include <QPointer>
#include <functional>

class Database;
class QAction;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QToolButton;
class QWidget;
class MoneyEdit;

// The list that opened the voucher window for viewing: "  上一凭证  " and
// "下一凭证" move its cursor one row back or forward and show that row's
// voucher. At the first or last row the same id comes back.
class VoucherCursor {
public:
    virtual ~VoucherCursor() = default;
    virtual QString previousVoucherId() = 0;
    virtual QString nextVoucherId() = 0;
};

// "凭证信息": one voucher of a fund account, entered, changed or viewed.
class VoucherWindow : public DialogBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::Voucher;
    VoucherWindow(Database &db, const VoucherWindowParams &params, QWidget *parent = nullptr);

    // The voucher the window last held; empty when nothing was saved.
    QString voucherId() const { return voucher_.id; }
    const Voucher &voucher() const { return voucher_; }
    const VoucherWindowParams &params() const { return params_; }
    bool hasUnsavedChanges() const;

    // View mode: the calling list's cursor; nothing happens once `owner` is gone.
    void setCursor(VoucherCursor *cursor, QObject *owner);
    // The settlement window, once it exists: shows "核销应收应付". It gets the
    // voucher and returns true when something was settled.
    using SettleHook = std::function<bool(QWidget *parent, const Voucher &v, const QString &handlerName,
                                          const QString &deptName)>;
    void setSettleHook(SettleHook hook);
    // The settlement window every voucher window starts with (hung here at
    // start-up); it gets the window's database.
    using DefaultSettleHook = std::function<bool(QWidget *parent, Database &db, const Voucher &v, const QString &handlerName,
                                                 const QString &deptName)>;
    static DefaultSettleHook defaultSettleHook;
    // Opens the attachment window (tests replace it).
    std::function<void(QWidget *parent, const QString &voucherId, bool readOnly)> openAttachments;
    // Shows the voucher's "修改记录" (tests replace it).
    std::function<void(QWidget *parent, const QString &voucherId)> openHistory;

    // The inputs, top to bottom.
    QComboBox *cbVoucherWord;
    QLineEdit *edtVoucherNo;
    QLineEdit *edtBillNo;
    QPushButton *btnRestampBillNo;
    QComboBox *cbAccount;
    QPushButton *btnHowToAdd;
    QDateTimeEdit *dtInoutDate;
    QComboBox *cbSummary;
    QLineEdit *edtSubject;
    QPushButton *btnSubject;
    MoneyEdit *edtInMoney;
    MoneyEdit *edtOutMoney;
    QLabel *lblMoneyIcon;
    QLineEdit *edtEndMoney;
    QLineEdit *edtDirection;
    QComboBox *cbPayType;
    QLineEdit *edtInvoiceNo;
    QLineEdit *edtClient;
    QPushButton *btnClient;
    QLineEdit *edtHandler;
    QPushButton *btnHandler;
    QLineEdit *edtDept;
    QPushButton *btnDept;
    QComboBox *cbProject;
    QPlainTextEdit *edtNote;
    QLabel *lblAttachments;
    QLineEdit *edtMaker;
    QLineEdit *edtMakeDate;
    QWidget *pnlAuxiliary;
    MoneyEdit *edtDerateMoney;
    QLineEdit *edtOughtMoney;
    QComboBox *cbAuxSubject;
    QList<QPushButton *> maintenanceButtons;
    QLabel *lblPayType, *lblInvoiceNo, *lblDirection;

    QToolBar *toolBar;
    QAction *tbPrior, *tbNext, *tbAddNew, *tbSave, *tbTransfer, *tbAttachments, *tbPrint, *tbSettle, *tbHistory, *tbClose;
    QAction *actCashToBankIn, *actCashToBankOut, *actBankToCashWithdrawal, *actBankToCashDeposit, *actBankToOtherBank;
    QAction *actPrint, *actPreview, *actTemplates;

    // The commands.
    bool BtnSaveClick();
    void BtnAddNewClick();
    void transfer(TransferEntry entry);
    void print(const QString &mode); // "1" print, "2" preview
    void BtnTemplatesClick();
    void BtnAttachmentsClick();
    void BtnSettleClick();
    void BtnHistoryClick();
    void BtnPriorClick();
    void BtnNextClick();
    void BtnRestampClick();
    void BtnHowToAddClick();
    // search: what was typed into the box, the picker's first filter.
    void chooseClient(const QString &search = QString());
    void chooseHandler(const QString &search = QString());
    void chooseDept();
    void chooseSubject(const QString &search = QString());

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void open(const VoucherWindowParams &params); // (re)initialises the whole window
    void applyLayout();
    void fillAccounts();
    void fillDictionaries();
    void startNew(); // the defaults of a new voucher into the inputs
    void showVoucher(const Voucher &v);
    Voucher collect() const;
    bool saveRow(); // checks, writes; false after showing why
    bool isNewRow() const { return voucher_.state == u"0"; }
    void focusInput(VoucherInput input);
    void accountChanged();
    void moneyChanged(bool debit);
    void wordChanged();
    void derateChanged();
    void refreshBalance();
    void refreshAttachmentLabel();
    void refreshHistoryCommand(); // enabled for a saved voucher
    void fitToolBar();
    void showByViewMode(const QString &id);
    void markDirty();
    bool viewOnly() const { return params_.ViewOnly == u"1"; }
    bool presetMode() const { return params_.PresetMode == u"1"; }
    bool bankLayout() const { return params_.AccountKind == u"1"; }
    QString currentAccountId() const;
    void setAccount(const QString &id);

    Database &db_;
    VoucherService service_;
    VoucherWindowParams params_;
    Voucher voucher_;
    bool hasRow_ = false;
    bool dirty_ = false;
    int loading_ = 0;
    QString caption_;
    VoucherCursor *cursor_ = nullptr;
    QPointer<QObject> cursorOwner_;
    SettleHook settle_;
    bool historyShown_ = false; // the operator may read the change log
    QToolButton *btnTransfer_ = nullptr;
};

// Opens the voucher window modally; returns the id of the voucher it last
// held. A viewing list passes its cursor and itself as the cursor's owner.
QString OpenVoucherWindow(QWidget *parent, Database &db, const VoucherWindowParams &params,
                          VoucherCursor *cursor = nullptr, QObject *cursorOwner = nullptr);
