#pragma once

#include "core/Money.h"
#include "data/FormNames.h"
#include "framework/ui/ListWindowBase.h"
#include "funds/ui/VoucherWindow.h"
#include "print/PrintData.h"
#include "stats/JournalDetail.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// What the settlement viewer shows of a journal line.
struct SettlementViewRequest {
    QString voucherId;
    QString bankName;
    QString voucherText; // voucher word and number joined
    QString summary;
    Money amount;        // receipt + payment
    QString clientName;
    QString handlerName;
};

// "日记账明细表": every journal line of a date range, filtered by voucher
// word and counterpart subject or by the advanced query, with footer sums;
// the voucher of a line is viewed with previous/next. In the income and
// expense mode it is the list inside "查看收支明细".
class JournalDetailWindow : public ListWindowBase, public VoucherCursor {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::JournalDetail;
    enum class Mode { Journal, IncomeExpense };
    explicit JournalDetailWindow(Database &db, QWidget *parent = nullptr, Mode mode = Mode::Journal);

    // The settlement viewer; "查看核销" is hidden while it is unset.
    using SettlementViewer = std::function<void(QWidget *parent, Database &db, const SettlementViewRequest &line)>;
    static SettlementViewer openSettlement;
    // Opens the voucher window (tests replace it).
    std::function<QString(QWidget *, Database &, const VoucherWindowParams &, VoucherCursor *, QObject *)> openVoucher;
    // Asks the advanced condition; nothing when cancelled (tests replace it).
    std::function<std::optional<SqlCondition>(QWidget *)> askCondition;

    QDateEdit *dtFrom;
    QDateEdit *dtTo;
    QComboBox *cbWord;
    QLineEdit *edtSubject;
    QPushButton *btnSubject;
    QAction *tbAdvanced;
    QAction *tbSettlement;

    void BtnQueryClick();
    void BtnAdvancedClick();
    void BtnViewClick();
    void BtnSettlementClick();
    void BtnPrintClick(const QString &mode);
    void BtnDesignClick();
    void chooseSubject();

    // The last query's filter (the advanced condition when one was used).
    const DetailFilter &filter() const { return filter_; }

    QString previousVoucherId() override;
    QString nextVoucherId() override;

protected:

private:
    void run(const DetailFilter &filter);
    PrintTable printParams() const;
    QString templateGroup() const;
    Mode mode_;
    DetailFilter filter_;
};

// "查看收支明细": the income and expense lines of one subject, opened
// modally from the subject summary with its dates; an empty subject lists
// every line of the period. It queries once when shown.
class VoucherDetailDialog : public DialogBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::VoucherDetail;
    VoucherDetailDialog(Database &db, QDate from, QDate to, const QString &subject, QWidget *parent = nullptr);
    JournalDetailWindow *list() const { return list_; }

private:
    JournalDetailWindow *list_;
};
