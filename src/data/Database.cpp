/*
 * Opens SQLite files and PostgreSQL databases through Qt SQL and runs statements on both behind
 * one interface. Values pass through bindable() on their way in, and errors through failure(),
 * which tells a lost connection and a busy database from the rest. A loss noted there is repaired
 * by reopenIfLost() before a later command, but only outside a transaction. Nested Transaction
 * guards share a depth counter and a rollback mark, so a single BEGIN and a single COMMIT or
 * ROLLBACK cover them all. The other functions smooth over dialect differences and convert dates.
 */
#include "Database.h"

#include "AppSettings.h"
#include "ChangeLog.h"
#include "core/Money.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <QTimeZone>

namespace {
// Fixed width, largest unit first: comparing two stored texts compares their times, and the
// parsers below can pick fields by position.
const QString kMomentFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString describe(const QSqlError &e)
{
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    return text;
}

bool isBusy(const QSqlError &e)
{
    // SQLITE_BUSY (5) and SQLITE_LOCKED (6), primary or extended codes.
    bool ok = false;
    // An extended code keeps its primary code in the low byte: 517 & 0xff is 5, so it counts as
    // busy. When the code is not a number, the message text decides.
    const int code = e.nativeErrorCode().toInt(&ok);
    if (ok && ((code & 0xff) == 5 || (code & 0xff) == 6))
        return true;
    return describe(e).contains(QLatin1String("database is locked"), Qt::CaseInsensitive);
}

bool isConnectionLost(const QSqlError &e)
{
    // SQLSTATE class 08 (connection exception) and the server shutting down (57P0x).
    const QString state = e.nativeErrorCode();
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P0")))
        return true;
    // The wording is searched as well, because errors raised by the client library itself, such as
    // a socket that was cut, carry no SQLSTATE.
    const QString text = describe(e) + u' ' + e.text();
    for (const char *sign : {"server closed the connection", "no connection to the server", "connection to server",
                             "terminating connection", "could not send data to server", "could not receive data"})
        if (text.contains(QLatin1String(sign), Qt::CaseInsensitive))
            return true;
    return false;
}
} // namespace

// Builds the exception and leaves the throwing to the caller. Loss is tested before busy, and a
// closed handle counts as lost whatever the error says. The mark set here is what makes
// reopenIfLost() act later.
DbError Database::failure(const QSqlError &error, const QString &what, const QString &sql)
{
    const QString detail = QStringLiteral("%1：%2 [%3]").arg(what, describe(error), sql);
    if (isPostgres() && (isConnectionLost(error) || !handle().isOpen())) {
        connectionLost_ = true;
        return DbError(QStringLiteral("与数据库服务器的连接已断开，本次操作未完成。\n%1").arg(detail), DbError::Kind::ConnectionLost);
    }
    // SQLite's busy set, or a server lock held past lock_timeout (55P03).
    if ((!isPostgres() && isBusy(error)) || (isPostgres() && error.nativeErrorCode() == QLatin1String("55P03")))
        return DbError(QStringLiteral("帐套正被其他程序写入，请稍后重试。\n%1").arg(detail), DbError::Kind::Busy);
    return DbError(detail);
}

void Database::reconnect()
{
    QSqlDatabase db = handle();
    db.close();
    if (!db.open())
        throw DbError(QStringLiteral("无法重新连接数据库服务器：%1").arg(describe(db.lastError())), DbError::Kind::ConnectionLost);
    // Must be cleared before the settings are sent: they go through exec(), whose reopenIfLost()
    // would otherwise call reconnect() again without end. When open() fails above, the mark stays
    // set and the next command outside a transaction tries once more.
    connectionLost_ = false;
    txDepth_ = 0;
    rollbackOnly_ = false;
    // Rows still queued belong to a transaction that ended with the old connection; kept, they
    // would be written with the next one.
    changeLogQueue().rows.clear();
    changeLogQueue().statements.reset(); // prepared on the connection that is gone
    if (isPostgres())
        applySessionSettings();
}

