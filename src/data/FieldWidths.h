#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// Text columns have widths (varchar(n)). PostgreSQL refuses a longer value
// with a raw error and SQLite keeps it, so a set could no longer move to a
// server: every write checks widths first, from the one schema definition.

// The width of a text column in characters; 0 when unbounded or unknown.
int ColumnWidth(const QString &table, const QString &column);

// Why the values may not be written: the first text value longer than its
// column, as a message naming the field (its column in `column` when given).
// Empty when all fit.
QString TextTooLong(const QString &table, const QStringList &columns, const QVariantList &values,
                    QString *column = nullptr);

// Throws DbError with TextTooLong's message when it is not empty.
void RequireTextFits(const QString &table, const QStringList &columns, const QVariantList &values);

// Characters as the database counts them (a character beyond the BMP is one).
qsizetype CharacterCount(const QString &text);
