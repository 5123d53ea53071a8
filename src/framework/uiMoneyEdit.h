#pragma once

#include "core/Money.h"

#include <QLineEdit>
#include <QValidator>

// Accepts only what Money::parse reads; a half-typed amount ("-", "12.")
// may stand while typing.
class TMoneyValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    void setDecimals(int decimals) { decimals_ = decimals; }

private:
    int decimals_ = 4;
};

// An amount input: what is not an amount cannot be typed (a tip at the input
// says why); blank reads as 0.
class TMoneyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TMoneyEdit(QWidget *parent = nullptr);
    Money money() const;
    void setMoney(Money value);
    // At most this many places after the point (4 unless set).
    void setDecimals(int decimals);
    QString rejectionTip() const;

private:
    TMoneyValidator *validator_;
    int decimals_ = 4;
};
