/*
 * Imports postal codes from a CSV file into the database, in the order read, parse, ask, write.
 * Nothing is written until the whole file has parsed and the user has agreed, and each failure is
 * shown to the user before false is returned.
 */
#include "PostCodeImportDialog.h"

#include "app/NoticePopup.h"
#include "data/Database.h"
#include "utilities/PostCodeImport.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

namespace {
const QString kTitle = QStringLiteral("提示信息");
}

bool ImportPostCodeFile(QWidget *parent, Database &db, const QString &fileName, bool askFirst)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        QMessageBox::warning(parent, kTitle, QStringLiteral("无法读取文件：%1").arg(f.errorString()));
        return false;
    }
    const PostCodeFile parsed = ParsePostCodeCsv(f.readAll());
    if (!parsed.error.isEmpty()) {
        QMessageBox::warning(parent, kTitle, parsed.error);
        return false;
    }
    // With askFirst false the question is skipped by short circuit. An answer other than Yes,
    // closing the box included, ends the import without writing.
    if (askFirst
        && QMessageBox::question(parent, kTitle,
                                 QStringLiteral("将导入%1条邮政编码，同一县市原有的邮政编码将被替换。是否继续？")
                                     .arg(parsed.rows.size()))
               != QMessageBox::Yes)
        return false;
    try {
        const int n = ImportPostCodes(db, parsed.rows);
        // The notice is reached only when the import has not thrown.
        ShowNotice(QStringLiteral("已导入%1条邮政编码。").arg(n), NoticeInfo);
    } catch (const DbError &e) {
        QMessageBox::critical(parent, kTitle, e.message());
        return false;
    }
    return true;
}

void OpenPostCodeImport(QWidget *parent, Database &db)
{
    const QString file = QFileDialog::getOpenFileName(parent, QStringLiteral("导入邮政编码"), QString(),
                                                      QStringLiteral("CSV文件 (*.csv *.txt);;所有文件 (*)"));
    // An empty name means the file dialog was cancelled.
    if (!file.isEmpty())
        ImportPostCodeFile(parent, db, file);
}
