#pragma once

#include "data/SqlCondition.h"

#include <QString>

// LIKE conditions that search for the typed text literally: %, _ and the
// escape character itself are escaped, and the ESCAPE clause reads the same
// on SQLite and PostgreSQL. Both sides are lower-cased so the engines agree
// on case.

// Escapes text for use inside a LIKE pattern (escape character "!").
QString EscapeLike(const QString &text);

// column contains text anywhere.
SqlCondition LikeContains(const QString &column, const QString &text);
// column starts with text.
SqlCondition LikePrefix(const QString &column, const QString &text);