// These settings last only as long as the server session, so each way of opening a PostgreSQL
// connection, reconnect() included, has to call this afterwards.
void Database::applySessionSettings()
{
    exec(QStringLiteral("SET client_min_messages TO warning"));
    // A writer waits for another workstation's lock as long as SQLite waits
    // for its busy set, then is told to try again; a workstation frozen inside
    // a transaction loses it instead of holding every save behind it.
    const int lockSeconds = qMax(1, AppParm::read(QStringLiteral("Database"), QStringLiteral("LockTimeoutSeconds"),
                                                  QStringLiteral("15")).toInt());
    // Both limits are held to at least 1 second because PostgreSQL takes 0 as no limit at all. A
    // setting that is not a number converts to 0 and so becomes 1.
    const int idleSeconds = qMax(1, AppParm::read(QStringLiteral("Database"), QStringLiteral("IdleInTransactionSeconds"),
                                                  QStringLiteral("120")).toInt());
    exec(QStringLiteral("SET lock_timeout = '%1s'").arg(lockSeconds));
    exec(QStringLiteral("SET idle_in_transaction_session_timeout = '%1s'").arg(idleSeconds));
}

void Database::reopenIfLost()
{
    // Inside a transaction the work so far is gone with the connection: the
    // guard must fail it; only a fresh command may start on a new connection.
    if (connectionLost_ && txDepth_ == 0)
        reconnect();
}

PgParams PgParams::fromConnInfo(const QString &conninfo)
{
    PgParams p;
    // A value is either quoted, and may then hold spaces and escaped quotes, or a run of
    // characters without spaces. In host=db1 port=5433 dbname='my set' this finds three pairs, the
    // last with the value my set once its quotes are removed.
    static const QRegularExpression pair(QStringLiteral("(\\w+)\\s*=\\s*('(?:[^'\\\\]|\\\\.)*'|\\S+)"));
    auto it = pair.globalMatch(conninfo);
    while (it.hasNext()) {
        const auto m = it.next();
        QString value = m.captured(2);
        if (value.startsWith(u'\'') && value.endsWith(u'\'') && value.size() >= 2)
            value = value.mid(1, value.size() - 2).replace(QStringLiteral("\\'"), QStringLiteral("'"));
        // Keywords are matched in lower case, while the error below quotes the name as it was
        // typed.
        const QString key = m.captured(1).toLower();
        if (key == u"host")
            p.host = value;
        else if (key == u"port")
            p.port = value.toInt();
        else if (key == u"user")
            p.user = value;
        else if (key == u"password")
            p.password = value;
        else if (key == u"dbname")
            p.dbName = value;
        else if (knownKeywords().contains(key))
            p.options.insert(key, value);
        else
            throw DbError(QStringLiteral("未知的数据库连接参数：%1").arg(m.captured(1)));
    }
    // Refused before any connection is tried. A string without sslmode passes and leaves the
    // choice to the client library.
    if (p.options.contains(QStringLiteral("sslmode")) && !sslModes().contains(p.options.value(QStringLiteral("sslmode"))))
        throw DbError(QStringLiteral("sslmode 只能是 %1").arg(sslModes().join(QStringLiteral("、"))));
    return p;
}

// fromConnInfo() handles host, port, user, password and dbname itself; for other keys this list
// decides between passing them on as options and refusing them. Entries must be lower case, as the
// keys compared with them are.
const QStringList &PgParams::knownKeywords()
{
    static const QStringList keywords = {
        QStringLiteral("host"), QStringLiteral("hostaddr"), QStringLiteral("port"), QStringLiteral("dbname"),
        QStringLiteral("user"), QStringLiteral("password"), QStringLiteral("passfile"), QStringLiteral("channel_binding"),
        QStringLiteral("connect_timeout"), QStringLiteral("client_encoding"), QStringLiteral("options"),
        QStringLiteral("application_name"), QStringLiteral("fallback_application_name"), QStringLiteral("keepalives"),
        QStringLiteral("keepalives_idle"), QStringLiteral("keepalives_interval"), QStringLiteral("keepalives_count"),
        QStringLiteral("tcp_user_timeout"), QStringLiteral("sslmode"), QStringLiteral("requiressl"),
        QStringLiteral("sslcompression"), QStringLiteral("sslcert"), QStringLiteral("sslkey"), QStringLiteral("sslpassword"),
        QStringLiteral("sslcertmode"), QStringLiteral("sslrootcert"), QStringLiteral("sslcrl"), QStringLiteral("sslcrldir"),
        QStringLiteral("sslsni"), QStringLiteral("requirepeer"), QStringLiteral("ssl_min_protocol_version"),
        QStringLiteral("ssl_max_protocol_version"), QStringLiteral("krbsrvname"), QStringLiteral("gsslib"),
        QStringLiteral("gssencmode"), QStringLiteral("gssdelegation"), QStringLiteral("service"),
        QStringLiteral("target_session_attrs"), QStringLiteral("load_balance_hosts"), QStringLiteral("require_auth"),
    };
    return keywords;
}

