#include "OutputFile.h"

#include "data/OutputPath.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QMessageBox>

namespace {
// Always a file name in a folder of the user's: a title may be empty (".pdf"
// would land as a hidden file in the current folder, "/" once) or hold
// characters no file name may.
QString proposedPath(const QString &suggested, const QString &suffix)
{
    QString name = QFileInfo(suggested).fileName();
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    name.replace(forbidden, QStringLiteral("_"));
    if (QFileInfo(name).completeBaseName().trimmed().isEmpty() || name.startsWith(u'.')) {
        const QString ext = suffix.isEmpty() ? QFileInfo(name).suffix() : suffix.mid(1);
        name = QStringLiteral("导出") + (ext.isEmpty() ? QString() : u'.' + ext);
    }
    const QString folder = QFileInfo(suggested).isAbsolute()
        ? QFileInfo(suggested).absolutePath()
        : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(folder.isEmpty() ? QDir::homePath() : folder).filePath(name);
}
} // namespace

QString ProposedOutputPath(const QString &suggestedName, const QString &suffix)
{
    return proposedPath(suggestedName, suffix);
}

QString AskOutputFile(QWidget *parent, const QString &caption, const QString &suggestedName, const QString &filter,
                      const QString &suffix)
{
    QString start = proposedPath(suggestedName, suffix);
    for (;;) {
        QString path = QFileDialog::getSaveFileName(parent, caption, start, filter);
        if (path.isEmpty())
            return {};
        if (!suffix.isEmpty() && !path.endsWith(suffix, Qt::CaseInsensitive))
            path += suffix;
        const QString refusal = OutputFileRefusal(path);
        if (refusal.isEmpty())
            return path;
        QMessageBox::warning(parent, QStringLiteral("提示信息"), refusal + QStringLiteral("\n请选择其他文件名或位置。"));
        start = path;
    }
}
