#pragma once

#include "BillListWindowBase.h"
#include "DraftEditor.h"
#include "bills/DraftService.h"
#include "data/FormNames.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// "承兑汇票管理": the drafts received, their state in colour, and the
// commands that register, change and dispose of them.
class DraftListWindow : public BillListWindowBase, private DraftCursor {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::DraftList;
    explicit DraftListWindow(Database &db, QWidget *parent = nullptr);

    // Runs the draft dialog modally; tests replace it to drive the dialog.
    std::function<int(DraftEditor &)> runDialog;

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
    void BtnAddClick() override;
    void BtnEditClick() override;
    void BtnDelClick() override;
    void BtnViewClick() override;
    void dispose(DraftMode mode);
    PrintTable printParams() const override;

private:
    QString previousDraftId() override;
    QString nextDraftId() override;
    ListQuery listQuery() const override;
    // The shown state still stands; otherwise a refusal and a fresh list.
    bool stillAsShown(const QString &id, const QString &shownState);
    void runCommand(DraftMode mode, const QString &id, const QString &shownState);
};
