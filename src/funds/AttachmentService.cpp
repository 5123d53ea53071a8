/*
 * Keeps the files of one voucher as filedata rows and puts working copies of them on disk. The
 * queries of a service object carry its relId_, so an id that belongs to another voucher finds
 * nothing. Listing leaves the bytes out, content fetches them for one id, and materialise takes
 * them through a callback that runs only when a copy has to be written. Adding reports a refusal
 * by throwing DbError, while renaming and removing return a message.
 */
#include "AttachmentService.h"

#include "data/Identifiers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// Takes what follows the last dot: "Scan.2024.PDF" gives "pdf", and a name without a dot gives an
// empty string.
QString Attachment::extension() const
{
    return QFileInfo(fileName).suffix().toLower();
}

// The id settles the order of rows that share a number. The selected columns must stay in the
// order of Attachment's fields, which are filled by position.
std::vector<Attachment> AttachmentService::list()
{
    QSqlQuery q = db_.exec(QStringLiteral("SELECT id, rel_id, num, doc_name, file_name, file_type FROM filedata "
                                          "WHERE rel_id = ? ORDER BY num, id"),
                           {relId_});
    std::vector<Attachment> out;
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toString(),
                       q.value(4).toString(), q.value(5).toString()});
    return out;
}

QByteArray AttachmentService::content(const QString &id)
{
    return db_.scalar(QStringLiteral("SELECT content FROM filedata WHERE id = ? AND rel_id = ?"), {id, relId_}).toByteArray();
}

int AttachmentService::CountOf(Database &db, const QString &relId)
{
    return db.scalar(QStringLiteral("SELECT count(id) FROM filedata WHERE rel_id = ?"), {relId}).toInt();
}

Attachment AttachmentService::add(const QString &fileName, const QByteArray &bytes)
{
    if (readOnly_)
        throw DbError(QStringLiteral("当前为查看模式，无法增加附件！"));
    if (bytes.isEmpty())
        throw DbError(QStringLiteral("文件“%1”无法读取或为空，未导入！").arg(fileName));
    // On PostgreSQL the row lock taken below lasts until this transaction ends, so it must span
    // both reading the largest number and the insert.
    Transaction tx(db_);
    // Locks the voucher's attachments so two adders cannot take one number.
    if (db_.isPostgres())
        db_.exec(QStringLiteral("SELECT id FROM charge_inout WHERE id = ? FOR UPDATE"), {relId_});
    // The first attachment gets 1, since COALESCE turns the missing maximum into 0. Numbers 1, 2
    // and 5 are followed by 6: gaps are not refilled.
    const int num = db_.scalar(QStringLiteral("SELECT COALESCE(max(num), 0) FROM filedata WHERE rel_id = ?"), {relId_}).toInt() + 1;
    // A path is cut down to its last part. "in/report.v2.pdf" gives the shown name "report.v2" and
    // the file name "report.v2.pdf".
    Attachment a{NewId(db_, QStringLiteral("filedata")), relId_, num, QFileInfo(fileName).completeBaseName(),
                 QFileInfo(fileName).fileName(), fileType_};
    db_.exec(QStringLiteral("INSERT INTO filedata (id, rel_id, num, doc_name, file_name, file_type, content) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {a.id, a.relId, a.num, a.docName, a.fileName, a.fileType, bytes});
    tx.commit();
    return a;
}

// Changes the shown name only. The file name stays as imported, and with it the extension that
// decides the attachment's type.
QString AttachmentService::rename(const QString &id, const QString &newName)
{
    if (readOnly_)
        return QStringLiteral("当前为查看模式，无法修改附件名称！");
    const QString name = newName.trimmed();
    if (name.isEmpty())
        return QStringLiteral("附件名称不能为空！");
    if (db_.execCount(QStringLiteral("UPDATE filedata SET doc_name = ? WHERE id = ? AND rel_id = ?"), {name, id, relId_}) == 0)
        return QStringLiteral("未找到相应的附件，请重新打开附件管理窗口！");
    return {};
}

// The remaining attachments keep their numbers, so a removal can leave a gap in the list.
QString AttachmentService::remove(const QString &id)
{
    if (readOnly_)
        return QStringLiteral("当前为查看模式，无法删除附件！");
    if (db_.execCount(QStringLiteral("DELETE FROM filedata WHERE id = ? AND rel_id = ?"), {id, relId_}) == 0)
        return QStringLiteral("未找到相应的附件，请重新打开附件管理窗口！");
    return {};
}

// Expects the extension without its dot, as Attachment::extension() gives it; upper case is
// accepted.
bool AttachmentService::IsImageType(const QString &extension)
{
    static const QStringList images = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("tif"), QStringLiteral("tiff"),
                                       QStringLiteral("gif"), QStringLiteral("png"), QStringLiteral("bmp")};
    return images.contains(extension.toLower());
}

// A list of what is allowed: an extension missing from it, the empty one included, gives false. A
// new image type belongs in IsImageType, which this calls first.
bool AttachmentService::IsOpenableType(const QString &extension)
{
    static const QStringList documents = {
        QStringLiteral("pdf"), QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("xls"), QStringLiteral("xlsx"),
        QStringLiteral("ppt"), QStringLiteral("pptx"), QStringLiteral("odt"), QStringLiteral("ods"), QStringLiteral("odp"),
        QStringLiteral("rtf"), QStringLiteral("txt"), QStringLiteral("csv"), QStringLiteral("wps"), QStringLiteral("et"),
        QStringLiteral("ofd")};
    return IsImageType(extension) || documents.contains(extension.toLower());
}

// Qt replaces the X's with random characters, so two windows get different folders. A folder that
// cannot be created does not throw here; isValid() tells.
AttachmentWorkFolder::AttachmentWorkFolder()
    : dir_(std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("kovrel-attachments-XXXXXX"))))
{
}

QString AttachmentWorkFolder::pathFor(const Attachment &a) const
{
    // Upper case is not in the class because extension() has already lowered it. An id "A-12" with
    // the file "Scan.PDF" becomes "A12.pdf".
    static const QRegularExpression notSafe(QStringLiteral("[^a-z0-9]"));
    QString ext = a.extension();
    ext.remove(notSafe);
    ext.truncate(10);
    QString id = a.id;
    id.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z]")));
    return dir_->filePath(ext.isEmpty() ? id : id + u'.' + ext);
}

QString AttachmentWorkFolder::materialise(const Attachment &a, const std::function<QByteArray()> &bytes)
{
    const QString path = pathFor(a);
    // An existing copy is returned as it is, without calling bytes, so edits made to it in another
    // program are kept.
    if (QFileInfo::exists(path))
        return path;
    QFile f(path);
    // The file is opened first; if that fails, bytes() is not called and no content is fetched for
    // nothing.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes()) < 0)
        throw DbError(QStringLiteral("无法写入临时文件：%1").arg(f.errorString()));
    return path;
}