const QStringList &PgParams::sslModes()
{
    static const QStringList modes = {QStringLiteral("disable"),   QStringLiteral("allow"),     QStringLiteral("prefer"),
                                      QStringLiteral("require"),   QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    return modes;
}

Database::Database(Dialect dialect, const QString &connectionName)
    : dialect_(dialect), connectionName_(connectionName), changeLog_(std::make_unique<ChangeLogQueue>())
{
}

ChangeLogQueue &Database::changeLogQueue()
{
    return *changeLog_;
}

Database::~Database()
{
    changeLog_.reset(); // its statements before the connection
    {
        // The inner block ends this handle's life before removeDatabase(), which Qt requires: a
        // connection must not be removed while a QSqlDatabase or QSqlQuery still refers to it.
        // Passing false avoids opening a closed connection just to close it.
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

std::unique_ptr<Database> Database::openSqlite(const QString &file, const QString &connectionName)
{
    std::unique_ptr<Database> d(new Database(Dialect::Sqlite, connectionName));
    // Has to be asked before open(), because SQLite creates a missing file. Names starting with a
    // colon, such as :memory:, are not files and get no permissions.
    const bool fresh = !file.startsWith(u':') && !QFile::exists(file);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(file);
        // Another workstation's writer holds the lock for milliseconds; wait, don't fail.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
        if (!db.open())
            throw DbError(QStringLiteral("无法打开帐套文件 %1：%2").arg(file, describe(db.lastError())));
    }
    // The books and the operators' password hashes are the owner's alone;
    // SQLite gives its journal files the same mode.
    if (fresh)
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    d->databaseName_ = file;
    d->exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    d->exec(QStringLiteral("PRAGMA synchronous=FULL"));
    d->exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    return d;
}

// Examines the file before openSqlite() touches it, since that would create a missing file and
// would switch any other SQLite database to WAL mode.
std::unique_ptr<Database> Database::openAccountSetFile(const QString &file, const QString &connectionName)
{
    if (!QFileInfo(file).isFile())
        throw DbError(QStringLiteral("帐套文件不存在：%1").arg(file));
    const QString notASet = QStringLiteral("%1 不是Kovrel帐套文件").arg(file);
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("无法打开帐套文件 %1：%2").arg(file, f.errorString()));
        // Every SQLite 3 database with content begins with these 16 bytes. The last one is a zero
        // byte, hence the explicit length; a shorter file cannot match.
        if (f.read(16) != QByteArray("SQLite format 3\0", 16))
            throw DbError(notASet);
    }
    // The probe is a connection of its own, opened read-only, so a file that turns out not to be
    // an account set is not changed.
    const QString probeName = connectionName + QStringLiteral("_probe");
    bool isSet = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), probeName);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=15000"));
        if (db.open()) {
            QSqlQuery q(db);
            // The chain stops at the first step that fails: the version row is looked up only once
            // all three tables were counted, so refcode is known to exist by then.
            isSet = q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                          "AND name IN ('userinfo', 'bankinfo', 'refcode')"))
                && q.next() && q.value(0).toInt() == 3
                && q.exec(QStringLiteral("SELECT 1 FROM refcode WHERE domain_no = '数据库版本'")) && q.next();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(probeName);
    if (!isSet)
        throw DbError(notASet);
    return openSqlite(file, connectionName);
}

