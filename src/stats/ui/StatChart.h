#pragma once

#include "stats/JournalSummary.h"

#include <QWidget>

class QChartView;

// The picture beside a statistics report: receipts against payments per
// day, or each account's balance over the period. It prints and saves as
// PNG on its own.
class StatChart : public QWidget {
    Q_OBJECT
public:
    // Day names under the daily bars, at most.
    static constexpr int kMaxDayLabels = 12;

    explicit StatChart(QWidget *parent = nullptr);

    void showDailyFlows(const QList<DaySummaryRow> &rows);
    void showBalances(const QList<AccountBalanceSeries> &series);
    void clear();

    QChartView *view() const { return view_; }
    // The chart as drawn, at twice the screen size for a sharp file.
    QImage picture() const;
    // Asks for the file unless one is given; false when nothing was written.
    bool savePng(const QString &file = QString());
    void print();

private:
    QChartView *view_;
};
