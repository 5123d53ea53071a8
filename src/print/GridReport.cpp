/*
 * Turns a list model and a choice of columns into a print template and the data to fill it. One
 * pass over the columns builds the heading, the placeholder cells and the footer side by side; a
 * second copies the rows as displayed texts. Field names, cells and row values are matched by
 * position, so they must all follow the order of columns.
 */
#include "GridReport.h"

#include "framework/ListModel.h"

#include <algorithm>

GridReport MakeGridReport(const ListModel &model, const QList<int> &columns, const QString &title)
{
    GridReport r;
    r.sources.title = title;
    QString head, cells, foot;
    bool anyFooter = false;
    // Paper shares out its width as the grid does on screen.
    double totalWidth = 0;
    // A width below 1 counts as 1, here and in the share below, so the total cannot be zero when
    // dividing. Widths 100 and 300 print as 25.00% and 75.00%.
    for (int c : columns)
        totalWidth += std::max(1, model.column(c).width);
    for (int i = 0; i < columns.size(); ++i) {
        const int c = columns[i];
        // Named by position in the chosen list, not by model column: choosing columns 4 and 2
        // gives c0 and c1.
        const QString name = QStringLiteral("c%1").arg(i);
        r.sources.main.addField(name);
        const Qt::Alignment align = model.column(c).align;
        const QString alignAttr = align & Qt::AlignRight ? QStringLiteral(" align=\"right\"")
                                  : align & Qt::AlignHCenter ? QStringLiteral(" align=\"center\"")
                                                             : QString();
        head += QStringLiteral("<th width=\"%1%\">%2</th>")
                    .arg(QString::number(100.0 * std::max(1, model.column(c).width) / totalWidth, 'f', 2),
                         model.headerData(c, Qt::Horizontal).toString().toHtmlEscaped());
        cells += QStringLiteral("<td%1>{{%2}}</td>").arg(alignAttr, name);
        const QString f = model.footerText(c);
        // One non-empty footer text is enough to print the footer row; otherwise the row is left
        // out.
        anyFooter = anyFooter || !f.isEmpty();
        foot += QStringLiteral("<td%1>%2</td>").arg(alignAttr, f.toHtmlEscaped());
    }
    const int rows = model.rowCount();
    r.sources.main.rows.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        QVariantList values;
        for (int c : columns)
            values << model.displayText(row, c);
        r.sources.main.rows.append(values);
    }
    // Seven columns still print upright; the eighth turns the page.
    r.tmpl.orientation = columns.size() > 7 ? QPageLayout::Landscape : QPageLayout::Portrait;
    r.tmpl.marginsMm = QMarginsF(10, 12, 10, 12);
    r.tmpl.header = QStringLiteral("<table width=\"100%\"><tr><td width=\"70%\" style=\"font-size:14pt; font-weight:bold\">")
                    + title.toHtmlEscaped()
                    + QStringLiteral("</td><td align=\"right\" style=\"font-size:9pt\">打印日期：{{printDate}}</td></tr></table>");
    r.tmpl.body = QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                                 "style=\"border-collapse:collapse; font-size:9pt\">\n<thead><tr style=\"background-color:#e8e8e8\">")
                  + head + QStringLiteral("</tr></thead>\n{{#RMDBDataSet1}}<tr>") + cells
                  + QStringLiteral("</tr>\n{{/RMDBDataSet1}}\n")
                  + (anyFooter ? QStringLiteral("<tr style=\"font-weight:bold\">") + foot + QStringLiteral("</tr>\n") : QString())
                  + QStringLiteral("</table>");
    r.tmpl.footer = QStringLiteral("<p align=\"center\" style=\"font-size:8pt\">第 {{page}} 页 共 {{pageCount}} 页</p>");
    return r;
}
