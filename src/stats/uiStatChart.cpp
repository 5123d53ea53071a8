/*
 * Draws daily flows as paired bars and account balances as lines of straight segments, then
 * exports the view as a PNG or a landscape page. Each show method creates a fresh chart, tracks
 * the highest and lowest amounts while filling it, sets the axis ranges from them and gives the
 * chart to the view at the end. Saving and printing share picture(), so both reproduce the chart
 * currently in the view.
 */
#include "uiStatChart.h"

#include "framework/uiOutputFile.h"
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

namespace {
// Money to a chart value in yuan; only the picture uses floating point.
double yuan(Money m)
{
    // Four decimal places are held in the stored integer: 98700 becomes 9.87.
    return double(m.toDb().toLongLong()) / 10000.0;
}

QChart *newChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // Without animation a chart is complete as soon as it is set, so a picture taken right
    // afterwards cannot catch it half drawn.
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}
} // namespace

TStatChart::TStatChart(QWidget *parent) : QWidget(parent)
{
    view_ = new QChartView(newChart(QString()), this);
    view_->setRenderHint(QPainter::Antialiasing);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setMinimumWidth(320);
}

void TStatChart::clear()
{
    view_->setChart(newChart(QString()));
}

void TStatChart::showDailyFlows(const QList<DaySummaryRow> &rows)
{
    QChart *chart = newChart(QStringLiteral("每日收入与支出"));
    auto *in = new QBarSet(QStringLiteral("收入(借方)"));
    auto *out = new QBarSet(QStringLiteral("支出(贷方)"));
    in->setColor(QColor(0x2e, 0x7d, 0x32));
    out->setColor(QColor(0xc6, 0x28, 0x28));
    QStringList days;
    // Starting both at zero keeps the zero line on the axis even when every amount has the same
    // sign.
    double top = 0, bottom = 0;
    for (const DaySummaryRow &r : rows) {
        *in << yuan(r.inMoney);
        *out << yuan(r.outMoney);
        top = qMax(top, qMax(yuan(r.inMoney), yuan(r.outMoney)));
        bottom = qMin(bottom, qMin(yuan(r.inMoney), yuan(r.outMoney)));
        // A long period shows the day of month only, so the labels fit.
        days << r.day.toString(rows.size() > 10 ? QStringLiteral("d") : QStringLiteral("MM-dd"));
    }
    auto *series = new QBarSeries;
    series->append(in);
    series->append(out);
    chart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append(days);
    // Beyond 40 days the names are turned upright and shrunk to 70 percent, for example from 9 to
    // 6.3 points.
    if (days.size() > 40) {
        QFont f = x->labelsFont();
        f.setPointSizeF(f.pointSizeF() * 0.7);
        x->setLabelsFont(f);
        x->setLabelsAngle(-90);
    }
    auto *y = new QValueAxis;
    // A tenth of headroom stays above the tallest bar, so 2000 gives an axis up to 2200. With no
    // positive amount the top is 1, which keeps the range from collapsing to nothing.
    y->setRange(bottom, top > 0 ? top * 1.1 : 1);
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    view_->setChart(chart);
}

void TStatChart::showBalances(const QList<AccountBalanceSeries> &series)
{
    QChart *chart = newChart(QStringLiteral("各账户余额"));
    auto *x = new QDateTimeAxis;
    x->setFormat(QStringLiteral("MM-dd"));
    auto *y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.0f"));
    // The axes join the chart before the loop so that each line can attach to them as soon as it
    // is added. Their ranges follow after the loop, when the extremes of all accounts are known.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    double top = 0, bottom = 0;
    QDateTime first, last;
    for (const AccountBalanceSeries &s : series) {
        auto *line = new QLineSeries;
        line->setName(s.bankName);
        for (int i = 0; i < s.points.size(); ++i) {
            // The opening at the first midnight, each day's closing at the next.
            const QDateTime at = i == 0 ? s.points[i].first.startOfDay() : s.points[i].first.addDays(1).startOfDay();
            const double v = yuan(s.points[i].second);
            line->append(double(at.toMSecsSinceEpoch()), v);
            top = qMax(top, v);
            bottom = qMin(bottom, v);
            // The earliest and latest moments are collected over all accounts, so a line that
            // starts later or ends sooner than the others still fits the common time axis.
            if (!first.isValid() || at < first)
                first = at;
            if (!last.isValid() || at > last)
                last = at;
        }
        chart->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
    }
    // If all points fall on one moment, the range is widened to a day. Without any points the time
    // axis keeps its default range.
    if (first.isValid())
        x->setRange(first, last > first ? last : first.addDays(1));
    // The headroom is a tenth of the whole span: -100 to 300 ends at 340. The two can be equal
    // only when both are zero, and the axis then runs from 0 to 1.
    y->setRange(bottom, top > bottom ? top + (top - bottom) * 0.1 : bottom + 1);
    view_->setChart(chart);
}

QImage TStatChart::picture() const
{
    // Small views are enlarged to the minimum first and then doubled, so a view of 600 x 500 gives
    // 1280 x 1000.
    const QSize size = view_->size().expandedTo(QSize(640, 400)) * 2;
    QImage image(size, QImage::Format_ARGB32);
    // Pixels of a new QImage are undefined, and the rendered view may not cover the whole image
    // because it keeps its proportions.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    view_->render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

bool TStatChart::savePng(const QString &file)
{
    QString path = file;
    if (path.isEmpty()) {
        path = AskOutputFile(this, QStringLiteral("导出图表"), QStringLiteral("图表.png"), QStringLiteral("PNG图片(*.png)"),
                             QStringLiteral(".png"));
        // An empty path after the question ends quietly; the message box is reserved for a failed
        // write.
        if (path.isEmpty())
            return false;
    }
    if (!picture().save(path, "PNG")) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), QStringLiteral("图表保存失败：%1").arg(path));
        return false;
    }
    return true;
}

void TStatChart::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印图表"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Painting on the printer begins the job, so this must stay behind the dialog's check.
    QPainter p(&printer);
    const QImage image = picture();
    const QRect page = p.viewport();
    QSize size = image.size();
    // The larger fitting size is used with proportions kept: 1280 x 800 on a page of 3200 x 1800
    // becomes 2880 x 1800.
    size.scale(page.size(), Qt::KeepAspectRatio);
    p.drawImage(QRect(page.topLeft(), size), image);
}
