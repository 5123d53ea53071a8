#pragma once

#include "data/FormNames.h"

#include <QCalendarWidget>
#include <QWidget>

class QLabel;

// A month view whose cells show the lunar day or the festival under the day.
class LunarCalendarWidget : public QCalendarWidget {
    Q_OBJECT
public:
    using QCalendarWidget::QCalendarWidget;

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override;
};

// "电脑万年历查询": the calendar with the Chinese lunar date and festivals of
// the chosen day beside it.
class CalendarWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::Calendar;
    explicit CalendarWindow(QWidget *parent = nullptr);

    LunarCalendarWidget *calendar() const { return calendar_; }
    QString dayText() const;

private:
    void showDay(QDate date);

    LunarCalendarWidget *calendar_;
    QLabel *lblDate_;
    QLabel *lblLunar_;
    QLabel *lblFestival_;
};
