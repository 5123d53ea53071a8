/*
 * Helpers for bill inputs: dates that can be blank, digit-only edits, locked inputs and dictionary
 * lists. A date edit cannot be empty, so its minimum, 1900-01-01, stands for no date, and the
 * setter and getter both translate it.
 */
#include "BillInputs.h"

#include "data/Lookups.h"
#include "framework/ui/DateBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {
const QDate kBlankDay(1900, 1, 1);
}

QDateEdit *NewBlankableDate(QWidget *parent)
{
    QDateEdit *e = NewDateBox(kBlankDay, parent);
    e->setMinimumDate(kBlankDay);
    // Shown in place of the minimum date; an empty text would switch this off.
    e->setSpecialValueText(QStringLiteral(" "));
    e->setDate(kBlankDay);
    return e;
}

void SetDateOrBlank(QDateEdit *edit, const QDateTime &moment)
{
    edit->setDate(moment.isValid() && moment.date() > kBlankDay ? moment.date() : kBlankDay);
}

QDateTime DateOrBlank(const QDateEdit *edit)
{
    // The time of day is lost: 2024-05-03 14:20 shown and read back gives the start of that day.
    return edit->date() <= kBlankDay ? QDateTime() : edit->date().startOfDay();
}

void AcceptDigitsOnly(QLineEdit *edit, int maxLength)
{
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setMaxLength(maxLength);
}

void ShowLocked(QWidget *input, bool locked)
{
    input->setEnabled(!locked);
    // The info colour tells a locked input from one that is merely empty.
    input->setStyleSheet(locked ? QStringLiteral("background-color: #ffffe1; color: #404040;") : QString());
}

void FillDictionaryList(QComboBox *box, Database &db, const QString &domain, const QString &text)
{
    // Read before clear() empties the box. A null text keeps the present choice, while an empty
    // one that is not null drops it.
    const QString keep = text.isNull() ? box->currentText() : text;
    const bool blocked = box->blockSignals(true);
    box->clear();
    box->addItems(FillRefcodeList(db, domain, false));
    int at = box->findText(keep);
    if (at < 0 && !keep.isEmpty()) { // a text of older data that is no longer an entry still shows
        box->addItem(keep);
        at = box->count() - 1;
    }
    box->setCurrentIndex(at);
    box->blockSignals(blocked);
}
