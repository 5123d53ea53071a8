#pragma once

#include <QDate>

class QDateEdit;
class QWidget;

// A date box as the lists' filters show it: yyyy-MM-dd with the calendar.
QDateEdit *NewDateBox(const QDate &date, QWidget *parent);
