#pragma once

#include <QString>
#include <functional>

class QWidget;

// Transient notices of the framework's windows: kind 0 error, 2 warning,
// anything else information. The application routes them to its sliding
// notice; until it does, a plain message box that closes itself is used.
using NoticeSink = std::function<void(const QString &text, int kind)>;
void SetNoticeSink(NoticeSink sink);
void Notice(const QString &text, int kind = 1);
