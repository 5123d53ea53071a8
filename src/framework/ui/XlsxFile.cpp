/*
 * Asks for a workbook path, exports a list to it and reports the outcome. The background export
 * first copies the list's columns, query and order, then rebuilds the list on the worker's own
 * connection, so the worker does not touch the caller's model. ShowXlsxExport takes the error text
 * that an export returned.
 */
#include "XlsxFile.h"

#include "OutputFile.h"

#include "BackgroundTaskDialog.h"
#include "framework/ExcelExport.h"
#include "framework/ListModel.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

QString AskXlsxPath(QWidget *parent, const QString &caption, const QString &suggestedName)
{
    return AskOutputFile(parent, caption, suggestedName, QStringLiteral("Excel文件(*.xlsx)"), QStringLiteral(".xlsx"));
}

bool ShowXlsxExport(QWidget *parent, const QString &path, const QString &error, const QString &title, bool open)
{
    if (!error.isEmpty()) {
        QMessageBox::critical(parent, title, error);
        return false;
    }
    if (open) {
        QCoreApplication::processEvents();
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
    return true;
}

std::optional<QString> ExportListInBackground(QWidget *parent, Database &db, const ListModel &model, const QList<int> &columns,
                                              const QString &path)
{
    // Temporary tables exist only on the connection that made them, so such a query cannot run on
    // the worker's connection.
    if (model.query().connectionBound)
        return ExportListToXlsx(path, model, columns);
    const QList<ListColumn> shown = model.columns();
    const ListQuery query = model.query();
    const int sortColumn = model.sortColumn();
    const Qt::SortOrder sortOrder = model.sortOrder();
    // Written beside the target and put in its place only when whole.
    const QString part = path + QStringLiteral(".part");
    QString error;
    bool done = false;
    try {
        done = RunInBackground(parent, db, QStringLiteral("正在导出，请稍候……"), [&](Database &own, TaskProgress &progress) {
            ListModel copy(own);
            copy.setColumns(shown);
            if (sortColumn >= 0)
                copy.sort(sortColumn, sortOrder); // no statement yet: only the order is kept
            copy.setQuery(query);
            error = ExportListToXlsx(part, copy, columns, QStringLiteral("Sheet1"), &progress);
        });
    } catch (const DbError &e) {
        error = e.message();
    }
    // QFile::rename does not overwrite, so the old file has to go first. Both steps need a
    // finished run without error, so a cancelled export leaves the old file alone. A failed
    // removal sets error, which also skips the rename.
    if (done && error.isEmpty() && QFile::exists(path) && !QFile::remove(path))
        error = QStringLiteral("无法替换文件 %1").arg(path);
    if (done && error.isEmpty() && !QFile::rename(part, path))
        error = QStringLiteral("无法写入文件 %1").arg(path);
    // After a successful rename nothing is left under the ".part" name and this does nothing;
    // otherwise it clears the partial file.
    QFile::remove(part);
    if (!done)
        return std::nullopt;
    return error;
}
