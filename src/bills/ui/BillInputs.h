#pragma once

#include <QDateTime>

class Database;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QString;
class QWidget;

// Inputs the bill dialogs share.

// A date input that may stay blank: its lowest day (1900-01-01) shows as nothing.
QDateEdit *NewBlankableDate(QWidget *parent);
void SetDateOrBlank(QDateEdit *edit, const QDateTime &moment);
// The day as a moment at midnight; invalid when blank.
QDateTime DateOrBlank(const QDateEdit *edit);

// Only the digits 0-9 can be typed (Backspace, Tab, Enter and Escape still act).
void AcceptDigitsOnly(QLineEdit *edit, int maxLength = 30);

// An input the mode does not let change: disabled, on the info background.
void ShowLocked(QWidget *input, bool locked);

// Fills a drop-down list from a dictionary domain, keeping the text it had
// (or setting text) when it is an entry.
void FillDictionaryList(QComboBox *box, Database &db, const QString &domain, const QString &text);
