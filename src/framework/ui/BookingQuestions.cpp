/*
 * Puts the journal questions in message boxes and returns true only when the caller should go on
 * to book.
 */
#include "BookingQuestions.h"

#include <QMessageBox>

bool AskToBook(QWidget *parent, const QString &what, int windows)
{
    const QString times = windows > 1 ? QStringLiteral("%1次").arg(windows) : QString();
    // One arg() call fills both places, so a "%2" inside what is not replaced.
    return QMessageBox::information(
               parent, QStringLiteral("同时记入日记账？"),
               QStringLiteral("您是否要将%1记入日记账？（点击确定按钮，系统会弹出%2日记账凭单录入界面）").arg(what, times),
               QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
           == QMessageBox::Ok;
}

bool AskToBookOrChangeBooked(QWidget *parent, const QString &what, bool booked,
                             const std::function<void()> &changeBooked)
{
    if (!booked)
        return AskToBook(parent, what);
    // No is the default, so Enter alone changes nothing.
    if (QMessageBox::warning(parent, QStringLiteral("修改日记账？"),
                             QStringLiteral("%1已经记入日记账，是否要修改相应的日记账凭单？").arg(what),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes)
        changeBooked();
    // False on yes as well: changeBooked has done the work.
    return false;
}
