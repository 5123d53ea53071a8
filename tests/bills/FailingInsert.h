/*
 * Installs a trigger, in the dialect of the connected engine, that makes an insert raise an error,
 * so a test can see whether a write of several rows is undone as a whole.
 */
#pragma once

#include "data/Database.h"

// Makes the third row inserted into the table fail (rows 1 and 2 go in).
inline void FailThirdInsert(Database &db, const QString &table)
{
    if (db.isPostgres()) {
        db.exec(QStringLiteral("CREATE FUNCTION fail_third() RETURNS trigger AS $$ BEGIN "
                               "IF (SELECT count(*) FROM %1) >= 2 THEN RAISE EXCEPTION 'injected'; END IF; "
                               "RETURN NEW; END $$ LANGUAGE plpgsql").arg(table));
        db.exec(QStringLiteral("CREATE TRIGGER fail_third BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION fail_third()")
                    .arg(table));
    } else {
        // The count is taken before the new row goes in, so the third insert sees 2 and aborts.
        db.exec(QStringLiteral("CREATE TRIGGER fail_third BEFORE INSERT ON %1 WHEN (SELECT count(*) FROM %1) >= 2 "
                               "BEGIN SELECT RAISE(ABORT, 'injected'); END").arg(table));
    }
}
