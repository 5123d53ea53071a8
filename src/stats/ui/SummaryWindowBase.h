#pragma once

#include "framework/ui/ListWindowBase.h"
#include "stats/StatSheet.h"

#include <functional>
#include <memory>

class QDateEdit;
class QHBoxLayout;
class QTabBar;

// Base of the statistics windows with a summary grid: a period panel with
// the window's filters, "  汇总数据  " computing the rows in memory, the
// grid over them, and print, template maintenance and export of the rows.
// Windows with pages show a tab bar; changing the page drops the result.
class SummaryWindowBase : public ListWindowBase {
    Q_OBJECT
public:
    explicit SummaryWindowBase(Database &db, QWidget *parent = nullptr);

    QDateEdit *dtFrom;
    QDateEdit *dtTo;
    QTabBar *tabPages = nullptr;

    bool isSummarised() const { return summarised_; }
    // Runs the active page's summary; false when it failed.
    bool BtnSumClick();
    void BtnPrintClick(const QString &mode);
    void BtnDesignClick();

protected:
    // The filter row of the panel, after the dates; add widgets here.
    QHBoxLayout *filterRow() const { return filterRow_; }
    // Pages as tab titles; call once from the constructor.
    void setPages(const QStringList &titles);
    int page() const;

    // Reads the active page's filters and returns the work computing its
    // rows, which runs off the screen's thread on a connection of its own.
    using SummaryWork = std::function<PrintTable(Database &)>;
    virtual SummaryWork summarise() = 0;
    // The columns of the active page.
    virtual QList<ListColumn> pageColumns() const = 0;
    // The stored name its grid layouts and, unless it says otherwise, its
    // print templates are kept under.
    virtual QLatin1StringView formName() const = 0;
    virtual QString templateGroup() const { return formName(); }
    virtual QString newTemplateName() const = 0;
    // Grid layouts are kept per page.
    virtual QString layoutKey() const;
    // Called when the rows were replaced.
    virtual void summarised() {}
    virtual void pageChanged();
    void clearResult();
    PrintTable params() const;

private:
    std::unique_ptr<StatSheet> sheet_;
    QHBoxLayout *filterRow_;
    bool summarised_ = false;
    bool summarising_ = false;
};
