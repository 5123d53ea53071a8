#pragma once

#include "audit/ChangeLogQuery.h"
#include "data/FormNames.h"
#include "framework/ui/ListWindowBase.h"

#include <functional>
#include <memory>

struct ChangeLogFilter;
class QComboBox;
class QDateEdit;
class QPlainTextEdit;
class QPushButton;

// "数据修改记录": the change log of the set, newest first, filtered by the
// period, operator, kind of change, kind of record and account; a row shows
// what it changed below the list and opens its record's whole history.
class ChangeLogWindow : public ListWindowBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::ChangeLog;
    // Opens the history of one record; until it is hung the command is off.
    static std::function<void(QWidget *, Database &, const QString &table, const QString &recordId)> openHistory;

    explicit ChangeLogWindow(Database &db, QWidget *parent = nullptr);

    void BtnQueryClick();
    void BtnHistoryClick();
    ChangeLogFilter filter() const;
    // The filter in words, for the print's title.
    QString filterText() const;

    QDateEdit *dtpStart;
    QDateEdit *dtpEnd;
    QComboBox *cbOperator;
    QComboBox *cbKind;
    QComboBox *cbRecordKind;
    QComboBox *cbAccount;
    QPushButton *btnQuery;
    QAction *tbHistory;
    QPlainTextEdit *memChanges;

private:
    // Reads a row's changes for the pane; keeps the names it looked up.
    std::unique_ptr<ChangeLogQuery> reader_;
    void print(const QString &mode);
    void showCurrent();
};
