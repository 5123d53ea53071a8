/*
 * Picks one field out of delimited text and builds names that begin with a time stamp.
 */
#include "TextFields.h"

QString GetDelimitedField(const QString &text, int index, const QString &delimiter,
                          const QString &defaultValue)
{
    if (text.isEmpty() || index < 0)
        return defaultValue;
    // Without a delimiter the whole text is field 0; a later index gives an empty string, not
    // defaultValue.
    if (delimiter.isEmpty())
        return index == 0 ? text : QString();
    const QStringList pieces = (text + delimiter).split(delimiter);
    if (index >= pieces.size() || pieces[index].isEmpty())
        return defaultValue;
    return pieces[index];
}

QString TimeStampName(const QString &text, const QDateTime &moment)
{
    return moment.toString(QStringLiteral("yyyyMMddHHmmss")) + text;
}
