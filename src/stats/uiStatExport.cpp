/*
 * Takes a grid from the save dialog to the opened workbook; cancelling the dialog ends it without
 * a message.
 */
#include "uiStatExport.h"

#include "framework/uFrmQueryBase.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

void ExportStatGrid(TFrmQueryBase *window)
{
    QString file = QFileDialog::getSaveFileName(window, QStringLiteral("导出为Excel文件"), QString(),
                                                QStringLiteral("Excel 文件 (*.xlsx)"));
    if (file.isEmpty())
        return;
    // "report" becomes "report.xlsx", while "report.XLSX" stays as typed.
    if (!file.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        file += QStringLiteral(".xlsx");
    const QString error = window->exportTo(file);
    // An empty text from exportTo means success; otherwise it is shown and nothing is opened.
    if (!error.isEmpty()) {
        QMessageBox::critical(window, QStringLiteral("提示信息"), error);
        return;
    }
    QCoreApplication::processEvents();
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}