std::unique_ptr<Database> Database::openPostgres(const PgParams &params, const QString &connectionName)
{
    std::unique_ptr<Database> d(new Database(Dialect::Postgres, connectionName));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        db.setHostName(params.host);
        db.setPort(params.port);
        db.setUserName(params.user);
        db.setPassword(params.password);
        db.setDatabaseName(params.dbName);
        // A dead peer or a cut cable is noticed within a minute, not hours;
        // what the connection string says comes on top.
        QMap<QString, QString> options = {{QStringLiteral("connect_timeout"), QStringLiteral("10")},
                                          {QStringLiteral("keepalives"), QStringLiteral("1")},
                                          {QStringLiteral("keepalives_idle"), QStringLiteral("30")},
                                          {QStringLiteral("keepalives_interval"), QStringLiteral("10")},
                                          {QStringLiteral("keepalives_count"), QStringLiteral("3")}};
        // Entries with the same key are replaced: connect_timeout=3 from the caller wins over the
        // 10 above, and the other defaults stay.
        options.insert(params.options);
        QStringList pairs;
        for (auto it = options.cbegin(); it != options.cend(); ++it) {
            // The driver turns ";" into the separator: such a value cannot be passed whole.
            if (it.value().contains(u';'))
                throw DbError(QStringLiteral("数据库连接参数 %1 的值不能含有分号").arg(it.key()));
            QString v = it.value();
            // Backslashes are doubled first; the other way round, the backslash just put before a
            // quote would be doubled as well. The value it's is passed as 'it\'s'.
            v.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
            pairs << it.key() + QStringLiteral("='") + v + u'\'';
        }
        db.setConnectOptions(pairs.join(u';'));
        // numeric results (sums) come back as exact text, never as double
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!db.open())
            throw DbError(QStringLiteral("无法连接数据库服务器 %1：%2").arg(params.host, describe(db.lastError())));
    }
    d->databaseName_ = params.dbName;
    d->applySessionSettings();
    return d;
}

std::unique_ptr<Database> Database::openAnother(const QString &connectionName) const
{
    if (!isPostgres()) {
        // An in-memory SQLite database belongs to the connection that made it; opening the name
        // again would give an empty one.
        if (databaseName_.isEmpty() || databaseName_.startsWith(u':'))
            throw DbError(QStringLiteral("内存中的帐套不能再打开一个连接"));
        return openSqlite(databaseName_, connectionName);
    }
    std::unique_ptr<Database> d(new Database(Dialect::Postgres, connectionName));
    {
        // The by-name clone is the one safe from another thread.
        QSqlDatabase db = QSqlDatabase::cloneDatabase(connectionName_, connectionName);
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!db.open())
            throw DbError(QStringLiteral("无法连接数据库服务器 %1：%2").arg(db.hostName(), describe(db.lastError())));
    }
    d->databaseName_ = databaseName_;
    d->applySessionSettings();
    return d;
}

QSqlDatabase Database::handle() const
{
    // Passing false keeps Qt from opening a closed connection by itself. That would hide a loss
    // from failure() and give a session without the settings that reconnect() sends.
    return QSqlDatabase::database(connectionName_, false);
}

QVariant Database::bindable(const QVariant &value) const
{
    switch (value.typeId()) {
    case QMetaType::QString:
        // Text is text: a null QString is stored as '' (pass QVariant() for NULL).
        return value.toString().isNull() ? QVariant(QStringLiteral("")) : value;
    case QMetaType::QDateTime:
        // An invalid moment is bound as a NULL of text type, not as an empty text, which
        // toDbText() would otherwise give.
        return value.toDateTime().isValid() ? QVariant(toDbText(value.toDateTime())) : QVariant(QMetaType(QMetaType::QString));
    case QMetaType::QDate:
        return value.toDate().isValid() ? QVariant(toDbText(value.toDate())) : QVariant(QMetaType(QMetaType::QString));
    default:
        break;
    }
    // Money's type id is assigned at run time, so it cannot be a case label and is compared here.
    // Values of other types, and QVariant() for NULL, go to the driver as they are.
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toDb();
    return value;
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &params)
{
    // Comes before the QSqlQuery is created, so that the query is made on the connection as it
    // stands after any reconnect.
    reopenIfLost();
    QSqlQuery q(handle());
    // On a server a forward-only result is streamed row by row, and any other
    // statement on the connection would discard the rest; read it whole.
    q.setForwardOnly(!isPostgres());
    if (params.isEmpty()) {
        // Utility statements (BEGIN, SET, CREATE …) cannot be prepared on a server.
        if (!q.exec(sql))
            throw failure(q.lastError(), QStringLiteral("语句执行失败"), sql);
        return q;
    }
    if (!q.prepare(sql))
        throw failure(q.lastError(), QStringLiteral("语句准备失败"), sql);
    for (const QVariant &v : params)
        q.addBindValue(bindable(v));
    if (!q.exec())
        throw failure(q.lastError(), QStringLiteral("语句执行失败"), sql);
    return q;
}

