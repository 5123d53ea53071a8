#pragma once

#include "ReportWindowBase.h"
#include "data/FormNames.h"
#include "stats/JournalSummary.h"

class QComboBox;
class QDateEdit;
class QLabel;

// "资金日(月)报表": every cash and bank account with its opening balance,
// receipts and payments with their counts and closing balance, for one day
// or a period, with each account's balance charted beside it.
class FundsReportWindow : public ReportWindowBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::FundsReport;
    explicit FundsReportWindow(Database &db, QWidget *parent = nullptr);

    QComboBox *cbType; // "日报表" / "月报表"
    QLabel *lblDate;
    QDateEdit *dtFrom;
    QLabel *lblTo;
    QDateEdit *dtTo;

    bool isMonthly() const;
    const QList<FundReportRow> &rows() const { return rows_; }

protected:
    BackgroundTask::Work computation() override;
    bool computed() override;
    QString templateGroup() const override;
    QString newTemplateName() const override;
    PrintTable mainRows() const override { return FundReportTable(rows_); }
    PrintTable paramRows() const override;
    QList<ListColumn> exportColumns() const override;

private:
    void typeChanged();
    QDate endDay() const; // the day itself in the daily report
    QList<FundReportRow> rows_;
    // Written by the work only.
    QList<FundReportRow> computedRows_;
    QList<AccountBalanceSeries> computedSeries_;
};
