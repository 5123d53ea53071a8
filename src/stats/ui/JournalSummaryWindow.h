#pragma once

#include "ReportWindowBase.h"
#include "data/FormNames.h"
#include "stats/JournalSummary.h"

class QCheckBox;
class QComboBox;
class QDateEdit;

// "日记账汇总表": per day the opening balance, receipts and payments with
// their counts and the closing balance, of one fund account or all, as a
// report with the daily receipts and payments charted beside it.
class JournalSummaryWindow : public ReportWindowBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::JournalSummary;
    explicit JournalSummaryWindow(Database &db, QWidget *parent = nullptr);

    QDateEdit *dtFrom;
    QDateEdit *dtTo;
    QComboBox *cbBank;
    QCheckBox *chkSkipEmpty;

    const QList<DaySummaryRow> &rows() const { return rows_; }

protected:
    BackgroundTask::Work computation() override;
    bool computed() override;
    QString templateGroup() const override { return kFormName; }
    QString newTemplateName() const override { return QStringLiteral("日记账汇总表打印"); }
    PrintTable mainRows() const override { return DaySummaryTable(rows_); }
    PrintTable paramRows() const override;
    QList<ListColumn> exportColumns() const override;

private:
    QList<DaySummaryRow> rows_;
    QList<DaySummaryRow> computedRows_; // written by the work only
};
