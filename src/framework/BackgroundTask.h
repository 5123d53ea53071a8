#pragma once

#include "data/Database.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class QThread;

// Thrown inside a background work when the user called it off; the work's
// transaction guards roll back on the way out.
struct TaskCancelled {};

// How far a background work has come, and whether it was called off. The
// work writes, the screen reads; both from their own thread.
class TaskProgress {
public:
    void setMaximum(qint64 maximum) { maximum_ = maximum; }
    void setValue(qint64 value) { value_ = value; }
    void step(qint64 n = 1) { value_ += n; }
    void setText(const QString &text);

    qint64 maximum() const { return maximum_; }
    qint64 value() const { return value_; }
    QString text() const;

    bool cancelled() const { return cancelled_; }
    // Throws TaskCancelled once called off: call it between steps.
    void check() const
    {
        if (cancelled_)
            throw TaskCancelled{};
    }

private:
    friend class BackgroundTask;
    std::atomic<qint64> maximum_{0};
    std::atomic<qint64> value_{0};
    std::atomic<bool> cancelled_{false};
    mutable std::mutex textLock_;
    QString text_;
};

// Runs a work on a thread of its own, on a connection of its own to the set
// the given connection is open on (SQLite in WAL lets it read beside the
// screen's connection; a server takes any number). Whatever the work
// returns it keeps in its own captures; the screen reads them after
// finished(). Cancelling also interrupts a running SQLite statement.
class BackgroundTask : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void(Database &, TaskProgress &)>;

    BackgroundTask(Database &db, Work work, QObject *parent = nullptr);
    // Cancels a running work and waits for its thread.
    ~BackgroundTask() override;

    void start();
    void cancel();
    bool isRunning() const;
    bool isFinished() const { return finished_; }
    TaskProgress &progress() { return progress_; }

    // After finished(): true when the work ran to its end, false when it was
    // cancelled; rethrows what the work threw (a DbError, say).
    bool outcome() const;

signals:
    void finished();

private:
    void run();

    Database &db_;
    Work work_;
    TaskProgress progress_;
    QThread *thread_ = nullptr;
    std::atomic<bool> finished_{false};
    bool cancelledOut_ = false;
    std::exception_ptr error_;
    std::mutex interruptLock_;
    std::function<void()> interrupt_; // while the worker's connection is open
};
