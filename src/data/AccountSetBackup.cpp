#include "AccountSetBackup.h"

#include "DiskSync.h"

#include "AccountSetContents.h"
#include "AccountSetStore.h"
#include "Options.h"
#include "Schema.h"
#include "SchemaMigration.h"
#include "core/TextFields.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
const QString kMagic = QStringLiteral("KovrelAccountSetBackup");
constexpr int kFormatVersion = 1;
const QString kHeaderTable = QStringLiteral("kovrel_backup");

QString uniqueConnectionName(const char *base)
{
    static QAtomicInt n;
    return QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(n.fetchAndAddRelaxed(1));
}

// A read-only connection to a backup file that removes itself.
class BackupReader {
public:
    explicit BackupReader(const QString &file) : name_(uniqueConnectionName("zbkread"))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            throw DbError(db.lastError().text());
    }
    ~BackupReader()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    QSqlQuery exec(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        q.setForwardOnly(true);
        if (!q.exec(sql))
            throw DbError(q.lastError().text());
        return q;
    }
    QStringList columns(const QString &table)
    {
        QStringList out;
        QSqlQuery q(QSqlDatabase::database(name_, false));
        q.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
        q.addBindValue(table);
        if (!q.exec())
            throw DbError(q.lastError().text());
        while (q.next())
            out << q.value(0).toString().toLower();
        return out;
    }

private:
    QString name_;
};

// A value as the target stores it: moments as their stored text, empty or
// unreadable moments as NULL; everything else as read.
QVariant storedValue(const QVariant &v, Schema::ColumnType type)
{
    if (type == Schema::ColumnType::DateTime) {
        // Already in stored form (the common case from SQLite and .zbk): keep it, parsing costs.
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString();
            if (s.size() == 19 && s[4] == u'-' && s[7] == u'-' && s[10] == u' ' && s[13] == u':' && s[16] == u':')
                return v;
        }
        const QDateTime dt = Database::toDateTime(v);
        return dt.isValid() ? QVariant(Database::toDbText(dt)) : QVariant(QMetaType(QMetaType::QString));
    }
    if (type == Schema::ColumnType::Blob && !v.isNull())
        return v.toByteArray();
    return v;
}

QString placeholders(int columns, int rows)
{
    QStringList one;
    for (int i = 0; i < columns; ++i)
        one << QStringLiteral("?");
    const QString row = u'(' + one.join(u',') + u')';
    QStringList all;
    for (int r = 0; r < rows; ++r)
        all << row;
    return all.join(u',');
}

// Copies the listed columns of a table; rows go in batches, since one
// statement per row costs a round trip each on a server.
void copyTable(QSqlQuery &read, Database &target, const Schema::Table &table, const QStringList &columns)
{
    std::vector<Schema::ColumnType> types;
    for (const QString &name : columns)
        for (const Schema::Column &c : table.columns)
            if (c.name == name)
                types.push_back(c.type);
    const int n = int(columns.size());
    // Many rows per statement save round trips to a server; the SQLite
    // driver looks each parameter up by position, so there one row is fastest.
    const int batch = target.isPostgres() ? std::max(1, std::min(200, 20000 / n)) : 1;
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table.name, columns.join(u','));

    QSqlQuery many(target.handle());
    if (!many.prepare(head + placeholders(n, batch)))
        throw DbError(many.lastError().text());
    QVariantList pending;
    pending.reserve(batch * n);
    auto flush = [&](QSqlQuery &q) {
        for (const QVariant &v : pending)
            q.addBindValue(v);
        if (!q.exec())
            throw DbError(QStringLiteral("写入表 %1 失败：%2").arg(table.name, q.lastError().text()));
        pending.clear();
    };
    int rows = 0;
    while (read.next()) {
        for (int i = 0; i < n; ++i)
            pending << storedValue(read.value(i), types[i]);
        if (++rows == batch) {
            flush(many);
            rows = 0;
        }
    }
    if (read.lastError().isValid())
        throw DbError(QStringLiteral("读取表 %1 失败：%2").arg(table.name, read.lastError().text()));
    if (rows > 0) {
        QSqlQuery rest(target.handle());
        if (!rest.prepare(head + placeholders(n, rows)))
            throw DbError(rest.lastError().text());
        flush(rest);
    }
}

QString engineName(const Database &db)
{
    return db.isPostgres() ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
}

void removeWithSidecars(const QString &file)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(file + suffix);
}

