/*
 * Turns statistics rows into a chart in the embedded view, and exports that view as a PNG or a
 * landscape page. Each show method builds a complete new chart from its rows, scales the axes to
 * the extremes found while reading them, and hands the chart to the view last. Rows and points are
 * expected in date order, because the first and last entries are taken as the ends of the period.
 * Saving and printing both go through picture(), which renders whatever chart the view holds at
 * that moment.
 */
#include "StatChart.h"

#include "stats/ChartScale.h"

#include "framework/ui/OutputFile.h"
#include <QCategoryAxis>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QFileDialog>
#include <QLineSeries>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Money to a chart value in yuan; only the picture uses floating point.
double yuan(Money m)
{
    // The stored number counts ten-thousandths of a yuan, so 125000 becomes 12.5.
    return double(m.toDb().toLongLong()) / 10000.0;
}

QChart *newChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setAnimationOptions(QChart::NoAnimation);
    // Axis numbers with thousands separators, as amounts are written.
    chart->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    chart->setLocalizeNumbers(true);
    return chart;
}

// The amount axis on round numbers; without data it shows no numbers at all.
QValueAxis *amountAxis(double low, double high, bool hasData)
{
    auto *y = new QValueAxis;
    // Zero is kept inside the range even when the amounts lie to one side of it: amounts from 500
    // to 900 are scaled as 0 to 900, so bars and lines can be judged against the zero line.
    const AxisScale scale = NiceScale(std::min(low, 0.0), std::max(high, 0.0));
    y->setRange(scale.low, scale.high);
    y->setTickCount(scale.ticks);
    // The argument fills in the precision of a printf format: two decimals give "%.2f".
    y->setLabelFormat(QStringLiteral("%.%1f").arg(scale.decimals));
    if (hasData)
        y->setTitleText(QStringLiteral("金额（元）"));
    y->setLabelsVisible(hasData);
    return y;
}

QString emptyTitle(const QString &title, bool hasData)
{
    return hasData ? title : title + QStringLiteral("（无数据）");
}
} // namespace

StatChart::StatChart(QWidget *parent) : QWidget(parent)
{
    view_ = new QChartView(newChart(QString()), this);
    view_->setRenderHint(QPainter::Antialiasing);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setMinimumWidth(320);
}

void StatChart::clear()
{
    view_->setChart(newChart(QString()));
}

void StatChart::showDailyFlows(const QList<DaySummaryRow> &rows)
{
    const bool hasData = !rows.isEmpty();
    QChart *chart = newChart(emptyTitle(QStringLiteral("每日收入与支出"), hasData));
    auto *in = new QBarSet(QStringLiteral("收入(借方)"));
    auto *out = new QBarSet(QStringLiteral("支出(贷方)"));
    in->setColor(QColor(0x2e, 0x7d, 0x32));
    out->setColor(QColor(0xc6, 0x28, 0x28));
    double top = 0, bottom = 0;
    for (const DaySummaryRow &r : rows) {
        *in << yuan(r.inMoney);
        *out << yuan(r.outMoney);
        // Both extremes start at zero and either column can move them, so a negative amount lowers
        // the bottom and is not cut off.
        top = qMax(top, qMax(yuan(r.inMoney), yuan(r.outMoney)));
        bottom = qMin(bottom, qMin(yuan(r.inMoney), yuan(r.outMoney)));
    }
    auto *series = new QBarSeries;
    series->setBarWidth(0.8);
    series->append(in);
    series->append(out);
    chart->addSeries(series);

    // Bar i stands at x = i. Only every k-th day is named, so the names fit
    // and none is cut to "…"; the year is named when the days span two.
    auto *x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Half a unit on both sides leaves room for the first and last bars: 31 days run from -0.5 to
    // 30.5. An empty list counts as one day, which keeps the axis from having zero width.
    x->setMin(-0.5);
    x->setMax(std::max<qsizetype>(rows.size(), 1) - 0.5);
    // Comparing just the first and last row is enough when the rows are in date order. Category
    // labels must also be unique, which "MM-dd" guarantees only within one year.
    const bool oneYear = !hasData || rows.first().day.year() == rows.last().day.year();
    const QString format = oneYear ? QStringLiteral("MM-dd") : QStringLiteral("yyyy-MM-dd");
    // Division rounded up, so the limit on labels holds: 31 rows give (31 + 11) / 12 = 3 and name
    // bars 0, 3, up to 30, eleven in all. Twelve rows give 1 and name every day.
    const int every = int((rows.size() + kMaxDayLabels - 1) / kMaxDayLabels);
    for (int i = 0; i < rows.size(); i += std::max(every, 1))
        x->append(rows[i].day.toString(format), i);
    if (!oneYear)
        x->setLabelsAngle(-45);
    chart->addAxis(x, Qt::AlignBottom);
    QValueAxis *y = amountAxis(bottom, top, hasData);
    chart->addAxis(y, Qt::AlignLeft);
    // A series can be attached to an axis only once it belongs to the chart, so addSeries has to
    // come first.
    series->attachAxis(x);
    series->attachAxis(y);
    view_->setChart(chart);
}

