#include "Notice.h"

#include "app/NoticePopup.h"

namespace {
NoticeSink &sink()
{
    static NoticeSink s;
    return s;
}
} // namespace

void SetNoticeSink(NoticeSink s)
{
    sink() = std::move(s);
}

void Notice(const QString &text, int kind)
{
    if (sink()) {
        sink()(text, kind);
        return;
    }
    ShowNotice(text, kind);
}
