#pragma once

#include "AccountRegistry.h"
#include "AccountSetStore.h"
#include "AppSettings.h"

#include <memory>

// What the account-set dialog does, without the dialog: connect to a store,
// list, create from a template backup, delete and choose account sets.
class AccountSetManager {
public:
    explicit AccountSetManager(ConnectionSettings settings);
    ~AccountSetManager();

    const ConnectionSettings &settings() const { return settings_; }
    bool isConnected() const { return registryDb_ != nullptr; }
    bool isServer() const { return settings_.engine == Engine::Server; }

    // Connects with these values and prepares the registry; on success they
    // become the manager's settings. Throws DbError; the old connection stays.
    void connect(const ConnectionSettings &values);
    // The connection values in the settings store (only after a successful connect).
    void storeServerSettings() const;
    // DBName and DBDesc: the set the program opens next.
    void storeChoice(const QString &name, const QString &description);

    // Registered sets of this program; an embedded set file that is not
    // registered yet is registered on the way.
    QList<AccountSetEntry> list();

    // AppName in lower case + "db" + the year, as proposed for a new set.
    QString defaultName() const;
    // The default name, or one with the moment when that is taken.
    QString automaticName();

    // The create page's checks, in order: the message of the first that
    // fails, or empty. field tells which input to focus (0 name, 1 description, 2 template).
    QString checkNewSet(const QString &name, const QString &description, const QString &templateFile, int *field = nullptr);
    // Restores the template under the new name and registers it. Throws DbError.
    void createFromTemplate(const QString &name, const QString &description, const QString &templateFile);
    // The automatic creation: a set named automaticName(), "系统帐套", chosen. Returns its name.
    QString createDefaultSet();
    // The same, but only on a true first start: no set registered and no set
    // file. A chosen set that went missing is never replaced by a new empty
    // one; the login reports it. Returns the new set's name, empty otherwise.
    QString createFirstSet();

    bool setExists(const QString &name);
    // The stored or registered name equal to `name` but for case; empty when none.
    QString existingName(const QString &name);
    // The registry's description of a set; empty when it is not registered.
    QString descriptionOf(const QString &name);
    // The set's admin password, checked against its stored hash.
    bool adminPasswordMatches(const QString &name, const QString &password);
    // Drops the set (ending other connections on a server) and unregisters it;
    // refused for the set the session works in.
    void deleteSet(const QString &name);
    // Server only: the login's own password; stored enciphered afterwards.
    void changeServerPassword(const QString &newPassword);
    // Writes the registry description (SetAccountSetName).
    bool setDescription(const QString &name, const QString &description);

    AccountSetStore &store() { return *store_; }

    // Model.zbk beside the program (build tree) or in its share folder.
    static QString DefaultTemplateFile();

private:
    ConnectionSettings settings_;
    std::unique_ptr<AccountSetStore> store_;
    std::unique_ptr<Database> registryDb_;
};
