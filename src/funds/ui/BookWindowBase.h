#pragma once

#include "funds/BookService.h"
#include "print/PrintJob.h"

#include <QWidget>

#include <functional>
#include <memory>

class Database;
class QActionGroup;
class QLabel;
class QTimer;
class ReportPageView;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

// The account book window: the account tree on the left and, on the right,
// the book laid out by the print templates in a preview — the cover for the
// whole book, or the pages of one account for a year, a month or all its
// vouchers — with page, zoom, print, template, export and search commands.
class BookWindowBase : public QWidget {
    Q_OBJECT
public:
    BookWindowBase(Database &db, bool bank, QWidget *parent = nullptr);
    ~BookWindowBase() override;

    const BookKind &kind() const { return kind_; }

    // Selects the account's node (or its year or month node) and shows it.
    void showAccount(const QString &accountId, const std::optional<PeriodRange> &range = std::nullopt);
    // Prepares the book of the selected node into the preview.
    void showBook();

    // The book shown, null when none could be prepared.
    const PreparedReport *report() const { return report_.get(); }
    const BookSelection &selection() const { return selection_; }
    const PrintTable &lines() const { return lines_; }
    const PrintTable &params() const { return params_; }
    int currentPage() const;
    // Every page of the book (pages it to the end); the view counts them
    // in the background.
    int pageCount() const;

    // The commands.
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void BtnPrintClick();
    void BtnTemplatesClick();
    // Asks for the file unless one is given.
    void BtnExportClick(const QString &file = QString());
    // The book as a PDF file; asks for the file unless one is given.
    void BtnPdfClick(const QString &file = QString());
    // "查找内容": the next line holding the text, from the line after the
    // last one found; shows its page and returns it (0 when none).
    int findText(const QString &text);
    void BtnFindClick();
    void toggleNavigation();

    // Prints the prepared book (tests replace it).
    std::function<bool(const PreparedReport &report, QWidget *parent)> printReport;

    QToolBar *toolBar;
    QAction *tbFirst, *tbPrior, *tbNext, *tbLast, *tbZoom, *tbPrint, *tbTemplates, *tbExport, *tbPdf, *tbFind, *tbNavigation, *tbClose;
    QAction *actZoom200, *actZoom150, *actZoom100, *actZoom75, *actZoom50, *actFitWidth, *actFullPage, *actTwoPages;
    QWidget *pnlNavigation;
    QTreeWidget *tvAccount;
    ReportPageView *preview;

private:
    void zoomTo(QAction *choice);
    void clearBook();
    void updatePageLabel();

    Database &db_;
    BookKind kind_;
    BookSelection selection_;
    PrintTable lines_;
    PrintTable params_;
    int rowsPerPage_ = 0;
    int lastFound_ = -1;
    QString lastSearch_;
    std::shared_ptr<PreparedReport> report_;
    QActionGroup *zoomGroup_;
    QTimer *bookTimer_;
    QLabel *lblPage_;
};
