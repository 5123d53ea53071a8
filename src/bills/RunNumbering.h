#pragma once

#include <QStringList>

// Numbers of a run of blank cheques or invoices: the prefix, then the start
// number counted up as a digit string of any length, padded with zeros to
// the start's own length ("00098" -> "00099", "00100"; "98" -> "99",
// "100"; "3000000000" -> "3000000001"). A number that outgrows the start
// is written in full.

// True when text is one or more of the digits 0-9.
bool IsDigitString(const QString &text);

// The digit string plus one ("0999" -> "1000", "99" -> "100").
QString IncrementDigits(const QString &digits);

// count numbers from start (digits only; count >= 0).
QStringList RunNumbers(const QString &prefix, const QString &start, int count);
