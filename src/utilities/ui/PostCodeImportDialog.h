#pragma once

#include <QString>

class Database;
class QWidget;

// "导入邮政编码": replaces the shared post-code table from a file the user
// obtained. A data maintenance command with its own right; the look-up
// window only reads.

// Imports the file; asks before writing when askFirst is set. True when written.
bool ImportPostCodeFile(QWidget *parent, Database &db, const QString &fileName, bool askFirst = true);
// Asks for the file, then imports it.
void OpenPostCodeImport(QWidget *parent, Database &db);
