/*
 * Passes each notice to the installed sink, or shows a self-closing message box when none is set.
 */
#include "uiNotice.h"

#include <QMessageBox>
#include <QTimer>

namespace {
NoticeSink &sink()
{
    // Made on first use, so a sink can be set even during static initialization.
    static NoticeSink s;
    return s;
}
} // namespace

void SetNoticeSink(NoticeSink s)
{
    sink() = std::move(s);
}

void Notice(const QString &text, int kind)
{
    if (sink()) {
        sink()(text, kind);
        return;
    }
    auto *box = new QMessageBox(kind == 0 ? QMessageBox::Critical : kind == 2 ? QMessageBox::Warning : QMessageBox::Information,
                                kind == 0 ? QStringLiteral("系统错误信息") : kind == 2 ? QStringLiteral("系统警告信息") : QStringLiteral("系统提示信息"),
                                text);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    // With box as context, the timer is dropped if the user closes the box first.
    QTimer::singleShot(3000, box, &QWidget::close);
}
