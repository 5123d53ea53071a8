#pragma once

#include "PrintData.h"
#include "ReportTemplate.h"

#include <QList>

class ListModel;

// "打印表格": the grid as shown — its visible columns in their order, their
// titles, the cell texts and the footer — with the title and today's date in
// the page header. Built as a template so it prints through the one engine.
struct GridReport {
    ReportTemplate tmpl;
    PrintSources sources;
};
GridReport MakeGridReport(const ListModel &model, const QList<int> &columns, const QString &title);
