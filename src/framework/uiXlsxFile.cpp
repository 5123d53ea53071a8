/*
 * Asks where to save a workbook and, after the export, shows its error or opens the file.
 */
#include "uiXlsxFile.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

QString AskXlsxPath(QWidget *parent, const QString &caption, const QString &suggestedName)
{
    QString path = QFileDialog::getSaveFileName(parent, caption, suggestedName, QStringLiteral("Excel文件(*.xlsx)"));
    // A cancelled dialog gives an empty path, which must stay empty rather than become ".xlsx".
    if (!path.isEmpty() && !path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    return path;
}

bool ShowXlsxExport(QWidget *parent, const QString &path, const QString &error, const QString &title, bool open)
{
    if (!error.isEmpty()) {
        QMessageBox::critical(parent, title, error);
        return false;
    }
    if (open) {
        // Lets pending paint and close events run before the desktop opens the file.
        QCoreApplication::processEvents();
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
    return true;
}
