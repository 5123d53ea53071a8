#pragma once

#include "DraftService.h"
#include "framework/uFrmQueryBase.h"
#include "uFrm_DraftInfo.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// "承兑汇票管理": the drafts received, their state in colour, and the
// commands that register, change and dispose of them.
class TFrm_DraftList : public TFrmQueryBase, private DraftCursor {
    Q_OBJECT
public:
    explicit TFrm_DraftList(Database &db, QWidget *parent = nullptr);

    // Runs the draft dialog modally; tests replace it to drive the dialog.
    std::function<int(TFrm_DraftInfo &)> runDialog;
    // The list's print path (mode "1" prints, "2" previews, "3" the template manager); tests replace it.
    std::function<void(const QString &mode, const PrintTable &rows, const PrintTable &params)> printer;

    QDateEdit *dtFrom;
    QDateEdit *dtTo;
    QLineEdit *edtDueDays;
    QLineEdit *edtBillNo;
    QComboBox *cbState;
    QPushButton *btnQuery;
    QAction *tbTransfer;
    QAction *tbCollect;
    QAction *tbDiscount;

    DraftFilter filter() const;
    void BtnQueryClick();
    void BtnAddClick();
    void BtnEditClick();
    void BtnDelClick();
    void BtnViewClick();
    void dispose(DraftMode mode);
    void print(const QString &mode);

private:
    QString previousDraftId() override;
    QString nextDraftId() override;
    QString moveBy(int step);
    void runQuery(const QString &locateId);
    QString currentStateCode() const;
    // The shown state still stands; otherwise a refusal and a fresh list.
    bool stillAsShown(const QString &id, const QString &shownState);
    void runCommand(DraftMode mode, const QString &id, const QString &shownState);
};