// ".part" files an earlier, killed backup left in the folder (an hour old:
// a backup still running keeps touching its own).
void removeStaleParts(const QString &folder)
{
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    const QFileInfoList parts = QDir(folder).entryInfoList({QStringLiteral("*.zbk.part")}, QDir::Files);
    for (const QFileInfo &p : parts)
        if (p.lastModified() < hourAgo)
            removeWithSidecars(p.absoluteFilePath());
}
} // namespace

void WriteBackup(Database &source, const QString &file, const QString &setName)
{
    if (source.transactionDepth() > 0)
        throw DbError(QStringLiteral("备份不能在事务中进行"));
    const QString part = file + QStringLiteral(".part");
    removeWithSidecars(part);
    try {
        {
            auto out = Database::openSqlite(part, uniqueConnectionName("zbkwrite"));
            // One plain file, written fast: it only counts once renamed into place.
            out->exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
            out->exec(QStringLiteral("PRAGMA synchronous=OFF"));
            Transaction tx(*out);
            out->exec(QStringLiteral("CREATE TABLE %1 (key TEXT PRIMARY KEY, value TEXT)").arg(kHeaderTable));

            // A snapshot: every table as of one moment while others go on writing.
            Transaction snapshot(source, Transaction::Lock::Snapshot);
            for (const Schema::Table &t : Schema::AccountSetTables()) {
                out->exec(Schema::CreateStatements(t, Dialect::Sqlite).first());
                const QStringList have = TableColumns(source, t.name);
                QStringList columns;
                for (const Schema::Column &c : t.columns)
                    if (have.contains(c.name))
                        columns << c.name;
                if (columns.isEmpty())
                    continue;
                QSqlQuery read = source.exec(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u','), t.name));
                copyTable(read, *out, t, columns);
            }
            const QDateTime now = source.ServerNow();
            snapshot.commit();
            const std::pair<QString, QString> header[] = {
                {QStringLiteral("format"), kMagic},
                {QStringLiteral("format_version"), QString::number(kFormatVersion)},
                {QStringLiteral("source_engine"), engineName(source)},
                {QStringLiteral("set_name"), setName},
                {QStringLiteral("created"), Database::toDbText(now)},
                {QStringLiteral("schema_version"), QString::number(Schema::kVersion)},
                {QStringLiteral("program_version"), QStringLiteral(KOVREL_VERSION)},
            };
            for (const auto &[key, value] : header)
                out->exec(QStringLiteral("INSERT INTO %1 (key, value) VALUES (?, ?)").arg(kHeaderTable), {key, value});
            tx.commit();
        }
        // Whole and on the disk before it takes the old backup's place; the
        // rename replaces the old one in one step, so a kill leaves one or the other.
        if (!SyncFileToDisk(part)
            || ::rename(QFile::encodeName(part).constData(), QFile::encodeName(file).constData()) != 0)
            throw DbError(QStringLiteral("无法写入备份文件 %1").arg(QDir::toNativeSeparators(file)));
        SyncFolderOf(file);
        removeStaleParts(QFileInfo(file).absolutePath());
    } catch (...) {
        removeWithSidecars(part);
        throw;
    }
}

BackupHeader ReadBackupHeader(const QString &file)
{
    auto refuse = [&](const QString &why) {
        return DbError(QStringLiteral("文件“%1”不是有效的帐套备份文件：%2").arg(QDir::toNativeSeparators(file), why));
    };
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw refuse(QStringLiteral("文件不存在或无法读取"));
    if (f.read(16) != QByteArray("SQLite format 3\0", 16))
        throw refuse(QStringLiteral("文件格式不对"));
    f.close();

    BackupHeader h;
    try {
        BackupReader reader(file);
        QSqlQuery check = reader.exec(QStringLiteral("PRAGMA quick_check"));
        if (!check.next() || check.value(0).toString() != u"ok")
            throw refuse(QStringLiteral("文件已损坏或不完整"));
        QSqlQuery q = reader.exec(QStringLiteral("SELECT key, value FROM %1").arg(kHeaderTable));
        QHash<QString, QString> values;
        while (q.next())
            values.insert(q.value(0).toString(), q.value(1).toString());
        if (values.value(QStringLiteral("format")) != kMagic)
            throw refuse(QStringLiteral("缺少本系统的备份标记"));
        h.formatVersion = values.value(QStringLiteral("format_version")).toInt();
        h.sourceEngine = values.value(QStringLiteral("source_engine"));
        h.setName = values.value(QStringLiteral("set_name"));
        h.created = Database::toDateTime(values.value(QStringLiteral("created")));
        h.schemaVersion = values.value(QStringLiteral("schema_version")).toInt();
        if (h.formatVersion < 1)
            throw refuse(QStringLiteral("备份格式版本不正确"));
        if (h.formatVersion > kFormatVersion)
            throw refuse(QStringLiteral("备份由更新版本的程序生成，请先升级程序"));
        if (h.schemaVersion > Schema::kVersion)
            throw refuse(QStringLiteral("备份的数据库版本比本程序新，请先升级程序"));
        // Every backup holds every table of the books its version had, empty
        // or not: one missing would restore as an empty table, the books
        // wiped. Look-up tables are refilled by the migration.
        for (const Schema::Table &t : Schema::AccountSetTables())
            if (!t.lookup && t.sinceVersion <= h.schemaVersion && reader.columns(t.name).isEmpty())
                throw refuse(QStringLiteral("缺少数据表 %1").arg(t.name));
    } catch (const DbError &e) {
        if (e.message().startsWith(QStringLiteral("文件“")))
            throw;
        throw refuse(e.message());
    }
    return h;
}

