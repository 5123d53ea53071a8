#include "XlsxFile.h"

#include "OutputFile.h"

#include <QCoreApplication>
#include <QDesktopServices>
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
