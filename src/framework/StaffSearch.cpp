/*
 * Builds the staff picker's list statement from a filter. The mode decides which one input is
 * used, and the restriction to enabled staff is added on top unless disabled ones are wanted. An
 * empty input restricts nothing.
 */
#include "StaffSearch.h"

#include "SqlLike.h"

ListQuery StaffListQuery(const StaffFilter &f)
{
    SqlCondition cond;
    switch (f.mode) {
    case StaffFilter::Mode::Initial:
        if (!f.jobRole.trimmed().isEmpty())
            cond = LikeContains(QStringLiteral("u.job_role"), f.jobRole.trimmed());
        break;
    case StaffFilter::Mode::Department:
        if (!f.deptId.isEmpty())
            cond = SqlCondition{QStringLiteral("u.dept_id = ?"), {f.deptId}};
        break;
    case StaffFilter::Mode::Search: {
        const QString t = f.text.trimmed();
        if (!t.isEmpty()) {
            const SqlCondition no = LikePrefix(QStringLiteral("u.user_no"), t);
            const SqlCondition name = LikeContains(QStringLiteral("u.user_name"), t);
            // The values are joined in the order of their placeholders, number before name.
            cond = SqlCondition{QStringLiteral("%1 OR %2").arg(no.sql, name.sql), no.params + name.params};
        }
        break;
    }
    }
    // Staff whose isvalid is null or empty count as enabled.
    if (!f.showDisabled)
        cond = cond && SqlCondition{QStringLiteral("(u.isvalid = '1' OR u.isvalid IS NULL OR u.isvalid = '')"), {}};
    ListQuery q;
    // The id column must stay in the output, because keyField is left at its default "id". The
    // LEFT JOIN keeps staff without a department.
    q.sql = QStringLiteral("SELECT u.id AS id, u.user_no AS user_no, u.user_name AS user_name, u.job_role AS job_role, "
                           "u.dept_id AS dept_id, d.dept_name AS dept_name, u.tag AS tag "
                           "FROM userinfo u LEFT JOIN deptinfo d ON u.dept_id = d.id")
        + cond.where();
    q.params = cond.params;
    q.orderBy = QStringLiteral("tag");
    return q;
}
