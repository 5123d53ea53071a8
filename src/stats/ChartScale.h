#pragma once

#include <QDate>

// A value axis a person reads at a glance: bounds on whole steps and a step
// of 1, 2 or 5 times a power of ten.
struct AxisScale {
    double low = 0;
    double high = 1;
    double step = 1;
    int ticks = 2;    // low, low + step, …, high
    int decimals = 0; // enough for the step
};

// Covers [low, high] (either order) in at most maxIntervals steps; a flat or
// empty range still gets a readable span.
AxisScale NiceScale(double low, double high, int maxIntervals = 8);

// Days of a date axis: ticks at midnights, whole days apart, at most
// maxIntervals of them. The end may move past `to` so the steps come out even.
struct DayTicks {
    QDate first;
    QDate end;      // the axis ends at this day's midnight
    int ticks = 2;
};
DayTicks DayScale(QDate from, QDate to, int maxIntervals = 8);
