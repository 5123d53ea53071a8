#pragma once

#include "StatementLineEditor.h"
#include "data/FormNames.h"
#include "framework/ui/ListWindowBase.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "银行对账簿": the bank's statement lines of a date range with their running
// balance, by account, year and month.
class StatementListWindow : public ListWindowBase, public StatementCursor {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::StatementList;
    explicit StatementListWindow(Database &db, QWidget *parent = nullptr);

    // "导入对账单": reads a bank's statement file into lines of the account
    // (empty at the root); true when lines were added. Hidden while unset.
    static inline std::function<bool(QWidget *parent, Database &db, const QString &accountId)> importHandler;
    // Runs a line window modally; tests replace it to drive the window.
    std::function<int(StatementLineEditor &)> runDialog;

    QTreeWidget *tvAccount;
    QDateEdit *dtFrom;
    QDateEdit *dtTo;
    QComboBox *cbSummary;
    QLineEdit *edtClient;
    QPushButton *btnQuery;
    QAction *tbImport;

    void BtnQueryClick();
    void BtnAddClick();
    void BtnEditClick();
    void BtnDelClick();
    void BtnViewClick();
    void BtnImportClick();
    // The account of the selected node; empty at the root.
    QString selectedAccount() const;

    QString previousLineId() override;
    QString nextLineId() override;

private:
    void buildTree();
    void nodeChanged(QTreeWidgetItem *node);
    void runQuery(const QString &locateId);
};
