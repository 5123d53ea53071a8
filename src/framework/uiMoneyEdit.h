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
};

// An amount input: what is not an amount cannot be typed; blank reads as 0.
class TMoneyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TMoneyEdit(QWidget *parent = nullptr);
    Money money() const;
    void setMoney(Money value);
};
