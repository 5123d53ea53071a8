/*
 * Registers one handler that turns a list window's print request into printing, preview or
 * template management by its action.
 */
#include "ListPrinting.h"

#include "TemplateManagerDialog.h"
#include "framework/ui/ListPrint.h"

void InstallListPrinting()
{
    SetListPrintHandler([](QWidget *parent, Database &db, const ListPrintRequest &r) {
        // A request without a model goes on with an empty table.
        const PrintTable rows = r.model ? PrintTable::fromList(*r.model) : PrintTable();
        switch (r.action) {
        case ListPrintAction::Print:
            PrintByTemplate(db, r.group, rows, QStringLiteral("1"), PrintTable(), parent);
            break;
        case ListPrintAction::Preview:
            PrintByTemplate(db, r.group, rows, QStringLiteral("2"), PrintTable(), parent);
            break;
        case ListPrintAction::Design:
            // The list's rows come after the empty table here, but before it in the two printing
            // calls.
            ManageTemplates(db, r.group, r.newTemplateName, PrintTable(), rows, parent);
            break;
        }
    });
}
