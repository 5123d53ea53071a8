#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Database;

// One row of ReportInfo: a print template of a group (the printing window's
// class name, perhaps with a suffix).
struct TemplateRow {
    QString rid;
    QString className;
    QString reportName;
    QString note;
    QByteArray content;
    QString type;
    QString kind;      // "0" system, "1" user
    QString isDefault; // "1" or "0"
    QDateTime modifyDate;

    bool isSystem() const { return kind == u"0"; }
    bool isDefaultRow() const { return isDefault == u"1"; }
};

namespace TemplateStore {

inline const QString kKindSystem = QStringLiteral("0");
inline const QString kKindUser = QStringLiteral("1");
inline const QString kFileFilter = QStringLiteral("打印模板文件(*.rmf)");

// The group's templates in the order they were made; groups compare in
// upper case.
QList<TemplateRow> Read(Database &db, const QString &group);
std::optional<TemplateRow> ReadOne(Database &db, const QString &rid);

// The group's default template, or the first one read when none is marked.
std::optional<TemplateRow> Choose(const QList<TemplateRow> &rows);

// Appends a template of the group ("保存模板", "导入模板", system templates)
// and returns its key.
QString Add(Database &db, const QString &group, const QString &name, const QString &note, const QByteArray &content,
            const QString &kind = kKindUser);

// Marks the template default and clears the mark of the others of its
// group, of that group only.
void SetDefault(Database &db, const QString &rid, const QString &group);

enum class DeleteResult { Deleted, SystemRefused, NotFound };
DeleteResult Delete(Database &db, const QString &rid);

// The designer saved: the template's content is replaced.
void SaveContent(Database &db, const QString &rid, const QByteArray &content);

// Imports a template file as a new user template of the group, byte for
// byte. A file that is not a template is refused: nullopt and the reason.
std::optional<QString> Import(Database &db, const QString &group, const QString &name, const QString &path,
                              QString *error);
// Writes the content unchanged; false with the reason.
bool Export(const QByteArray &content, const QString &path, QString *error);

} // namespace TemplateStore
