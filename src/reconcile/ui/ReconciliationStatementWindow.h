#pragma once

#include "data/FormNames.h"
#include "framework/ui/ListWindowBase.h"
#include "reconcile/ReconciliationStatement.h"

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QStackedWidget;

// "银行存款余额调节表": for one bank account and a cut-off day, the journal's
// balance and the statement's side by side, each brought to its adjusted
// balance through the outstanding items; or, for all bank accounts, one row
// each with both adjusted balances, from which a row opens its statement.
// The list of all accounts is the base grid.
class ReconciliationStatementWindow : public ListWindowBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::ReconciliationStatement;
    explicit ReconciliationStatementWindow(Database &db, QWidget *parent = nullptr);

    // Where the workbook goes; tests answer instead of the file dialog.
    std::function<QString()> askExportFile;
    // An item opened read-only (a double-click): its voucher or its statement line.
    std::function<void(const QString &voucherId)> openVoucher;
    std::function<void(const QString &lineId)> openLine;

    QComboBox *cbBank;
    QDateEdit *dtCutoff;
    QPushButton *btnQuery;
    QLabel *lblJournal;
    QLabel *lblStatement;
    QLabel *lblBooksAdjusted;
    QLabel *lblBankAdjusted;
    QLabel *lblResult;

    void BtnQueryClick();
    // The statement of the summary's current row.
    void BtnViewClick();
    void BtnExportStatementClick();

    bool showsSummary() const;
    const std::optional<ReconciliationStatement> &shown() const { return shown_; }
    ListGrid *itemGrid(OutstandingKind kind) const { return itemGrids_[size_t(kind)]; }
    QLabel *subtotalLabel(OutstandingKind kind) const { return subtotals_[size_t(kind)]; }

private:
    QString accountId() const;
    QWidget *buildDetail();
    QWidget *sideBox(const QString &title, QLabel *&balance, OutstandingKind added, OutstandingKind taken,
                     QLabel *&adjusted);
    void showStatement();
    // The list of every account as the model holds it, with how many differ.
    void showSummary();
    // The statement to print or export: the one shown, or the summary's row.
    std::optional<ReconciliationStatement> statementToOutput();
    void print(const QString &mode);

    QStackedWidget *pages_;
    std::array<ListGrid *, 4> itemGrids_{};
    std::array<ListModel *, 4> itemModels_{};
    std::array<QLabel *, 4> subtotals_{};
    std::optional<ReconciliationStatement> shown_;
};
