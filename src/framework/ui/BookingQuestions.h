#pragma once

#include <functional>

class QString;
class QWidget;

// The questions asked once something the journal may carry is saved. `what`
// names it as the sentence needs it ("本次个人借款").

// Book it now? The voucher window will open `windows` times. True on OK.
bool AskToBook(QWidget *parent, const QString &what, int windows = 1);

// As AskToBook, but when it is booked already the operator may change that
// voucher instead (changeBooked runs on yes) and the answer is false.
bool AskToBookOrChangeBooked(QWidget *parent, const QString &what, bool booked,
                             const std::function<void()> &changeBooked);
