/*
 * Takes print data and a stored template to a filled report, or to a status saying why there is
 * none. PrepareByTemplate picks the template and passes it to PrepareTemplate, which checks for
 * content, parses, completes the sources and fills them in, stopping at the first failure. Parsing
 * and filling report through the same error field, which message() puts into words.
 * StarterTemplate is separate: it writes template text from the main fields alone.
 */
#include "PrintJob.h"

#include "data/Database.h"

QString PrintJob::message() const
{
    switch (status) {
    case Status::Ready:
        return {};
    case Status::NoTemplate:
        return QStringLiteral("没有设置报表模板，请设置报表后再执行打印操作！");
    case Status::EmptyTemplate:
        return QStringLiteral("打印模板“%1”还没有设计内容，请先设计模板！").arg(row.reportName);
    case Status::Faulty:
        // Both arguments go in through one call, so a "%2" inside the report name is not itself
        // replaced.
        return QStringLiteral("打印模板“%1”有错误，无法打印：%2").arg(row.reportName, error.text());
    }
    return {};
}

PrintJob PrepareTemplate(Database &db, const TemplateRow &row, PrintSources sources)
{
    PrintJob job;
    job.row = row;
    // Content of blanks alone counts as empty and never reaches the parser.
    if (row.content.trimmed().isEmpty()) {
        job.status = PrintJob::Status::EmptyTemplate;
        return job;
    }
    const auto tmpl = ReportTemplate::parse(row.content, &job.error);
    if (!tmpl) {
        job.status = PrintJob::Status::Faulty;
        return job;
    }
    // The database is asked just when the caller brought no company fields.
    if (sources.company.fields.isEmpty())
        sources.company = CompanyRecord(db);
    // Set before filling, because prepare copies the title into the template's data.
    sources.title = row.reportName;
    job.report = PreparedReport::prepare(*tmpl, sources, &job.error);
    // A null report is the sign of failure; the error then says what went wrong.
    job.status = job.report ? PrintJob::Status::Ready : PrintJob::Status::Faulty;
    return job;
}

PrintJob PrepareByTemplate(Database &db, const QString &group, PrintSources sources)
{
    const auto row = TemplateStore::Choose(TemplateStore::Read(db, group));
    if (!row)
        return {};
    return PrepareTemplate(db, *row, std::move(sources));
}

ReportTemplate StarterTemplate(const PrintSources &sources)
{
    ReportTemplate t;
    t.header = QStringLiteral("<p align=\"center\" style=\"font-size:16pt; font-weight:bold\">{{title}}</p>\n"
                              "<p style=\"font-size:9pt\">{{RMDataParam.licence_name}}</p>");
    t.footer = QStringLiteral("<p align=\"center\" style=\"font-size:8pt\">第 {{page}} 页 共 {{pageCount}} 页　　打印日期：{{printDate}}</p>");
    const PrintTable &main = sources.main;
    // Three strings grow side by side, one cell per field, so headings, values and totals stay in
    // line. A Text field name and a Money field amount give the cells {{name}} and {{amount_fmt}},
    // and the totals an empty cell and {{sum.amount_fmt}}.
    QString head, cells, sums;
    bool anyMoney = false;
    for (const PrintField &f : main.fields) {
        // Escaped where the name is shown as text; inside a tag it stays raw, to match the key in
        // the data.
        head += QStringLiteral("<th>%1</th>").arg(f.name.toHtmlEscaped());
        const bool money = f.kind == PrintFieldKind::Money;
        anyMoney = anyMoney || money;
        cells += money ? QStringLiteral("<td align=\"right\">{{%1_fmt}}</td>").arg(f.name)
                       : QStringLiteral("<td>{{%1}}</td>").arg(f.name);
        sums += money ? QStringLiteral("<td align=\"right\">{{sum.%1_fmt}}</td>").arg(f.name) : QStringLiteral("<td></td>");
    }
    QString body;
    // A single record is laid out downwards, one line per field with its name on the left.
    if (main.single) {
        body = QStringLiteral("{{#RMDBDataSet1}}\n<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"4\" "
                              "style=\"border-collapse:collapse\">\n");
        for (const PrintField &f : main.fields)
            body += QStringLiteral("<tr><td width=\"30%\">%1</td><td>{{%2%3}}</td></tr>\n")
                        .arg(f.name.toHtmlEscaped(), f.name,
                             f.kind == PrintFieldKind::Money ? QStringLiteral("_fmt") : QString());
        body += QStringLiteral("</table>\n{{/RMDBDataSet1}}");
    } else {
        // The head stands outside the section, so just the data row repeats. The number column is
        // added here rather than in the loop, which is why the totals line below starts with a
        // cell of its own.
        body = QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                              "style=\"border-collapse:collapse; font-size:9pt\">\n<thead>\n<tr><th>序号</th>")
               + head + QStringLiteral("</tr>\n</thead>\n{{#RMDBDataSet1}}\n<tr><td align=\"center\">{{RecNO}}</td>") + cells
               + QStringLiteral("</tr>\n{{/RMDBDataSet1}}\n");
        if (anyMoney)
            body += QStringLiteral("<tr><td>合计</td>") + sums + QStringLiteral("</tr>\n");
        body += QStringLiteral("</table>");
        // Counts the data's fields without the number column: six keep the default orientation,
        // seven turn the page.
        if (main.fields.size() > 6)
            t.orientation = QPageLayout::Landscape;
    }
    t.body = body;
    return t;
}
