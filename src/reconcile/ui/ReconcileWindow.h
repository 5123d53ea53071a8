#pragma once

#include "StatementLineEditor.h"
#include "data/FormNames.h"
#include "framework/ui/ListWindowBase.h"
#include "funds/ui/VoucherWindow.h"
#include "reconcile/ReconcileService.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QPushButton;
class AutoReconcileDialog;

// "银行对账": the bank journal and the bank's statement of one account side
// by side, ticked off by hand or by the automatic matcher; what stays
// unticked on either side is an outstanding item. The journal is the base
// grid, the statement the second one.
class ReconcileWindow : public ListWindowBase, public VoucherCursor, public StatementCursor {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::Reconcile;
    explicit ReconcileWindow(Database &db, QWidget *parent = nullptr);

    // Modal steps; tests replace them to drive the window.
    std::function<int(AutoReconcileDialog &)> runSettings;
    std::function<void(const QString &voucherId)> openVoucher;
    std::function<int(StatementLineEditor &)> runLineDialog;

    ListModel *statementModel() const { return statementModel_; }
    ListGrid *statementGrid() const { return statementGrid_; }

    QAction *tbAutoCheck;
    QComboBox *cbBank;
    QDateEdit *dtFrom;
    QComboBox *cbCheckState;
    QPushButton *btnQuery;
    QPushButton *btnAutoCheck;
    QPushButton *btnTickJournal;
    QPushButton *btnUntickJournal;
    QPushButton *btnViewVoucher;
    QPushButton *btnTickStatement;
    QPushButton *btnUntickStatement;
    QPushButton *btnViewLine;

    void BtnQueryClick();
    void BtnAutoCheckClick();
    void tick(ReconcileService::Side side);
    void untick(ReconcileService::Side side);
    void BtnViewVoucherClick();
    void BtnViewLineClick();

    QString previousVoucherId() override;
    QString nextVoucherId() override;
    QString previousLineId() override;
    QString nextLineId() override;

private:
    ListGrid *gridOf(ReconcileService::Side side) const;
    QString accountId() const;
    // The question's lines about the current row of a side.
    QString details(ReconcileService::Side side, int row) const;
    // Ticks or unticks the current row of a side after asking.
    void setTicked(ReconcileService::Side side, bool ticked);
    void reload(ReconcileService::Side side, const QString &locateId);
    // The status bar: how many rows stay unticked on each side, and their sums.
    void showOutstanding(const QString &prefix = QString());

    ListModel *statementModel_;
    ListGrid *statementGrid_;
};