// The comma expression reconnects if needed and only then takes the handle: query_ is built in the
// initializer list, before the body could do it. The statement stays tied to that connection.
Database::Prepared::Prepared(Database &db, const QString &sql)
    : db_(db), query_((db.reopenIfLost(), db.handle())), sql_(sql)
{
    if (!query_.prepare(sql))
        throw db.failure(query_.lastError(), QStringLiteral("语句准备失败"), sql);
}

QSqlQuery &Database::Prepared::run(const QVariantList &params)
{
    for (int i = 0; i < params.size(); ++i)
        query_.bindValue(i, db_.bindable(params[i]));
    if (!query_.exec())
        throw db_.failure(query_.lastError(), QStringLiteral("语句执行失败"), sql_);
    // The same query object is handed out on each call, and the next run() replaces its result, so
    // rows must be read before running again.
    return query_;
}

Database::Prepared Database::prepare(const QString &sql)
{
    return Prepared(*this, sql);
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = exec(sql, params);
    // No row gives an invalid QVariant, whose toInt() is 0; a caller that must tell "no row" from
    // a stored 0 has to check isValid().
    if (!q.next())
        return {};
    return q.value(0);
}

int Database::execCount(const QString &sql, const QVariantList &params)
{
    // Qt reports -1 when the driver cannot tell the number of rows.
    return exec(sql, params).numRowsAffected();
}

bool Database::tableExists(const QString &table)
{
    // PostgreSQL folds unquoted names to lower case, so lowering the argument is enough there;
    // SQLite keeps the spelling used at creation, so both sides are lowered. Only the current
    // schema is searched.
    if (isPostgres())
        return scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables "
                                     "WHERE table_schema = current_schema() AND table_name = ?"),
                      {table.toLower()}).toInt() > 0;
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = ?"),
                  {table.toLower()}).toInt() > 0;
}

QDateTime Database::ServerNow()
{
    return toDateTime(scalar(QStringLiteral("SELECT ") + serverNowSql()));
}

QString Database::serverNowSql() const
{
    // Both forms give local time to the second as text, so ServerNow() gets the same shape from
    // either. SQLite has no server: its clock is that of the machine running this code.
    return isPostgres() ? QStringLiteral("CAST(LOCALTIMESTAMP(0) AS text)") : QStringLiteral("datetime('now', 'localtime')");
}

QString Database::toDbText(const QDateTime &moment)
{
    return moment.toString(kMomentFormat);
}

QString Database::toDbText(QDate date)
{
    return date.startOfDay().toString(kMomentFormat);
}

QDate Database::toDate(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date(); // the stored fields, as toDateTime takes them
    if (value.typeId() == QMetaType::QString) {
        // "yyyy-MM-dd" at the start of the stored form.
        const QString text = value.toString();
        // Only a bare date or one followed by a space or T is read here. For "2024-03-05 14:07:09"
        // the loops take 4, 2 and 2 digits from positions 0, 5 and 8, giving 2024, 3 and 5 without
        // building a QDateTime.
        if (text.size() >= 10 && text[4] == u'-' && text[7] == u'-' && (text.size() == 10 || text[10] == u' ' || text[10] == u'T')) {
            int part[3] = {0, 0, 0};
            const int from[3] = {0, 5, 8}, len[3] = {4, 2, 2};
            bool digits = true;
            for (int k = 0; k < 3 && digits; ++k)
                for (int i = from[k]; i < from[k] + len[k]; ++i) {
                    const char16_t c = text[i].unicode();
                    digits = digits && c >= u'0' && c <= u'9';
                    part[k] = part[k] * 10 + (c - u'0');
                }
            if (digits) {
                const QDate d(part[0], part[1], part[2]);
                if (d.isValid())
                    return d;
            }
        }
    }
    // Everything not settled above ends here, also a day that does not exist: "2024-02-30" fails
    // there as well and gives a null date.
    return toDateTime(value).date();
}

