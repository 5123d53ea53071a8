#pragma once

#include "framework/BackgroundTask.h"
#include "framework/ListColumn.h"
#include "print/PrintData.h"

#include <QWidget>

#include <memory>

class Database;
class PreparedReport;
class QAction;
class QLabel;
class QToolBar;
class ReportPageView;
class StatChart;

// Base of the statistics windows shown as a paged report: a filter panel,
// the report prepared from the group's default template in a preview pane
// with a chart beside it, and the report commands (pages, zoom, print,
// template maintenance, export, chart picture). The pane shows page 1 at
// once and counts the rest between events.
class ReportWindowBase : public QWidget {
    Q_OBJECT
public:
    ReportWindowBase(Database &db, QWidget *parent = nullptr);
    ~ReportWindowBase() override;

    Database &database() const { return db_; }
    QToolBar *toolBar() const { return toolBar_; }
    ReportPageView *preview() const { return preview_; }
    StatChart *chart() const { return chart_; }
    bool hasReport() const { return report_ != nullptr; }
    // Every page of the report (lays out those not yet laid out).
    int pageCount() const;
    // The filled report body (empty when none is shown).
    QString reportHtml() const;

    QAction *tbStat;
    QAction *tbFirst, *tbPrior, *tbNext, *tbLast;
    QAction *tbZoom;
    QAction *tbPrint;
    QAction *tbDesign;
    QAction *tbExport;
    QAction *tbPdf;
    QAction *tbChartPng;
    QAction *tbChartPrint;
    QAction *tbClose;

    // Runs the statistics and shows the report; false when nothing is shown.
    bool BtnStatClick();
    void BtnPrintClick();
    void BtnDesignClick();
    // Asks for the file unless one is given; empty text on success.
    QString BtnExportClick(const QString &file = QString());
    // "导出PDF": asks for the file unless one is given; false unless written.
    bool BtnPdfClick(const QString &file = QString());
    void zoomTo(const QString &choice);

protected:
    // The filter panel above the report.
    QWidget *panel() const { return panel_; }
    // Reads the filters and returns the work computing the rows, which runs
    // off the screen's thread on a connection of its own.
    virtual BackgroundTask::Work computation() = 0;
    // Back on the screen's thread: takes what the work computed (the chart);
    // false (after telling the user) when nothing is shown.
    virtual bool computed() = 0;
    virtual QString templateGroup() const = 0;
    virtual QString newTemplateName() const = 0;
    virtual PrintTable mainRows() const = 0;
    virtual PrintTable paramRows() const = 0;
    // The columns of the spreadsheet export.
    virtual QList<ListColumn> exportColumns() const = 0;
    void closeWindow();

private:
    void updatePageLabel();

    Database &db_;
    QToolBar *toolBar_;
    QWidget *panel_;
    ReportPageView *preview_;
    QLabel *lblPage_;
    std::shared_ptr<const PreparedReport> report_;
    StatChart *chart_;
    bool computing_ = false;
};
