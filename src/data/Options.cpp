/*
 * Reads and writes account-set options as refcode rows, with the name in low_value and the value
 * in mid_value.
 */
#include "Options.h"

#include "Identifiers.h"

namespace {
const QString kDomain = QStringLiteral("帐套选项参数");
}

QString GetOption(Database &db, const QString &name)
{
    const QVariant v = db.scalar(QStringLiteral("SELECT mid_value FROM refcode WHERE domain_no = ? AND low_value = ?"),
                                 {kDomain, name});
    // An option never stored and one stored empty look the same to the caller.
    return v.isValid() ? v.toString() : QString();
}

void SetOption(Database &db, const QString &name, const QString &value)
{
    Transaction tx(db);
    // Update first, insert only when no row matched; writing an unchanged value still counts as a
    // match.
    if (db.execCount(QStringLiteral("UPDATE refcode SET mid_value = ? WHERE domain_no = ? AND low_value = ?"),
                     {value, kDomain, name}) == 0) {
        db.exec(QStringLiteral("INSERT INTO refcode (id, parent_id, low_value, mid_value, domain_no, meaning, is_hidden) "
                               "VALUES (?, '0', ?, ?, ?, ?, 1)"),
                {NewId(db, QStringLiteral("refcode")), name, value, kDomain, kDomain});
    }
    tx.commit();
}
