#include "uiMoneyEdit.h"

QValidator::State TMoneyValidator::validate(QString &input, int &) const
{
    const QString t = input.trimmed();
    if (t.isEmpty() || t == u"-" || t == u"+")
        return Intermediate;
    if (Money::parse(t))
        return Acceptable;
    // "12." and "1,2" become amounts as the typing goes on.
    if (Money::parse(t + u'0') || Money::parse(t + QStringLiteral("00")))
        return Intermediate;
    return Invalid;
}

// Qt calls this when editing ends on text that is not Acceptable; what does not parse becomes
// zero.
void TMoneyValidator::fixup(QString &input) const
{
    if (!Money::parse(input.trimmed()))
        input = Money().toString();
}

TMoneyEdit::TMoneyEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new TMoneyValidator(this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setMoney(Money());
}

Money TMoneyEdit::money() const
{
    return Money::parse(text().trimmed()).value_or(Money());
}

void TMoneyEdit::setMoney(Money value)
{
    // Shown with two places unless that would drop a stored fraction of a cent.
    setText(value.units() % 100 == 0 ? value.toString() : value.toPlainString());
}
