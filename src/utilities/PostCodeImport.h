#pragma once

#include "data/Database.h"

#include <QByteArray>
#include <QList>

// Loading a full postal code table that the user obtained, as CSV: area code,
// province, county or city, postal code (the list's column order), separated
// by commas or tabs, in UTF-8 or GB18030. A first line that is not data (a
// title row) is skipped. Leading zeros that a spreadsheet dropped are put back.

struct PostCodeRow {
    QString areaNo, province, county, postCode;
};

struct PostCodeFile {
    QList<PostCodeRow> rows;
    QString error; // the first bad line, or why nothing could be read; empty when fine
};

PostCodeFile ParsePostCodeCsv(const QByteArray &bytes);

// Adds the rows in one transaction; a row replaces those of the same province
// and county. Returns the number of rows written.
int ImportPostCodes(Database &db, const QList<PostCodeRow> &rows);
