#pragma once

#include "data/Database.h"
#include "data/SqlCondition.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

// A date range [start, end).
struct DateRange {
    QDate start;
    QDate end;
    bool contains(const QDateTime &moment) const
    {
        return moment >= start.startOfDay() && moment < end.startOfDay();
    }
};

enum class DateChoice { ByMonth, ByRange, CurrentPeriod, CurrentYear };
enum class FlowChoice { All, In, Out };

// What the user chose in the advanced query dialog. Empty texts and "全部"
// mean "no condition"; ids are empty when nothing was picked.
struct VoucherQueryInput {
    DateChoice dateChoice = DateChoice::ByMonth;
    int year = 0;
    int month = 0;
    QDate from; // ByRange: both days included
    QDate to;
    QString accountId;
    QString voucherWord;
    QString summary;
    QString subject;    // 对方科目 (charge_type)
    QString payType;    // 结算方式
    QString project;    // 核算项目
    QString auxSubject; // 辅助科目 (subject)
    FlowChoice flow = FlowChoice::All;
    QString handlerId;  // 经手人
    QString deptId;
    QString clientId;
};

// "本期": with period end day D (1…31) the period ending the day before day D
// of today's month; otherwise today's calendar month. Both days included.
struct Period {
    QDate first;
    QDate last;
};
Period CurrentQueryPeriod(QDate today, int periodEndDay);
// Reads the option "每期结束日期".
int PeriodEndDayOption(Database &db);

DateRange DateRangeFor(const VoucherQueryInput &in, QDate today, int periodEndDay);

// The condition on vouchers (alias ci): the date range first, then every
// chosen input, each value bound. Typed text is matched literally.
SqlCondition BuildVoucherCondition(const VoucherQueryInput &in, QDate today, int periodEndDay);

// The accounts offered by "账户名称：" (id, name), cash before bank.
QList<QPair<QString, QString>> QueryAccountChoices(Database &db);
