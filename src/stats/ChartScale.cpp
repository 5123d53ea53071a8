#include "ChartScale.h"

#include <algorithm>
#include <cmath>

AxisScale NiceScale(double low, double high, int maxIntervals)
{
    if (low > high)
        std::swap(low, high);
    maxIntervals = std::max(1, maxIntervals);
    if (high - low <= 0) { // flat: from zero to the value, or zero to one
        high = std::max(high, 0.0);
        low = std::min(low, 0.0);
        if (high == low)
            high = 1;
    }
    const double span = high - low;
    const double raw = span / maxIntervals;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude * 10;
    for (const double m : {1.0, 2.0, 5.0}) {
        if (m * magnitude >= raw * (1 - 1e-9)) {
            step = m * magnitude;
            break;
        }
    }
    AxisScale s;
    // The small slack keeps a bound that is already on a step from moving.
    s.low = std::floor(low / step + 1e-9) * step;
    s.high = std::ceil(high / step - 1e-9) * step;
    if (s.high <= s.low)
        s.high = s.low + step;
    s.step = step;
    s.ticks = int(std::lround((s.high - s.low) / step)) + 1;
    s.decimals = std::max(0, int(-std::floor(std::log10(step) + 1e-9)));
    if (s.low == 0)
        s.low = 0; // no "-0"
    return s;
}

DayTicks DayScale(QDate from, QDate to, int maxIntervals)
{
    DayTicks t;
    if (!from.isValid())
        return t;
    if (!to.isValid() || to < from)
        to = from;
    const qint64 days = from.daysTo(to) + 1; // the axis runs to the midnight after `to`
    const qint64 intervals = std::min<qint64>(days, std::max(1, maxIntervals));
    const qint64 stepDays = (days + intervals - 1) / intervals;
    const qint64 count = (days + stepDays - 1) / stepDays;
    t.first = from;
    t.end = from.addDays(count * stepDays);
    t.ticks = int(count) + 1;
    return t;
}
