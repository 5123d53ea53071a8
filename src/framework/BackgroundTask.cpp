/*
 * Runs one piece of work on its own thread and connection and hands the result back to the owner's
 * thread. start() launches run(), which stores either an error or a cancellation for outcome() to
 * report. cancel() works through a shared flag and, on SQLite, an interrupt guarded by
 * interruptLock_.
 */
#include "BackgroundTask.h"

#include "data/SqliteStatement.h"

#include <QAtomicInt>
#include <QThread>

void TaskProgress::setText(const QString &text)
{
    std::lock_guard<std::mutex> lock(textLock_);
    text_ = text;
}

QString TaskProgress::text() const
{
    std::lock_guard<std::mutex> lock(textLock_);
    return text_;
}

BackgroundTask::BackgroundTask(Database &db, Work work, QObject *parent)
    : QObject(parent), db_(db), work_(std::move(work))
{
}

BackgroundTask::~BackgroundTask()
{
    // The thread uses this object's members, so they must outlive it.
    if (thread_) {
        cancel();
        thread_->wait();
        delete thread_;
    }
}

void BackgroundTask::start()
{
    // thread_ is never cleared, so a task runs once.
    if (thread_)
        return;
    thread_ = QThread::create([this] { run(); });
    // Queued to this object's thread: finished() comes where it is read.
    connect(thread_, &QThread::finished, this, [this] {
        finished_ = true;
        emit finished();
    });
    thread_->start();
}

void BackgroundTask::cancel()
{
    // Set before the interrupt, so that run() takes the resulting DbError for a cancel.
    progress_.cancelled_ = true;
    std::lock_guard<std::mutex> lock(interruptLock_);
    if (interrupt_)
        interrupt_();
}

bool BackgroundTask::isRunning() const
{
    return thread_ && !finished_;
}

bool BackgroundTask::outcome() const
{
    // Neither field is atomic; read them only after finished().
    if (error_)
        std::rethrow_exception(error_);
    return !cancelledOut_;
}

void BackgroundTask::run()
{
    static QAtomicInt serial;
    const QString name = QStringLiteral("task_%1").arg(serial.fetchAndAddRelaxed(1));
    try {
        std::unique_ptr<Database> own = db_.openAnother(name);
        {
            std::lock_guard<std::mutex> lock(interruptLock_);
            interrupt_ = SqliteInterrupter(*own);
        }
        try {
            // Catches a cancel that came before the interrupter was in place.
            progress_.check();
            work_(*own, progress_);
        } catch (...) {
            // Cleared under the lock before own closes its connection, so cancel() cannot
            // interrupt a closed one.
            std::lock_guard<std::mutex> lock(interruptLock_);
            interrupt_ = nullptr;
            throw;
        }
        std::lock_guard<std::mutex> lock(interruptLock_);
        interrupt_ = nullptr;
    } catch (const TaskCancelled &) {
        cancelledOut_ = true;
    } catch (const DbError &) {
        // A statement stopped by the cancel fails as interrupted: a cancel.
        if (progress_.cancelled())
            cancelledOut_ = true;
        else
            error_ = std::current_exception();
    } catch (...) {
        error_ = std::current_exception();
    }
}
