#pragma once

#include "ReconcileService.h"
#include "uFrm_CheckBank.h"
#include "framework/uFrmQueryBase.h"
#include "funds/uFrm_ChargeInfo.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QPushButton;
class TFrm_Check_Prop;

// "银行对账": the bank journal and the bank's statement of one account side
// by side, ticked off by hand or by the automatic matcher; what stays
// unticked on either side is an outstanding item. The journal is the base
// grid, the statement the second one.
class TFrm_CheckList_Check : public TFrmQueryBase, public VoucherCursor, public StatementCursor {
    Q_OBJECT
public:
    explicit TFrm_CheckList_Check(Database &db, QWidget *parent = nullptr);

    // Modal steps; tests replace them to drive the window.
    std::function<int(TFrm_Check_Prop &)> runSettings;
    std::function<void(const QString &voucherId)> openVoucher;
    std::function<int(TFrm_CheckBank &)> runLineDialog;

    ListModel *statementModel() const { return statementModel_; }
    TListGrid *statementGrid() const { return statementGrid_; }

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
    TListGrid *gridOf(ReconcileService::Side side) const;
    QString accountId() const;
    // The question's lines about the current row of a side.
    QString details(ReconcileService::Side side, int row) const;
    // Ticks or unticks the current row of a side after asking.
    void setTicked(ReconcileService::Side side, bool ticked);
    void reload(ReconcileService::Side side, const QString &locateId);
    // The status bar: how many rows stay unticked on each side, and their sums.
    void showOutstanding(const QString &prefix = QString());

    ListModel *statementModel_;
    TListGrid *statementGrid_;
};
