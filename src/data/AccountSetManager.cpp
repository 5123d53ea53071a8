/*
 * Carries out account-set administration on two objects that connect() puts in place together: the
 * store, which holds the sets, and the registry database, which lists them with their
 * descriptions. Creating a set restores a template through the store and then registers it;
 * deleting drops it first and unregisters it afterwards. For embedded sets, list() also registers
 * files it finds unlisted, so even lookups that use it can write to the registry. Before connect()
 * succeeds, some methods return empty or false and others throw, while createFirstSet and
 * adminPasswordMatches need the store to be there.
 */
#include "AccountSetManager.h"

#include "AccountSetBackup.h"
#include "Lookups.h"
#include "Session.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {
// Gives each connection its own name, such as admincheck_0 and then admincheck_1, since Qt keeps
// connections in a process-wide table by name. Relaxed ordering is enough because only uniqueness
// matters.
QString uniqueConnectionName(const char *base)
{
    static QAtomicInt n;
    return QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(n.fetchAndAddRelaxed(1));
}
} // namespace

AccountSetManager::AccountSetManager(ConnectionSettings settings) : settings_(std::move(settings)) {}

AccountSetManager::~AccountSetManager() = default;

void AccountSetManager::connect(const ConnectionSettings &values)
{
    // Store and registry are built in locals, and the members change only once prepare() has
    // succeeded. A throw on the way leaves the previous connection and settings in use.
    auto store = values.store();
    auto registry = store->openRegistry();
    AccountRegistry(*registry).prepare();
    registryDb_ = std::move(registry);
    store_ = std::move(store);
    settings_ = values;
}

void AccountSetManager::storeServerSettings() const
{
    settings_.writeServer();
}

void AccountSetManager::storeChoice(const QString &name, const QString &description)
{
    settings_.dbName = name;
    settings_.dbDesc = description;
    settings_.writeChoice();
}

QList<AccountSetEntry> AccountSetManager::list()
{
    if (!registryDb_)
        return {};
    AccountRegistry registry(*registryDb_);
    if (!store_->isServer()) {
        // A set file copied into the data folder shows up without ceremony.
        for (const QString &name : store_->names()) {
            if (registry.contains(name))
                continue;
            // An unregistered file that is the chosen set takes over the description kept in the
            // settings. Other files are registered with their own name as description.
            const bool chosen = name.compare(settings_.dbName, Qt::CaseInsensitive) == 0 && !settings_.dbDesc.isEmpty();
            registry.add(AppParm::appName(), name, chosen ? settings_.dbDesc : name, store_->location(name));
        }
    }
    return registry.list(AppParm::appName());
}

QString AccountSetManager::defaultName() const
{
    // With an application name of "Abc" in 2025 this gives "abcdb2025".
    return AppParm::appName().toLower() + QStringLiteral("db") + QString::number(QDate::currentDate().year());
}

