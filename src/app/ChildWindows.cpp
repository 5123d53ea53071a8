/*
 * Keeps at most one tabbed window per key inside the main window's MDI area. open() either brings
 * the existing window forward or has the factory make one, wraps it in a frame and records the
 * frame under its key. The records are guarded pointers that turn null when a frame is destroyed,
 * so lookups must treat a null entry as not open.
 */
#include "ChildWindows.h"

#include "framework/ui/CommandKeys.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QStyle>

#include <exception>

namespace {
// The guarded pointer turns null when the main window's object is destroyed, so current() never
// returns a dangling one.
QPointer<ChildWindows> &currentWindows()
{
    static QPointer<ChildWindows> w;
    return w;
}
} // namespace

ChildWindows::ChildWindows(QMdiArea *area, QObject *parent) : QObject(parent), area_(area) {}

QWidget *ChildWindows::find(const QString &key) const
{
    const QPointer<QMdiSubWindow> sub = windows_.value(key);
    return sub ? sub->widget() : nullptr;
}

int ChildWindows::count() const
{
    // The size of the hash would be too high, as entries of windows the user has closed stay
    // behind as null.
    int n = 0;
    for (const auto &sub : windows_)
        if (sub)
            ++n;
    return n;
}

QWidget *ChildWindows::open(const QString &key, const Factory &factory, ChildKind kind)
{
    // A null entry left by a closed window fails this test; a new window is then made and replaces
    // it.
    if (QPointer<QMdiSubWindow> sub = windows_.value(key)) {
        if (sub->isMinimized())
            sub->showNormal();
        sub->showMaximized();
        area_->setActiveSubWindow(sub);
        return sub->widget();
    }
    QWidget *w = nullptr;
    QMdiSubWindow *sub = nullptr;
    try {
        w = factory();
        // A factory may decline by returning null; no message is shown then.
        if (!w)
            return nullptr;
        w->setAttribute(Qt::WA_DeleteOnClose);
        GiveCommandsTheirKeys(w);
        GiveCommandsTheirIcons(w);
        // From here on the frame owns the widget.
        sub = area_->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(iconFor(kind));
        sub->setObjectName(key);
        // A window that closes itself (its own "关闭" button) takes its frame along.
        QPointer<QMdiSubWindow> frame = sub;
        // The frame may itself be deleting the widget at this moment. The guarded pointer and the
        // deferred deletion keep it from being freed twice.
        connect(w, &QObject::destroyed, sub, [frame] {
            if (frame)
                frame->deleteLater();
        });
        windows_.insert(key, sub);
        sub->showMaximized();
        area_->setActiveSubWindow(sub);
        return w;
    } catch (const std::exception &e) {
        // A window that failed half-way is freed, never left half-made.
        windows_.remove(key);
        // Once the frame exists, deleting it frees the widget too, so only one of them may be
        // deleted. If the factory itself threw, w is still null and deleting it does nothing.
        if (sub)
            delete sub;
        else
            delete w;
        QMessageBox::critical(area_->window(), QStringLiteral("提示信息"), QString::fromStdString(e.what()));
        return nullptr;
    }
}

void ChildWindows::close(const QString &key)
{
    if (QPointer<QMdiSubWindow> sub = windows_.value(key))
        sub->close();
    windows_.remove(key);
}

void ChildWindows::closeAllExcept(const QString &keptKey)
{
    // keys() returns a copy, so close() can remove entries while this loop runs.
    for (const QString &key : windows_.keys())
        if (key != keptKey)
            close(key);
}

void ChildWindows::minimizeAll()
{
    for (const auto &sub : windows_)
        if (sub)
            sub->showMinimized();
}

QIcon ChildWindows::iconFor(ChildKind kind)
{
    switch (kind) {
    case ChildKind::Navigation: return QIcon(QStringLiteral(":/icons/nav.png"));
    case ChildKind::Journal: return QIcon(QStringLiteral(":/icons/journal.png"));
    case ChildKind::Report: return QIcon(QStringLiteral(":/icons/report.png"));
    case ChildKind::Tool: return QIcon(QStringLiteral(":/icons/tool.png"));
    // Leaves the switch to share the list icon with any value not named above.
    case ChildKind::List: break;
    }
    return QIcon(QStringLiteral(":/icons/list.png"));
}

ChildWindows *ChildWindows::current()
{
    return currentWindows().data();
}

void ChildWindows::setCurrent(ChildWindows *windows)
{
    currentWindows() = windows;
}

// Without a running main window the factory is not called and the result is null.
QWidget *OpenChildWindow(const QString &key, const ChildWindows::Factory &factory, ChildKind kind)
{
    ChildWindows *w = ChildWindows::current();
    return w ? w->open(key, factory, kind) : nullptr;
}
