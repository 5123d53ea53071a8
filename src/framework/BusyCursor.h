#pragma once

#include <QCursor>
#include <QGuiApplication>

// The busy cursor for as long as the guard lives: work the window waits on
// shows that it is working rather than looking frozen. The wait cursor says
// that input waits too.
class BusyCursor {
public:
    explicit BusyCursor(Qt::CursorShape shape = Qt::BusyCursor) { QGuiApplication::setOverrideCursor(shape); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};