QString AccountSetManager::automaticName()
{
    const QString name = defaultName();
    if (!setExists(name))
        return name;
    // Falls back to a name to the second, such as "abcdb20250131094500". "db" and the 14 digits
    // take 16 of the 30 characters a set name may have, which leaves 14 for the application name.
    // This name is not looked up again; the store's build() refuses it if it is taken.
    return AppParm::appName().toLower() + QStringLiteral("db") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

// Checks trimmed copies and hands nothing back, so the caller must itself pass the trimmed name on
// to createFromTemplate, which trims only the template path. field is written only on failure.
// Names reserved by the stores are refused later, by build().
QString AccountSetManager::checkNewSet(const QString &name, const QString &description, const QString &templateFile,
                                       int *field)
{
    auto fail = [&](int f, const QString &message) {
        if (field)
            *field = f;
        return message;
    };
    if (name.trimmed().isEmpty())
        return fail(0, QStringLiteral("请输入您要创建的帐套名称（只允许输入字母或数字）！"));
    if (!IsValidAccountSetName(name.trimmed()))
        return fail(0, QStringLiteral("帐套名称只允许字母、数字和下划线，最多30个字符，请重新输入！"));
    if (description.trimmed().isEmpty())
        return fail(1, QStringLiteral("请输入帐套描述，然后再创建帐套！"));
    if (templateFile.trimmed().isEmpty() || !QFile::exists(templateFile.trimmed()))
        return fail(2, QStringLiteral("您设置的帐套模板文件不存在，请检查！"));
    // Names differ by more than case, on both engines and in the registry.
    if (const QString taken = existingName(name.trimmed()); !taken.isEmpty())
        return fail(0, QStringLiteral("数据库中已经存在『%1』帐套，请重新输入帐套名称！").arg(taken));
    return {};
}

void AccountSetManager::createFromTemplate(const QString &name, const QString &description, const QString &templateFile)
{
    if (!registryDb_)
        throw DbError(QStringLiteral("尚未连接数据库"));
    const QString file = templateFile.trimmed();
    ReadBackupHeader(file); // a bad template is refused before a database is made
    store_->build(name, [&](Database &db) { RestoreBackupInto(db, file); });
    // A set that cannot be registered is dropped again, so a failed creation leaves neither a set
    // nor an entry and the same name can be tried once more.
    try {
        AccountRegistry(*registryDb_).add(AppParm::appName(), name, description, store_->location(name));
    } catch (...) {
        store_->drop(name);
        throw;
    }
}

QString AccountSetManager::createDefaultSet()
{
    const QString file = DefaultTemplateFile();
    if (!QFile::exists(file))
        throw DbError(QStringLiteral("帐套模板文件不存在，请与我们联系！"));
    const QString name = automaticName();
    const QString description = QStringLiteral("系统帐套");
    createFromTemplate(name, description, file);
    storeChoice(name, description);
    return name;
}

QString AccountSetManager::createFirstSet()
{
    // Both sources must be empty. On a server list() does not pick up unregistered databases, so
    // names() is what notices them there.
    if (!list().isEmpty() || !store_->names().isEmpty())
        return {};
    return createDefaultSet();
}

bool AccountSetManager::setExists(const QString &name)
{
    return store_ && store_->exists(name);
}

bool AccountSetManager::adminPasswordMatches(const QString &name, const QString &password)
{
    // Opens a short-lived connection of its own, closed on return. CheckPassword answers with a
    // refusal text, so an empty result means the password matched.
    auto set = store_->open(name, uniqueConnectionName("admincheck"));
    return CheckPassword(*set, QStringLiteral("admin"), password).isEmpty();
}

QString AccountSetManager::existingName(const QString &name)
{
    // Joins the sets the store holds with those in the registry, so a name is taken even if only
    // one of them knows it. Duplicates do no harm, as the first match is returned in its stored
    // spelling.
    QStringList known = store_ ? store_->names() : QStringList();
    for (const AccountSetEntry &e : list())
        known << e.dbName;
    for (const QString &k : known)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return k;
    return {};
}

QString AccountSetManager::descriptionOf(const QString &name)
{
    for (const AccountSetEntry &e : list())
        if (e.dbName.compare(name, Qt::CaseInsensitive) == 0)
            return e.corpName;
    return {};
}

void AccountSetManager::deleteSet(const QString &name)
{
    if (!registryDb_)
        throw DbError(QStringLiteral("尚未连接数据库"));
    // The set this program works in cannot go from under it: its entries
    // would be accepted and lost with the file.
    const Session &s = CurrentSession();
    // The same name on the other kind of store is a different set. With the session in an embedded
    // set (GreenMode true) and this manager on a server, !isServer() is false, the two differ and
    // the deletion goes ahead.
    if (!s.DbName.isEmpty() && s.DbName.compare(name, Qt::CaseInsensitive) == 0 && s.GreenMode == !isServer())
        throw DbError(QStringLiteral("帐套『%1』正在使用中，无法删除！如需删除，请先打开其他帐套。").arg(name));
    // An entry whose set is already gone skips the drop and is still unregistered. If the drop
    // throws, the entry stays, so the set remains listed.
    if (store_->exists(name))
        store_->drop(name);
    AccountRegistry(*registryDb_).remove(name);
}

void AccountSetManager::changeServerPassword(const QString &newPassword)
{
    // The cast gives null both for an embedded store and before connect(), so both end in this
    // error.
    auto *pg = dynamic_cast<PostgresStore *>(store_.get());
    if (!pg)
        throw DbError(QStringLiteral("本机帐套没有数据库登录密码"));
    pg->changePassword(newPassword);
    settings_.password = newPassword;
    settings_.writeServer();
}

bool AccountSetManager::setDescription(const QString &name, const QString &description)
{
    return registryDb_ && AccountRegistry(*registryDb_).setDescription(name, description);
}

QString AccountSetManager::DefaultTemplateFile()
{
    const QDir program(QCoreApplication::applicationDirPath());
    // Beside the program; the command line's build folder sits below the program's.
    const QStringList candidates{program.filePath(QStringLiteral("Data/Model.zbk")),
                                 program.filePath(QStringLiteral("../share/kovrel/Data/Model.zbk")),
                                 program.filePath(QStringLiteral("../Data/Model.zbk"))};
    // The first existing candidate wins. When none exists the first path is returned all the same,
    // so callers must check that the file is there, as createDefaultSet does.
    for (const QString &c : candidates)
        if (QFile::exists(c))
            return QDir::cleanPath(c);
    return QDir::cleanPath(candidates.first());
}
