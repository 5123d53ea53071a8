/*
 * Asks for a save path again and again until OutputFileRefusal has no objection or the user
 * cancels.
 */
#include "uiOutputFile.h"

#include "data/OutputPath.h"

#include <QFileDialog>
#include <QMessageBox>

QString AskOutputFile(QWidget *parent, const QString &caption, const QString &suggestedName, const QString &filter,
                      const QString &suffix)
{
    QString start = suggestedName;
    for (;;) {
        QString path = QFileDialog::getSaveFileName(parent, caption, start, filter);
        if (path.isEmpty())
            return {};
        // The suffix goes on before the check, so the final name is judged: with suffix ".xlsx",
        // "report" is checked as "report.xlsx".
        if (!suffix.isEmpty() && !path.endsWith(suffix, Qt::CaseInsensitive))
            path += suffix;
        const QString refusal = OutputFileRefusal(path);
        if (refusal.isEmpty())
            return path;
        QMessageBox::warning(parent, QStringLiteral("提示信息"), refusal + QStringLiteral("\n请选择其他文件名或位置。"));
        start = path;
    }
}