QDateTime Database::toDateTime(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (value.typeId() == QMetaType::QDateTime) {
        // Wall-clock time as stored: take the fields, never a zone shift.
        const QDateTime dt = value.toDateTime();
        // Rebuilt as local time from the bare fields: 14:07 delivered as UTC stays 14:07 and does
        // not move by the zone's offset.
        return QDateTime(dt.date(), dt.time());
    }
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    // The stored form, read by hand: lists read thousands of these.
    if (text.size() == 19 && text[4] == u'-' && text[7] == u'-' && (text[10] == u' ' || text[10] == u'T')
        && text[13] == u':' && text[16] == u':') {
        auto num = [&](int from, int len) {
            int n = 0;
            for (int i = from; i < from + len; ++i) {
                const char16_t c = text[i].unicode();
                if (c < u'0' || c > u'9')
                    return -1;
                n = n * 10 + (c - u'0');
            }
            return n;
        };
        const QDate d(num(0, 4), num(5, 2), num(8, 2));
        const QTime t(num(11, 2), num(14, 2), num(17, 2));
        if (d.isValid() && t.isValid())
            return QDateTime(d, t);
    }
    // The slower road for other shapes. "2024-03-05T14:07:09.250" becomes "2024-03-05 14:07:09"
    // and parses; a bare "2024-03-05" does not fit the full format and is read below as midnight
    // of that day.
    text.replace(u'T', u' ');
    if (text.size() > 19)
        text.truncate(19); // fractions or a zone suffix
    QDateTime dt = QDateTime::fromString(text, kMomentFormat);
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return dt.isValid() ? dt : QDateTime();
}

// Meant for the end of a SELECT, whose rows then stay locked until the transaction ends. SQLite
// has no such clause; there Lock::Write shuts out other writers from BEGIN on.
QString Database::forUpdate() const
{
    return isPostgres() ? QStringLiteral(" FOR UPDATE") : QString();
}

QString Database::dayOf(const QString &moment) const
{
    // SQLite keeps "yyyy-MM-dd HH:mm:ss": the day is its first ten characters.
    return isPostgres() ? QStringLiteral("CAST(%1 AS DATE)").arg(moment) : QStringLiteral("substr(%1, 1, 10)").arg(moment);
}

// Over no rows SUM is NULL, which COALESCE turns into 0. In PostgreSQL the sum of BIGINT values is
// NUMERIC and would come back as text under the precision policy set when opening; the cast makes
// it an integer again.
QString Database::sumMoney(const QString &expr) const
{
    return QStringLiteral("CAST(COALESCE(SUM(%1), 0) AS BIGINT)").arg(expr);
}

Transaction::Transaction(Database &db, Lock lock) : db_(db)
{
    if (db_.txDepth_ == 0) {
        // A plain BEGIN in SQLite takes the write lock at the first write, and a transaction that
        // has already read may then fail as busy; IMMEDIATE takes it at the start. Snapshot lets
        // all reads of a PostgreSQL transaction see the same state. A nested guard's lock has no
        // effect.
        QString begin = QStringLiteral("BEGIN");
        if (lock == Lock::Snapshot && db_.isPostgres())
            begin = QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        else if (lock == Lock::Write && !db_.isPostgres())
            begin = QStringLiteral("BEGIN IMMEDIATE");
        // Runs while the depth is still 0, so a lost connection is reopened here. If it throws,
        // the depth was not raised and no destructor runs for the unfinished guard, so the count
        // stays right.
        db_.exec(begin);
        outermost_ = true;
        db_.rollbackOnly_ = false;
    }
    ++db_.txDepth_;
}

Transaction::~Transaction()
{
    if (done_)
        return;
    --db_.txDepth_;
    if (outermost_) {
        db_.changeLogQueue().rows.clear(); // what it recorded is undone with it
        if (db_.connectionLost_)
            return; // the server ended the transaction with the connection
        // A destructor that runs while an exception unwinds must not throw another: the program
        // would be terminated.
        try {
            db_.exec(QStringLiteral("ROLLBACK"));
        } catch (const DbError &) {
            // the connection is gone; nothing was committed
        }
    } else {
        // A failed inner step must not be committed by the outer guard.
        db_.rollbackOnly_ = true;
    }
}

void Transaction::commit()
{
    if (done_)
        return;
    if (outermost_ && db_.rollbackOnly_) {
        // Leaves done_ false, as does a failure in the steps below, so the destructor still runs
        // and rolls back. An inner guard that ended without commit() is enough to get here, even
        // if the caller caught its error.
        throw DbError(QStringLiteral("事务中有步骤失败，已全部撤销"));
    }
    if (outermost_) {
        // The log's rows go last: its lock is held for the commit only.
        if (!db_.changeLogQueue().rows.empty())
            WriteRecordedChanges(db_);
        db_.exec(QStringLiteral("COMMIT"));
    }
    // For an inner guard this is all that commit() does: its work becomes permanent only with the
    // outermost COMMIT and is undone if that one rolls back.
    --db_.txDepth_;
    done_ = true;
}
