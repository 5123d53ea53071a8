#pragma once

#include <QString>
#include <QVariantList>

// A WHERE fragment with "?" placeholders and the values they take. Query
// conditions travel as this object, never as text with values spliced in.
struct SqlCondition {
    QString sql; // without the WHERE keyword; empty = no condition
    QVariantList params;

    bool isEmpty() const { return sql.trimmed().isEmpty(); }

    // Both conditions must hold.
    SqlCondition operator&&(const SqlCondition &other) const
    {
        if (isEmpty())
            return other;
        if (other.isEmpty())
            return *this;
        return {QStringLiteral("(%1) AND (%2)").arg(sql, other.sql), params + other.params};
    }

    // " WHERE …" or nothing.
    QString where() const { return isEmpty() ? QString() : QStringLiteral(" WHERE ") + sql; }
};
