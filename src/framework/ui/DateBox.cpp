#include "DateBox.h"

#include <QDateEdit>

QDateEdit *NewDateBox(const QDate &date, QWidget *parent)
{
    auto *box = new QDateEdit(date, parent);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setCalendarPopup(true);
    return box;
}
