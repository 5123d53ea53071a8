#pragma once

#include <QString>
#include <functional>

class Database;
class ListModel;
class QWidget;

// A list window's print commands: the rows of its grid printed through the
// stored templates of its group (the window's class name).
enum class ListPrintAction { Print, Preview, Design };

struct ListPrintRequest {
    ListPrintAction action = ListPrintAction::Preview;
    QString group;           // template group, e.g. "FundAccountListWindow"
    QString designTitle;     // caption of the template maintenance dialog
    QString newTemplateName; // name a new template gets
    const ListModel *model = nullptr;
};

using ListPrintHandler = std::function<void(QWidget *parent, Database &db, const ListPrintRequest &request)>;

// The print-template service hangs itself here; until it does, the
// commands say that printing is not offered yet.
void SetListPrintHandler(ListPrintHandler handler);
void PrintList(QWidget *parent, Database &db, const ListPrintRequest &request);