void RestoreBackupInto(Database &target, const QString &file)
{
    ReadBackupHeader(file);
    BackupReader reader(file);
    // A set this program would refuse to open is not restored over one it can.
    if (!reader.columns(QStringLiteral("refcode")).isEmpty()) {
        QSqlQuery v = reader.exec(QStringLiteral("SELECT low_value FROM refcode WHERE domain_no = '数据库版本' ORDER BY id"));
        if (v.next() && v.value(0).toString().trimmed().toLongLong() > Schema::kVersion)
            throw DbError(QStringLiteral("备份文件由更新版本的程序创建，请升级本程序后再恢复！"));
    }
    {
        Transaction tx(target);
        for (const Schema::Table &t : Schema::AccountSetTables()) {
            target.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(t.name));
            const QStringList create = Schema::CreateStatements(t, target.dialect());
            target.exec(create.first());
            const QStringList have = reader.columns(t.name);
            QStringList columns;
            for (const Schema::Column &c : t.columns)
                if (have.contains(c.name))
                    columns << c.name;
            if (!columns.isEmpty()) {
                QSqlQuery read = reader.exec(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u','), t.name));
                copyTable(read, target, t, columns);
            }
            // Indexes after the rows: building them once is cheaper than keeping them up.
            for (qsizetype i = 1; i < create.size(); ++i)
                target.exec(create[i]);
        }
        // An older backup is brought up to this version first: its stored
        // balances are checked as this program keeps them.
        MigrateAccountSet(target);
        // Stored balances that do not add up would be taken as the books; the
        // set stays as it was.
        if (const QString wrong = RequiredAccountSetContents().wrongBalances(target); !wrong.isEmpty())
            throw DbError(QStringLiteral("备份文件中的余额与收支记录不符（%1），未恢复！").arg(wrong));
        tx.commit();
    }
    MigrateAccountSet(target);
}

QString BackupCurrentSet(Database &db, const QString &folder, const QString &setName, BackupMadeBy by)
{
    if (folder.trimmed().isEmpty())
        throw DbError(QStringLiteral("请设置备份文件路径，否则无法进行备份操作！"));
    if (!MakePrivateFolder(folder.trimmed()))
        throw DbError(QStringLiteral("无法创建备份目录 %1").arg(QDir::toNativeSeparators(folder.trimmed())));
    const QDateTime now = db.ServerNow();
    // The moment and the set's name: backups of several sets can share a folder.
    const QString file = QDir(folder.trimmed()).filePath(
        TimeStampName(setName + (by == BackupMadeBy::Program ? QStringLiteral("-auto.zbk") : QStringLiteral(".zbk")), now));
    WriteBackup(db, file, setName);
    SetOption(db, OptionNames::LastBackup, Database::toDbText(now));
    return file;
}

QString RestoreCurrentSet(Database &db, AccountSetStore &store, const QString &setName, const QString &file,
                          const QString &safetyFolder)
{
    ReadBackupHeader(file);
    if (!MakePrivateFolder(safetyFolder))
        throw DbError(QStringLiteral("无法创建目录 %1").arg(QDir::toNativeSeparators(safetyFolder)));
    const QString safety = QDir(safetyFolder).filePath(TimeStampName(setName + QStringLiteral(".zbk"), db.ServerNow()));
    WriteBackup(db, safety, setName);
    store.endOtherConnections(setName, &db);
    RestoreBackupInto(db, file);
    return safety;
}
