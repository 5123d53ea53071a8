#pragma once

#include <QString>
#include <functional>

class QWidget;

// Transient notices of the framework's windows (kind 0 error, 2 warning,
// anything else information): the sliding notice, unless a sink is set
// (tests catch them there).
using NoticeSink = std::function<void(const QString &text, int kind)>;
void SetNoticeSink(NoticeSink sink);
void Notice(const QString &text, int kind = 1);
