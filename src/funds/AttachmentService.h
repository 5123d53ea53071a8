#pragma once

#include "data/Database.h"

#include <QTemporaryDir>
#include <memory>
#include <vector>

// A file kept with a voucher (filedata), without its bytes.
struct Attachment {
    QString id;
    QString relId;
    int num = 0;
    QString docName;  // shown name, editable
    QString fileName; // as imported or scanned
    QString fileType;
    QString extension() const; // lower case, without the dot
};

// Attachments of one voucher. A read-only service refuses every change, so
// view mode does not rest on hidden buttons.
class AttachmentService {
public:
    AttachmentService(Database &db, const QString &relId, const QString &fileType = QStringLiteral("1"), bool readOnly = false)
        : db_(db), relId_(relId), fileType_(fileType), readOnly_(readOnly) {}

    std::vector<Attachment> list(); // by num; metadata only
    QByteArray content(const QString &id);
    static int CountOf(Database &db, const QString &relId);

    // Stores a file; its number follows the largest one of the voucher.
    // Throws DbError when read-only, or the file is empty.
    Attachment add(const QString &fileName, const QByteArray &bytes);
    // Empty on success, else why not.
    QString rename(const QString &id, const QString &newName);
    QString remove(const QString &id);

    static bool IsImageType(const QString &extension);
    // Documents and images only; programs and scripts are never handed out.
    static bool IsOpenableType(const QString &extension);

private:
    Database &db_;
    QString relId_;
    QString fileType_;
    bool readOnly_;
};

// This window's private folder for working copies; removed with it. Files
// are named by attachment id and a cleaned extension, never by stored names.
class AttachmentWorkFolder {
public:
    AttachmentWorkFolder();
    bool isValid() const { return dir_->isValid(); }
    QString pathFor(const Attachment &a) const;
    // Writes the bytes unless the working copy exists; returns its path.
    QString materialise(const Attachment &a, const std::function<QByteArray()> &bytes);

private:
    std::unique_ptr<QTemporaryDir> dir_;
};
