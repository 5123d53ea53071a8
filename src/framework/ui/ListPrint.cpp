#include "ListPrint.h"

#include "Notice.h"

namespace {
ListPrintHandler &handler()
{
    static ListPrintHandler h;
    return h;
}
} // namespace

void SetListPrintHandler(ListPrintHandler h)
{
    handler() = std::move(h);
}

void PrintList(QWidget *parent, Database &db, const ListPrintRequest &request)
{
    if (handler()) {
        handler()(parent, db, request);
        return;
    }
    Notice(QStringLiteral("该功能暂未开放！"), 1);
}
