/*
 * Hands out ids made of a table's prefix and a 15-digit serial, drawn from counters in keyinfo.
 * NewIdRange reserves a block by raising the counter in a transaction, creating the counter on
 * first use, and reads back where the block ends. IdRange then computes ids from that block
 * without further queries; NewIds and NewId go through the same reservation.
 */
#include "Identifiers.h"

namespace {

constexpr qlonglong kCounterCreationLock = 0x4B6F7672656CLL; // any fixed key of our own

// Bumps the counter by count steps; the UPDATE itself takes the row lock, so
// the values read back afterwards are ours alone until commit.
bool bump(Database &db, const QString &table, int count = 1)
{
    // No row changed means the table has no counter yet, which NewIdRange takes as the signal to
    // create one.
    return db.execCount(QStringLiteral("UPDATE keyinfo SET curr_max_id = COALESCE(curr_max_id, 0) + "
                                       "COALESCE(num_step, 1) * ? WHERE upper(table_name) = ?"),
                        {count, table}) > 0;
}

QString nextPrefix(Database &db)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT table_prefix FROM keyinfo"));
    int max = 0;
    while (q.next()) {
        bool ok = false;
        // Prefixes that are not numbers are skipped; with 001 and 007 in use the result is 008.
        const int n = q.value(0).toString().trimmed().toInt(&ok);
        if (ok && n > max)
            max = n;
    }
    return QStringLiteral("%1").arg(max + 1, 3, 10, QLatin1Char('0')).right(3);
}

} // namespace

QStringList NewIds(Database &db, const QString &table, int count, const QString &keyField)
{
    const IdRange range = NewIdRange(db, table, count, keyField);
    QStringList ids;
    ids.reserve(range.count);
    for (int i = 0; i < range.count; ++i)
        ids << range.at(i);
    return ids;
}

QString IdRange::at(int i) const
{
    // The serial's last 15 digits, zero-padded, after the prefix.
    QString id(prefix.size() + 15, u'0');
    std::copy(prefix.begin(), prefix.end(), id.begin());
    qulonglong serial = qulonglong(first + step * i);
    // Fills digits from the right and stops at the prefix: prefix 007 with serial 42 gives
    // 007000000000000042.
    for (qsizetype at = id.size() - 1; at >= prefix.size() && serial > 0; --at, serial /= 10)
        id[at] = QChar(u'0' + int(serial % 10));
    return id;
}

int IdRange::indexOf(const QString &id) const
{
    if (!id.startsWith(prefix) || id.size() != prefix.size() + 15)
        return -1;
    bool ok = false;
    const qlonglong serial = QStringView(id).mid(prefix.size()).toLongLong(&ok);
    // Serials between steps are not in the range: with first 12, step 2 and count 3, 14 is index 1
    // and 13 gives -1, while 18 fails the count test below.
    if (!ok || serial < first || (serial - first) % step != 0)
        return -1;
    const qlonglong i = (serial - first) / step;
    return i < count ? int(i) : -1;
}

IdRange NewIdRange(Database &db, const QString &table, int count, const QString &keyField)
{
    if (count <= 0)
        return {};
    const QString name = table.toUpper();
    Transaction tx(db);
    if (!bump(db, name, count)) {
        // First use of this table: take the next free prefix. Creators queue
        // on an advisory lock; a table lock here would deadlock against
        // another creator's UPDATE.
        if (db.isPostgres())
            db.exec(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {kCounterCreationLock});
        // Another creator may have added the row while this one waited for the lock, so the
        // counter is tried again before inserting.
        if (!bump(db, name, count)) {
            db.exec(QStringLiteral("INSERT INTO keyinfo (table_name, table_prefix, key_field, num_step, curr_max_id) "
                                   "VALUES (?, ?, ?, 1, 0)"),
                    {name, nextPrefix(db), keyField});
            if (!bump(db, name, count))
                throw DbError(QStringLiteral("无法为表 %1 生成编号").arg(name));
        }
    }
    QSqlQuery q = db.exec(QStringLiteral("SELECT table_prefix, curr_max_id, COALESCE(num_step, 1) FROM keyinfo "
                                         "WHERE upper(table_name) = ?"),
                          {name});
    if (!q.next())
        throw DbError(QStringLiteral("无法为表 %1 生成编号").arg(name));
    const QString prefix = q.value(0).toString().trimmed();
    const qlonglong last = q.value(1).toLongLong();
    const qlonglong step = q.value(2).toLongLong();
    tx.commit();
    // The counter now holds the block's last serial: 10 raised by 3 steps of 2 reads 16, so first
    // is 16 - 2 * 2 = 12 and the serials are 12, 14 and 16.
    return IdRange{prefix, last - step * (count - 1), step, count};
}

QString NewId(Database &db, const QString &table, const QString &keyField)
{
    return NewIds(db, table, 1, keyField).first();
}
