#pragma once

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPointer>

#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// What a child window is, for its tab's icon.
enum class ChildKind { Navigation, List, Journal, Report, Tool };

// The main window's child windows: one per key (the window class name), freed
// when closed. Opening a key that is open brings that window forward.
class ChildWindows : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<QWidget *()>;

    explicit ChildWindows(QMdiArea *area, QObject *parent = nullptr);

    // The window of that key, made by the factory when it is not open yet;
    // null when making it failed (the error was reported).
    QWidget *open(const QString &key, const Factory &factory, ChildKind kind = ChildKind::List);
    QWidget *find(const QString &key) const;
    bool isOpen(const QString &key) const { return find(key) != nullptr; }
    int count() const;

    void close(const QString &key);
    void closeAllExcept(const QString &keptKey);
    void minimizeAll();

    static QIcon iconFor(ChildKind kind);

    // The child windows of the running main window, for windows that open others.
    static ChildWindows *current();
    static void setCurrent(ChildWindows *windows);

private:
    QMdiArea *area_;
    QHash<QString, QPointer<QMdiSubWindow>> windows_;
};

// Opens or brings forward a child window of the running main window.
QWidget *OpenChildWindow(const QString &key, const ChildWindows::Factory &factory, ChildKind kind = ChildKind::List);
