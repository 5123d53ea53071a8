#pragma once

#include "framework/ui/Notice.h"

#include <QStringList>

// Keeps the notices shown, as "kind:text", while it lives.
class NoticeLog {
public:
    NoticeLog()
    {
        SetNoticeSink([this](const QString &text, int kind) { texts << QStringLiteral("%1:%2").arg(kind).arg(text); });
    }
    ~NoticeLog() { SetNoticeSink({}); }
    NoticeLog(const NoticeLog &) = delete;
    NoticeLog &operator=(const NoticeLog &) = delete;

    QStringList texts;
};
