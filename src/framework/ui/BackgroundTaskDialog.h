#pragma once

#include "framework/BackgroundTask.h"

#include <optional>

class QWidget;

// Runs a long work off the screen's thread (BackgroundTask): the busy cursor
// at once, and once it has run a second a progress dialog over the window
// with "取消". Meanwhile the windows keep being drawn while input waits (the
// dialog then holds it). Returns false when the user cancelled; rethrows the
// work's DbError. A work that writes does so in one Transaction, so a cancel
// leaves nothing half-written.
bool RunInBackground(QWidget *parent, Database &db, const QString &label, const BackgroundTask::Work &work);

// The same for a work with a result: nothing when cancelled.
template <class Result>
std::optional<Result> ComputeInBackground(QWidget *parent, Database &db, const QString &label,
                                          const std::function<Result(Database &, TaskProgress &)> &work)
{
    std::optional<Result> result;
    if (!RunInBackground(parent, db, label, [&](Database &own, TaskProgress &progress) { result = work(own, progress); }))
        return std::nullopt;
    return result;
}

// How long a work runs before its progress dialog shows, in milliseconds.
inline constexpr int kProgressDelayMs = 1000;
