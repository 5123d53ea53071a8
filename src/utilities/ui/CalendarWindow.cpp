/*
 * Shows a month calendar whose cells carry the lunar day or festival under the date, with a side
 * panel describing the selected day. The cell painter replaces the standard drawing and asks the
 * lunar functions for each date. Selecting a day triggers showDay(), which fills the three labels,
 * and dayText() reads its answer back from those labels.
 */
#include "CalendarWindow.h"

#include "utilities/LunarCalendar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

void LunarCalendarWidget::paintCell(QPainter *painter, const QRect &rect, QDate date) const
{
    // The painter is shared between cells, so the font and pen set here must be restored or they
    // would carry over to the next one.
    painter->save();
    const bool current = date.month() == monthShown() && date.year() == yearShown();
    const bool selected = date == selectedDate();
    if (selected)
        painter->fillRect(rect, palette().highlight());
    else if (date == QDate::currentDate())
        painter->fillRect(rect, QColor(255, 244, 214));
    // Qt numbers the days from Monday as 1 to Sunday as 7, so 6 and 7 are the weekend.
    const bool weekend = date.dayOfWeek() >= 6;
    QColor ink = selected ? palette().highlightedText().color() : (weekend ? QColor(200, 0, 0) : palette().text().color());
    // Days of the neighbouring months stay readable but faded, at 90 of 255 opacity.
    if (!current)
        ink.setAlpha(90);
    // The date gets three fifths of the height and the lunar text the rest: in a cell 50 high
    // starting at 0, the upper part covers 2 to 31 and the lower one starts at 31 with a height of
    // 18.
    const QRect top(rect.left(), rect.top() + 2, rect.width(), rect.height() * 3 / 5);
    const QRect bottom(rect.left(), top.bottom(), rect.width(), rect.bottom() - top.bottom());
    QFont dayFont = painter->font();
    dayFont.setPointSizeF(dayFont.pointSizeF() * 1.3);
    dayFont.setBold(true);
    painter->setFont(dayFont);
    painter->setPen(ink);
    painter->drawText(top, Qt::AlignCenter, QString::number(date.day()));

    const QString festival = Festivals(date);
    // Starts from the widget's own font, as the painter's has just been enlarged.
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    painter->setFont(small);
    QColor lunarInk = selected ? ink : (festival.isEmpty() ? QColor(110, 110, 110) : QColor(200, 0, 0));
    if (!current)
        lunarInk.setAlpha(90);
    painter->setPen(lunarInk);
    painter->drawText(bottom, Qt::AlignHCenter | Qt::AlignTop, LunarCellText(date));
    painter->restore();
}

CalendarWindow::CalendarWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("电脑万年历查询"));
    auto *layout = new QHBoxLayout(this);
    calendar_ = new LunarCalendarWidget(this);
    calendar_->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    calendar_->setFirstDayOfWeek(Qt::Monday);
    calendar_->setGridVisible(true);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setMinimumSize(560, 420);
    layout->addWidget(calendar_, 1);

    auto *side = new QVBoxLayout;
    lblDate_ = new QLabel(this);
    QFont big = lblDate_->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    lblDate_->setFont(big);
    lblLunar_ = new QLabel(this);
    lblFestival_ = new QLabel(this);
    lblFestival_->setStyleSheet(QStringLiteral("color: #c80000;"));
    for (QLabel *l : {lblDate_, lblLunar_, lblFestival_}) {
        l->setWordWrap(true);
        side->addWidget(l);
    }
    auto *btnToday = new QPushButton(QStringLiteral("今天(&T)"), this);
    side->addWidget(btnToday);
    side->addStretch();
    auto *sideBox = new QWidget(this);
    sideBox->setLayout(side);
    sideBox->setFixedWidth(200);
    layout->addWidget(sideBox);

    connect(calendar_, &QCalendarWidget::selectionChanged, this, [this] { showDay(calendar_->selectedDate()); });
    connect(btnToday, &QPushButton::clicked, this, [this] {
        calendar_->setSelectedDate(QDate::currentDate());
        // Needed even if today is already selected: the selection then does not change, but the
        // user may have browsed to another month.
        calendar_->showSelectedDate();
    });
    // The initial selection emits no signal, so the panel is filled directly.
    showDay(calendar_->selectedDate());
}

QString CalendarWindow::dayText() const
{
    // Always three lines; the last is empty on a day without a festival.
    return lblDate_->text() + u'\n' + lblLunar_->text() + u'\n' + lblFestival_->text();
}

void CalendarWindow::showDay(QDate date)
{
    const QLocale zh(QLocale::Chinese, QLocale::China);
    // QDate and QLocale number weekdays alike, so the value passes straight through: "2024年2月10日
    // 星期六".
    lblDate_->setText(date.toString(QStringLiteral("yyyy年M月d日")) + u' ' + zh.dayName(date.dayOfWeek()));
    lblLunar_->setText(QStringLiteral("农历") + LunarText(date));
    lblFestival_->setText(Festivals(date));
}
