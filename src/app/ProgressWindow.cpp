#include "ProgressWindow.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

ProgressWindow::ProgressWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ProgressWindow"));
    setWindowTitle(QStringLiteral("进度条窗口"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QStringLiteral("ProgressWindow { border: 1px solid #777; background: #f6f8fb; }"));
    resize(408, 58);
    Label2 = new QLabel(QStringLiteral("请稍候，系统正在处理数据..."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(12, 6);
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->move(5, 6);
    lblMessage->hide();
    bar_ = new QProgressBar(this);
    bar_->setGeometry(12, 28, width() - 37, 18);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void ProgressWindow::setMaximum(int max)
{
    bar_->setMaximum(max);
}

void ProgressWindow::setPosition(int pos)
{
    bar_->setValue(pos);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressWindow::stepBy(int n)
{
    if (!active_)
        return;
    setPosition(bar_->value() + n);
}

void ProgressWindow::setMessage(const QString &text)
{
    if (!active_ || text.isEmpty())
        return;
    // The message takes the place of the fixed text.
    Label2->hide();
    lblMessage->setText(text);
    lblMessage->adjustSize();
    lblMessage->show();
    resize(std::max(lblMessage->width() + 10, 287), height());
    if (QScreen *s = screen())
        move(s->availableGeometry().left() + (s->availableGeometry().width() - width()) / 2, y());
    bar_->resize(width() - 37, bar_->height());
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int ProgressWindow::position() const
{
    return bar_->value();
}

int ProgressWindow::maximum() const
{
    return bar_->maximum();
}

QString ProgressWindow::message() const
{
    return lblMessage->text();
}
