#pragma once

#include "VoucherWindow.h"
#include "data/FormNames.h"
#include "framework/QueryConditionBuilder.h"
#include "framework/ui/ListWindowBase.h"
#include "funds/JournalQuery.h"
#include "print/PrintData.h"

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
struct AccountNode;

// What sets the cash journal and the bank journal apart.
struct JournalKind {
    bool bank = false;

    QString isBank() const { return bank ? QStringLiteral("1") : QStringLiteral("0"); }
    QString formName() const { return bank ? FormName::BankJournal : FormName::CashJournal; }
    QString callerList() const { return bank ? QStringLiteral("Frm_BankList") : QStringLiteral("Frm_CashList"); }
    QString caption() const { return bank ? QStringLiteral("银行日记账") : QStringLiteral("现金日记账"); }
    QString templateName() const { return bank ? QStringLiteral("银行日记账明细打印") : QStringLiteral("现金日记账明细打印"); }
    QString bookFormName() const { return bank ? FormName::BankBook : FormName::CashBook; }
};

// The cashier's daily window over the vouchers of the cash or the bank
// accounts: an account tree with years and months, the vouchers of a range
// newest first (or oldest first after the opening balance) with their
// stored balances, and the voucher commands (add,
// change, view, delete, audit, red reversal), export, print and the book.
// The voucher window's previous/next walk this list.
class JournalWindowBase : public ListWindowBase, public VoucherCursor {
    Q_OBJECT
public:
    JournalWindowBase(Database &db, bool bank, QWidget *parent = nullptr);

    const JournalKind &kind() const { return kind_; }

    // The voucher window, modal; returns the id of the voucher it last held.
    using VoucherOpener = std::function<QString(QWidget *parent, Database &db, const VoucherWindowParams &params,
                                                VoucherCursor *cursor, QObject *cursorOwner)>;
    VoucherOpener openVoucher;
    // The subject picker: true with the subject, false when cancelled.
    std::function<bool(QWidget *parent, QString &subject)> pickSubject;
    // "高级查询": the composed condition, or nothing when cancelled.
    std::function<std::optional<SqlCondition>(QWidget *parent, DateRange *range)> askCondition;
    // Shows a voucher's "修改记录" (tests replace it).
    std::function<void(QWidget *parent, Database &db, const QString &voucherId)> openHistory;
    // Shows the account book (the main window's child window).
    std::function<QWidget *()> openBook;

    QTreeWidget *tvAccount;
    QTableWidget *lstProperty;
    QDateEdit *dtFrom;
    QDateEdit *dtTo;
    QComboBox *cbWord;
    QLineEdit *edtSubject;
    QPushButton *btnSubject;
    QPushButton *btnQuery;
    QPushButton *btnAdvanced;
    QLineEdit *edtQuick;       // quick filter: summary, partner or amount
    QCheckBox *chkOldestFirst; // oldest first with the opening row; remembered

    QAction *tbAudit;
    QAction *actAuditOne;
    QAction *actAuditDay;
    QAction *actAuditMonth;
    QAction *tbReverse;
    QAction *tbAdvanced;
    QAction *tbBook;
    QAction *tbHistory; // shown to operators who may read the change log
    QAction *actHistory; // the same in the rows' menu
    QMenu *pmGrid;

    // The commands.
    void BtnQueryClick();
    void BtnAdvancedClick();
    // The advanced search with a composed condition; the range is the one it
    // chose (for the printed title).
    void searchWith(const SqlCondition &condition, const DateRange &range);
    void BtnAddClick();
    void BtnEditClick();
    void BtnViewClick();
    void BtnDelClick();
    void auditCurrent();
    void auditDay();
    void auditMonth();
    void BtnReverseClick();
    // "导出凭证": asks for the file unless one is given (then it is not opened).
    void BtnExportClick(const QString &file = QString());
    void BtnBookClick();
    void BtnHistoryClick();
    void print(const QString &mode); // "1" print, "2" preview
    void BtnTemplatesClick();
    void chooseSubject();

    // The node whose vouchers are listed.
    AccountNode currentNode() const;
    void selectNode(QTreeWidgetItem *item);
    // The print parameter record: the range, the voucher word and the subject.
    PrintTable printParams() const;

    // VoucherCursor: one row up or down; the end rows and the opening row stay.
    QString previousVoucherId() override;
    QString nextVoucherId() override;

protected:

private:
    void buildFilterBar();
    void buildPanes();
    void buildColumns();
    void nodeChanged(QTreeWidgetItem *item);
    void showProperties(const AccountNode &node);
    void runSearch(const QString &locateId);
    void applyQuery(const ListQuery &query, const QString &locateId);
    void locate(const QString &id);
    // The current row when it is a voucher (not the opening row), or -1.
    int voucherRow() const;
    QString walk(int step);
    QString rowText(int row, const char *field) const;
    void auditRange(const QDate &from, const QDate &to, const QString &label, const QString &askLabel);
    void refresh(const QString &locateId);
    void afterSave(const QString &id);

    JournalKind kind_;
    std::vector<AccountYears> accounts_;
    std::optional<DateRange> advancedRange_; // the list came from "高级查询"
    std::optional<JournalSearch> search_;    // the search the list shows, unless advanced
};
