#pragma once

#include "core/Money.h"

#include <QLineEdit>
#include <QValidator>

// Accepts only what Money::parse reads; a half-typed amount ("-", "12.")
// may stand while typing.
class MoneyValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    void setDecimals(int decimals) { decimals_ = decimals; }
    // Full-width digits and signs, "，" and the "．"/"。" a Chinese input
    // method types for the point, as their ASCII forms.
    static QString normalised(const QString &typed);

private:
    int decimals_ = 4;
};

// An amount input: what is not an amount cannot be typed (a tip at the input
// says why); blank reads as 0. Focus selects the whole amount, so what is
// typed replaces it rather than landing in front of "0.00".
class MoneyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MoneyEdit(QWidget *parent = nullptr);
    Money money() const;
    void setMoney(Money value);
    // At most this many places after the point (4 unless set).
    void setDecimals(int decimals);
    QString rejectionTip() const;

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    MoneyValidator *validator_;
    int decimals_ = 4;
};
