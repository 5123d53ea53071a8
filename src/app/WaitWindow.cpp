/*
 * Shows one shared wait panel, created by the first ShowWait() and reused with a new text by later
 * calls until CloseWait() deletes it. The functions share a single guarded pointer, which tells
 * them whether a window exists.
 */
#include "WaitWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>

namespace {
QPointer<WaitWindow> &instance()
{
    // A QPointer turns null when the window is deleted, also through WA_DeleteOnClose, so the next
    // ShowWait() builds a new one.
    static QPointer<WaitWindow> w;
    return w;
}
} // namespace

WaitWindow::WaitWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WaitWindow"));
    setWindowTitle(QStringLiteral("等待窗体"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    panel_ = new QLabel(QStringLiteral("系统正在执行操作，请稍侯片刻......"), this);
    panel_->setAlignment(Qt::AlignCenter);
    panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel_->setLineWidth(2);
    panel_->setMargin(18);
    panel_->setStyleSheet(QStringLiteral("background: #fdfdf4; color: #1d3f8f;"));
    layout->addWidget(panel_);
    resize(420, 70);
}

void WaitWindow::setMessage(const QString &text)
{
    panel_->setText(text);
    adjustSize();
    // Short texts keep the 420 by 70 size; longer ones enlarge the panel.
    resize(std::max(width(), 420), std::max(height(), 70));
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

QString WaitWindow::message() const
{
    return panel_->text();
}

void ShowWait(const QString &text)
{
    try {
        if (!instance())
            instance() = new WaitWindow;
        instance()->setMessage(text);
        instance()->show();
        instance()->raise();
        // Lets the panel paint before the caller's work blocks the event loop, while clicks and
        // keys stay queued.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } catch (...) {
        delete instance().data();
    }
}

void CloseWait()
{
    delete instance().data();
}

WaitWindow *CurrentWaitWindow()
{
    return instance().data();
}
