#pragma once

#include <QString>

class QWidget;

// The one save-file question of the program: where an export (workbook, PDF,
// picture, attachment) goes. A path that is an account set, its journal or
// any other database file is refused with a box and asked again, so a
// careless choice never overwrites the books. `suffix` (".pdf") is added when
// left off; empty when cancelled.
// The path the question starts at: the suggested name, made a usable file
// name, in the user's documents folder unless it names a folder itself.
QString ProposedOutputPath(const QString &suggestedName, const QString &suffix = QString());

QString AskOutputFile(QWidget *parent, const QString &caption, const QString &suggestedName, const QString &filter,
                      const QString &suffix = QString());
