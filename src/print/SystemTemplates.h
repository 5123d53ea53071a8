#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class Database;

// A template delivered with every account set (kind "0").
struct SystemTemplate {
    QString group;
    QString name;
    QString file; // resource path of the .rmf
    QByteArray content() const;
};

QList<SystemTemplate> SystemTemplateList();

// Writes the system templates into a new account set, each the default of
// its group.
void InstallSystemTemplates(Database &db);

// Opening a set made by an older release: adds the system templates it does
// not have yet; a group's default changes only where it has none.
void InstallMissingSystemTemplates(Database &db);
