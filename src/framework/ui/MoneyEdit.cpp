#include "MoneyEdit.h"

#include <QTimer>
#include <QToolTip>

QString MoneyValidator::normalised(const QString &typed)
{
    QString out = typed;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= 0xFF10 && u <= 0xFF19)
            c = QChar(u'0' + (u - 0xFF10));
        else if (u == 0xFF0E || u == 0x3002)
            c = u'.';
        else if (u == 0xFF0C)
            c = u',';
        else if (u == 0xFF0D)
            c = u'-';
        else if (u == 0xFF0B)
            c = u'+';
    }
    return out;
}

QValidator::State MoneyValidator::validate(QString &input, int &) const
{
    input = normalised(input); // same length: the cursor stays where it was
    const QString t = input.trimmed();
    if (t.isEmpty() || t == u"-" || t == u"+")
        return Intermediate;
    const qsizetype point = t.indexOf(u'.');
    if (point >= 0 && t.size() - point - 1 > decimals_)
        return Invalid;
    if (Money::parse(t))
        return Acceptable;
    // "12.", "1," and "1,2" become amounts as the typing goes on.
    if (Money::parse(t + u'0') || Money::parse(t + QStringLiteral("00")) || Money::parse(t + QStringLiteral("000")))
        return Intermediate;
    return Invalid;
}

void MoneyValidator::fixup(QString &input) const
{
    if (!Money::parse(input.trimmed()))
        input = Money().toString();
}

MoneyEdit::MoneyEdit(QWidget *parent) : QLineEdit(parent), validator_(new MoneyValidator(this))
{
    setValidator(validator_);
    connect(this, &QLineEdit::inputRejected, this,
            [this] { QToolTip::showText(mapToGlobal(rect().bottomLeft()), rejectionTip(), this); });
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setMoney(Money());
}

void MoneyEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // After the click that brought the focus has placed the cursor.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

Money MoneyEdit::money() const
{
    return Money::parse(text().trimmed()).value_or(Money());
}

void MoneyEdit::setMoney(Money value)
{
    // Shown with two places unless that would drop a stored fraction of a cent.
    setText(value.units() % 100 == 0 ? value.toString() : value.toPlainString());
}

void MoneyEdit::setDecimals(int decimals)
{
    decimals_ = decimals;
    validator_->setDecimals(decimals);
}

QString MoneyEdit::rejectionTip() const
{
    return QStringLiteral("请输入金额：只能是数字，最多%1位小数，整数部分不超过%2位").arg(decimals_).arg(Money::kMaxIntegerDigits);
}
