#pragma once

#include "data/Database.h"
#include "framework/ListModel.h"

// The look-ups over the reference tables. None of them writes.

// Region of an identity number's six-digit code: the county's name, else its
// prefecture's (first four digits + "00"), else its province's (first two +
// "0000"); empty when none is known.
QString IdCardRegion(Database &db, const QString &regionCode);

enum class MobileError { None, Length, Characters };
// An 11-character number of digits (after trimming); length is checked first.
MobileError CheckMobileNumber(const QString &typed);
QString MobileErrorText(MobileError error);

struct MobileLocation {
    bool found = false;
    qint64 beginNo = 0; // start of the range found
    QString area, city, areaNo, type;
};
// The range holding the number's first seven digits; the number must have
// passed CheckMobileNumber.
MobileLocation LookupMobile(Database &db, const QString &number);

// Every range, in number order.
ListQuery MobileListQuery();

enum class PostCodeSearch {
    Region,         // county or province contains the text
    CodeContains,   // postal code contains the text
    CodeStartsWith, // postal code starts with the text (while typing)
};
// The postal code list for a search; blank text lists every row. Ordered by
// postal code.
ListQuery PostCodeQuery(PostCodeSearch search, const QString &text);
