/*
 * Brings an existing account set up to the tables that Schema declares. MigrateAccountSet reads
 * the stored version, compares the declared tables with the columns the database reports, and
 * creates or alters what is lacking. Steps tied to a version number follow, and the new number is
 * written last. All of it shares one transaction, so the stored number and the structure change
 * together.
 */
#include "SchemaMigration.h"

#include "MenuCatalogue.h"

#include "Identifiers.h"
#include "Schema.h"

namespace {
const QString kVersionDomain = QStringLiteral("数据库版本");

// 20101201 becomes "2010-12-01"; a number that is no calendar date gives a null string.
QString versionDate(qint64 version)
{
    const QDate d = QDate::fromString(QString::number(version), QStringLiteral("yyyyMMdd"));
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}
} // namespace

int DatabaseVersion(Database &db)
{
    const QVariant v = db.scalar(QStringLiteral("SELECT low_value FROM refcode WHERE domain_no = ? ORDER BY id"),
                                 {kVersionDomain});
    if (!v.isValid()) {
        // MigrateAccountSet calls this with its own Transaction already open, so this one has to
        // work nested.
        Transaction tx(db);
        db.exec(QStringLiteral("INSERT INTO refcode (id, parent_id, domain_no, low_value, mid_value, high_value, meaning, tag, is_hidden) "
                               "VALUES (?, '0', ?, ?, ?, ?, ?, 0, 1)"),
                {NewId(db, QStringLiteral("refcode")), kVersionDomain, QString::number(kBaseDatabaseVersion),
                 versionDate(kBaseDatabaseVersion), Database::toDbText(db.ServerNow()), kVersionDomain});
        tx.commit();
        return kBaseDatabaseVersion;
    }
    bool ok = false;
    const int version = v.toString().trimmed().toInt(&ok);
    // Text that is not a number counts as version 0, below every version gate, so a migration then
    // runs all its steps.
    return ok ? version : 0;
}

// Only updates: without a version row nothing is stored. MigrateAccountSet is covered because
// DatabaseVersion has created the row by then.
void SetDatabaseVersion(Database &db, qint64 version)
{
    db.exec(QStringLiteral("UPDATE refcode SET low_value = ?, high_value = ? WHERE domain_no = ?"),
            {QString::number(version), Database::toDbText(db.ServerNow()), kVersionDomain});
}

// An empty list is how MigrateAccountSet recognises a missing table. On a server only the current
// schema is searched, so a table of the same name in another schema does not count.
QStringList TableColumns(Database &db, const QString &table)
{
    QStringList out;
    QSqlQuery q = db.isPostgres()
        ? db.exec(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                 "WHERE table_schema = current_schema() AND table_name = ? ORDER BY ordinal_position"),
                  {table.toLower()})
        : db.exec(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table.toLower()});
    while (q.next())
        out << q.value(0).toString().toLower();
    return out;
}

MigrationResult MigrateAccountSet(Database &db)
{
    Transaction tx(db);
    const int version = DatabaseVersion(db);
    if (version > Schema::kVersion)
        return MigrationResult::NewerThanProgram;
    bool changed = false;
    // This comparison runs even when the version is current, so a missing table or column is added
    // whatever the number says.
    for (const Schema::Table &t : Schema::AccountSetTables()) {
        const QStringList have = TableColumns(db, t.name);
        if (have.isEmpty()) {
            for (const QString &sql : Schema::CreateStatements(t, db.dialect()))
                db.exec(sql);
            changed = true;
            continue;
        }
        for (const Schema::Column &c : t.columns) {
            // The match is case-sensitive and the list is lower case, so column names in Schema
            // must be lower case too; otherwise an existing column would be added again.
            if (have.contains(c.name))
                continue;
            // The column's definition as a one-column table would declare it.
            Schema::Table single;
            single.name = t.name;
            single.columns = {c};
            const QString create = Schema::CreateStatements(single, db.dialect()).first();
            // Keeps what stands between the first "(" and the final character: "CREATE TABLE t
            // (memo varchar(50))" would give "memo varchar(50)". This relies on the first
            // statement ending with its closing bracket.
            const QString def = create.mid(create.indexOf(u'(') + 1).chopped(1);
            db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t.name, def));
            changed = true;
        }
    }
    // Commands added since the set was made become securable objects.
    if (SyncMissingSecuObjects(db))
        changed = true;
    // Comes after the column loop because an index may name a column just added. Existing indexes
    // are recognised by name alone, and a new one reaches older sets only when kVersion is raised
    // with it.
    if (version < Schema::kVersion) {
        // Indexes added to tables that already existed (check_bank's bank
        // transaction id); new tables got theirs with CREATE TABLE above.
        for (const Schema::Table &t : Schema::AccountSetTables())
            for (const Schema::Index &i : t.indexes)
                db.exec(QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                            .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), i.name, t.name,
                                 i.columns.join(QStringLiteral(", "))));
        // With opening 100, debits 30 and credits 50, the stored 80 becomes 2 * 100 - 80 = 120. A
        // second run would turn it back to 80, so the version gate must let it through once only.
        // A line without a matching account takes 0 as opening and just changes sign.
        if (version < Schema::kStatementHeldBalanceVersion) {
            // Opening + debits - credits becomes opening + credits - debits:
            // mirrored about the statement's opening balance.
            db.exec(QStringLiteral("UPDATE check_bank SET end_money = 2 * COALESCE((SELECT b.account_money FROM bankinfo b "
                                   "WHERE b.id = check_bank.bank_id), 0) - end_money WHERE end_money IS NOT NULL"));
            // Derived from the mirrored balance, so it has to follow the update above.
            db.exec(QStringLiteral("UPDATE check_bank SET io_type = CASE WHEN end_money > 0 THEN '1' WHEN end_money < 0 THEN '2' "
                                   "ELSE '0' END WHERE end_money IS NOT NULL"));
        }
        if (version < Schema::kBalanceRoomVersion && db.isPostgres()) {
            // Pages written from now on keep the room; rows already packed
            // move to such pages the first time a save rewrites them.
            for (const Schema::Table &t : Schema::AccountSetTables())
                if (t.fillFactor > 0)
                    db.exec(QStringLiteral("ALTER TABLE %1 SET (fillfactor = %2)").arg(t.name).arg(t.fillFactor));
        }
        // Written after every step: if one throws, the old number stays and the next run starts
        // over.
        SetDatabaseVersion(db, Schema::kVersion);
        changed = true;
    }
    tx.commit();
    return changed ? MigrationResult::Migrated : MigrationResult::UpToDate;
}
