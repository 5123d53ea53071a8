/*
 * Turns the page callbacks of a running job into label text and a bar, and answers each one with
 * whether to go on: false once "取消" was pressed.
 */
#include "PrintProgressDialog.h"

#include <QCoreApplication>
#include <QGuiApplication>

PrintProgressDialog::PrintProgressDialog(const QString &doing, QWidget *parent)
    : QProgressDialog(parent), doing_(doing)
{
    setWindowTitle(doing);
    setLabelText(QStringLiteral("正在计算页数……"));
    setCancelButtonText(QStringLiteral("取消"));
    setWindowModality(Qt::ApplicationModal);
    setMinimumDuration(500);
    // With these two on, the dialog would reset and hide itself when the value reached the
    // maximum.
    setAutoClose(false);
    setAutoReset(false);
    setRange(0, 0);
    setValue(0);
}

PrintProgressDialog::~PrintProgressDialog() = default;

PageProgress PrintProgressDialog::progress()
{
    // The callback holds a bare pointer to this dialog, so the dialog must outlive the job that
    // calls it.
    return [this](int done, int total) { return step(done, total); };
}

bool PrintProgressDialog::step(int done, int total)
{
    if (total > 0) {
        if (maximum() != total)
            setRange(0, total);
        setLabelText(QStringLiteral("正在%1第 %2 页，共 %3 页……").arg(doing_).arg(done).arg(total));
    } else if (done > 0) {
        setLabelText(QStringLiteral("正在%1第 %2 页……").arg(doing_).arg(done));
    }
    setValue(total > 0 ? done : 0);
    // The window (and "取消") answers a few times a second; more would cost
    // the printout its speed.
    if (!sinceEvents_.isValid() || sinceEvents_.elapsed() >= 40) {
        QCoreApplication::processEvents();
        sinceEvents_.start();
    }
    return !wasCanceled();
}
