#include "BackgroundTaskDialog.h"

#include "framework/BusyCursor.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <memory>

namespace {
// Progress as a bar of 0..1000, whatever the work counts in.
constexpr int kBarSteps = 1000;

int barValue(const TaskProgress &p)
{
    const qint64 max = p.maximum();
    return max > 0 ? int(qMin<qint64>(kBarSteps, p.value() * kBarSteps / max)) : 0;
}
} // namespace

bool RunInBackground(QWidget *parent, Database &db, const QString &label, const BackgroundTask::Work &work)
{
    BackgroundTask task(db, work);
    const BusyCursor busy(Qt::WaitCursor);

    QEventLoop loop;
    QObject::connect(&task, &BackgroundTask::finished, &loop, &QEventLoop::quit);
    task.start();

    // The first second: drawn, but no input reaches the windows.
    QTimer delay;
    delay.setSingleShot(true);
    QObject::connect(&delay, &QTimer::timeout, &loop, &QEventLoop::quit);
    delay.start(kProgressDelayMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!task.isFinished()) {
        QProgressDialog dialog(label, QStringLiteral("取消"), 0, kBarSteps, parent);
        dialog.setWindowTitle(parent ? parent->window()->windowTitle() : label);
        // Over every window: none can be closed under the running work.
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setMinimumDuration(0);
        dialog.setAutoClose(false);
        dialog.setAutoReset(false);
        auto cancel = [&] {
            dialog.setLabelText(QStringLiteral("正在取消……"));
            task.cancel();
        };
        QObject::connect(&dialog, &QProgressDialog::canceled, &task, cancel);
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &dialog, [&] {
            if (task.progress().cancelled())
                return;
            if (dialog.wasCanceled()) { // closed or cancelled another way
                cancel();
                return;
            }
            // Without a count the bar runs to and fro.
            if (task.progress().maximum() > 0) {
                dialog.setMaximum(kBarSteps);
                dialog.setValue(barValue(task.progress()));
            } else {
                dialog.setMaximum(0);
            }
            const QString text = task.progress().text();
            dialog.setLabelText(text.isEmpty() ? label : text);
        });
        tick.start(100);
        dialog.show();
        if (!task.isFinished())
            loop.exec();
    }
    return task.outcome();
}
