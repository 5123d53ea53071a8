#pragma once

#include <QDateTime>
#include <QString>

// The index-th field (from 0) of text cut at every delimiter (which may be
// several characters); the default when the field is missing or empty.
QString GetDelimitedField(const QString &text, int index, const QString &delimiter,
                          const QString &defaultValue = QString());

// yyyyMMddHHmmss of the moment followed by the text; names backup files.
QString TimeStampName(const QString &text, const QDateTime &moment = QDateTime::currentDateTime());
