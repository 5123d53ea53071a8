#pragma once

#include <QString>
#include <QStringList>

// Identity card numbers: the 15-digit first-generation form and the 18-character
// form whose last place is an ISO 7064 MOD 11-2 check character.

enum class IdCardError { None, Length, Characters, Month, Day };

struct IdCardInfo {
    IdCardError error = IdCardError::None;
    QString number;   // as typed, trimmed
    QString number18; // the 18-character form (check character upper case)
    QString birthText; // "1980年01月01日"
    bool male = false;

    bool ok() const { return error == IdCardError::None; }
    // The six-digit region code the number starts with.
    QString regionCode() const { return number18.left(6); }
};

// Checks a typed number in this order: length, characters (digits, with "X"
// only as the 18th), month, then day (a date that exists). A 15-digit number
// is turned into its 18-character form. The check character of an 18-character
// number is not verified: old cards carry wrong ones and are still valid.
IdCardInfo CheckIdCard(const QString &typed);

// The check character for the first 17 digits.
QChar IdCardCheckChar(QStringView first17);

// The message box text for a refusal; empty for None.
QString IdCardErrorText(IdCardError error);

// The result lines; the region line only when a region was found.
QStringList IdCardReport(const IdCardInfo &info, const QString &region);