void StatChart::showBalances(const QList<AccountBalanceSeries> &series)
{
    // The first pass finds the earliest and latest day over all accounts, since the accounts need
    // not cover the same days. Accounts without points are skipped here and again when drawing.
    bool hasData = false;
    QDate from, to;
    for (const AccountBalanceSeries &s : series) {
        if (s.points.isEmpty())
            continue;
        hasData = true;
        if (!from.isValid() || s.points.first().first < from)
            from = s.points.first().first;
        if (!to.isValid() || s.points.last().first > to)
            to = s.points.last().first;
    }
    QChart *chart = newChart(emptyTitle(QStringLiteral("各账户余额"), hasData));
    auto *x = new QDateTimeAxis;
    // Without points the scale starts from today, while the end date passed along is still
    // invalid.
    const DayTicks days = DayScale(from.isValid() ? from : QDate::currentDate(), to);
    x->setRange(days.first.startOfDay(), days.end.startOfDay());
    x->setTickCount(days.ticks);
    // The end of the scale is the midnight after its last day, so one day is taken off before
    // comparing years. A scale ending on 1 January 2025 still counts as 2024 and keeps the short
    // format.
    x->setFormat(days.first.year() == days.end.addDays(-1).year() ? QStringLiteral("MM-dd") : QStringLiteral("yyyy-MM-dd"));
    chart->addAxis(x, Qt::AlignBottom);

    double top = 0, bottom = 0;
    QList<QLineSeries *> lines;
    for (const AccountBalanceSeries &s : series) {
        if (s.points.isEmpty())
            continue;
        auto *line = new QLineSeries;
        line->setName(s.bankName);
        // Each day's band shows its closing: the line steps at the day's
        // first moment and stays flat across the day, never a slope.
        double held = yuan(s.points.first().second);
        line->append(double(s.points.first().first.startOfDay().toMSecsSinceEpoch()), held);
        top = qMax(top, held);
        bottom = qMin(bottom, held);
        for (int i = 1; i < s.points.size(); ++i) {
            const double closing = yuan(s.points[i].second);
            // Comparing doubles exactly is sound here, as equal amounts pass through the same
            // conversion. Days without a change add no points.
            if (closing == held)
                continue;
            const double at = double(s.points[i].first.startOfDay().toMSecsSinceEpoch());
            // Two points at the same moment draw the vertical step: a balance of 100 that closes
            // at 150 on the 3rd gets (3rd 00:00, 100) and then (3rd 00:00, 150).
            line->append(at, held);
            line->append(at, closing);
            held = closing;
            top = qMax(top, held);
            bottom = qMin(bottom, held);
        }
        // Carries the balance to the end of the last day, so even an account with a single point
        // shows a line one day long.
        line->append(double(s.points.last().first.addDays(1).startOfDay().toMSecsSinceEpoch()), held);
        chart->addSeries(line);
        lines << line;
    }
    QValueAxis *y = amountAxis(bottom, top, hasData);
    chart->addAxis(y, Qt::AlignLeft);
    // The lines wait in a list because the amount axis can be scaled only after every account has
    // been read.
    for (QLineSeries *line : lines) {
        line->attachAxis(x);
        line->attachAxis(y);
    }
    view_->setChart(chart);
}

QImage StatChart::picture() const
{
    // Each side is raised to its minimum before doubling: a view of 500 x 300 gives an image of
    // 1280 x 800.
    const QSize size = view_->size().expandedTo(QSize(640, 400)) * 2;
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. The view also keeps its proportions when rendered, so
    // margins can stay unpainted and show this white.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    view_->render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

bool StatChart::savePng(const QString &file)
{
    QString path = file;
    if (path.isEmpty()) {
        path = AskOutputFile(this, QStringLiteral("导出图表"), QStringLiteral("图表.png"), QStringLiteral("PNG图片(*.png)"),
                             QStringLiteral(".png"));
        if (path.isEmpty())
            return false;
    }
    // The format is given explicitly, so PNG is written whatever extension the path has.
    if (!picture().save(path, "PNG")) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), QStringLiteral("图表保存失败：%1").arg(path));
        return false;
    }
    return true;
}

void StatChart::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印图表"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The painter is opened only after the dialog is accepted, because beginning to paint on the
    // printer starts the print job.
    QPainter p(&printer);
    const QImage image = picture();
    const QRect page = p.viewport();
    QSize size = image.size();
    // Fits the image to the page without distortion: 2000 x 1200 on a page of 3000 x 2000 becomes
    // 3000 x 1800.
    size.scale(page.size(), Qt::KeepAspectRatio);
    p.drawImage(QRect(page.topLeft(), size), image);
}
