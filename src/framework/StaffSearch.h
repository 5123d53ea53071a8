#pragma once

#include "ListModel.h"

// Which staff the picker lists.
struct StaffFilter {
    enum class Mode { Initial, Department, Search };
    Mode mode = Mode::Initial;
    QString jobRole;    // Initial: job role contains this text
    QString deptId;     // Department: empty = every department (a top-level node)
    QString text;       // Search: number from its start, or name anywhere
    bool showDisabled = false;
};

// The staff list statement for the filter; typed text is matched literally.
ListQuery StaffListQuery(const StaffFilter &filter);

// The person chosen in the picker.
struct StaffChoice {
    QString id;
    QString userName;
    QString deptId;
    QString deptName;
    bool isEmpty() const { return id.isEmpty(); }
};

// The department tree of the picker.
inline const QString kDeptTreeSql = QStringLiteral("SELECT * FROM deptinfo ORDER BY tag, id");
