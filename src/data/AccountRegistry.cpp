/*
 * Keeps the list of account sets in the table account, on SQLite or PostgreSQL, over a connection
 * it borrows and does not own. prepare() has to run first, since the other methods take the table
 * and its dbtype column for granted. Set names are compared through upper() in SQL, so case does
 * not matter.
 */
#include "AccountRegistry.h"

AccountRegistry::AccountRegistry(Database &db) : db_(db) {}

void AccountRegistry::prepare()
{
    if (!db_.tableExists(QStringLiteral("account"))) {
        const QString key = db_.isPostgres() ? QStringLiteral("accountid SERIAL PRIMARY KEY")
                                             : QStringLiteral("accountid INTEGER PRIMARY KEY AUTOINCREMENT");
        const QString moment = db_.isPostgres() ? QStringLiteral("TIMESTAMP(0)") : QStringLiteral("TEXT");
        db_.exec(QStringLiteral("CREATE TABLE account (%1, dbtype VARCHAR(20), dbname VARCHAR(200) NOT NULL, "
                                "corpname VARCHAR(600), createdate %2, filename VARCHAR(400), note VARCHAR(2000))")
                     .arg(key, moment));
        // A table just created already has dbtype, so the column check below is not needed.
        return;
    }
    // Each engine is asked through its own catalogue. current_schema() keeps a table of the same
    // name in another PostgreSQL schema from counting.
    const bool hasType = db_.isPostgres()
        ? db_.scalar(QStringLiteral("SELECT count(*) FROM information_schema.columns "
                                    "WHERE table_schema = current_schema() AND table_name = 'account' AND column_name = 'dbtype'")).toInt() > 0
        : db_.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('account') WHERE lower(name) = 'dbtype'")).toInt() > 0;
    // Existing rows get NULL here, which list() takes as belonging to no program and shows to each
    // one.
    if (!hasType)
        db_.exec(QStringLiteral("ALTER TABLE account ADD COLUMN dbtype VARCHAR(20)"));
}

QList<AccountSetEntry> AccountRegistry::list(const QString &appName)
{
    QList<AccountSetEntry> out;
    QSqlQuery q = db_.exec(QStringLiteral("SELECT accountid, dbtype, dbname, corpname, createdate, filename FROM account "
                                          "WHERE dbtype IS NULL OR upper(dbtype) = upper(?) ORDER BY accountid"),
                           {appName});
    while (q.next()) {
        AccountSetEntry e;
        e.accountId = q.value(0).toInt();
        e.dbType = q.value(1).toString();
        e.dbName = q.value(2).toString();
        e.corpName = q.value(3).toString();
        // createdate is TEXT on SQLite and a timestamp on PostgreSQL; toDateTime brings both to a
        // QDateTime.
        e.createDate = Database::toDateTime(q.value(4));
        e.fileName = q.value(5).toString();
        out << e;
    }
    return out;
}

bool AccountRegistry::contains(const QString &dbName)
{
    return db_.scalar(QStringLiteral("SELECT count(*) FROM account WHERE upper(dbname) = upper(?)"), {dbName}).toInt() > 0;
}

void AccountRegistry::add(const QString &appName, const QString &dbName, const QString &corpName, const QString &fileName)
{
    // Inserts without looking for the name first; a caller that wants no duplicates asks
    // contains() beforehand.
    db_.exec(QStringLiteral("INSERT INTO account (dbtype, dbname, corpname, createdate, filename) VALUES (?, ?, ?, ?, ?)"),
             {appName, dbName, corpName, db_.ServerNow(), fileName});
}

void AccountRegistry::remove(const QString &dbName)
{
    db_.exec(QStringLiteral("DELETE FROM account WHERE upper(dbname) = upper(?)"), {dbName});
}

bool AccountRegistry::setDescription(const QString &dbName, const QString &corpName)
{
    // Counts the rows updated, so setting the description a set already has still returns true.
    return db_.execCount(QStringLiteral("UPDATE account SET corpname = ? WHERE upper(dbname) = upper(?)"),
                         {corpName, dbName}) > 0;
}
