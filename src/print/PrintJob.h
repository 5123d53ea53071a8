#pragma once

#include "PrintData.h"
#include "ReportEngine.h"
#include "TemplateStore.h"

#include <memory>

class Database;

// What a print request comes to before anything reaches paper: the chosen
// template filled with the data, or the reason nothing can be printed.
struct PrintJob {
    enum class Status { Ready, NoTemplate, EmptyTemplate, Faulty };
    Status status = Status::NoTemplate;
    TemplateRow row;
    std::unique_ptr<PreparedReport> report;
    TemplateError error;
    QString message() const; // the notice for anything but Ready
};

// The group's default template (or the first read) filled with the data;
// the company record and the title are added here.
PrintJob PrepareByTemplate(Database &db, const QString &group, PrintSources sources);
// The same for a given template (the manager's "打印预览").
PrintJob PrepareTemplate(Database &db, const TemplateRow &row, PrintSources sources);

// A first template for a group whose template is still empty: the main rows
// as a table of every field, with page numbers, so a user starts from
// something that prints and changes it.
ReportTemplate StarterTemplate(const PrintSources &sources);
