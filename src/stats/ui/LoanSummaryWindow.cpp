/*
 * Shows loans for a period as either outstanding debt or repayments, with subtotal and total rows
 * in colours of their own. The data takes two steps: summarise() copies the filters into a work
 * that fills computedRows_, and summarised() then moves those rows into rows_, which is what
 * rows() hands out. Changing the kind discards the shown result, so a result matches the kind
 * selected.
 */
#include "LoanSummaryWindow.h"

#include "framework/ui/Notice.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

LoanSummaryWindow::LoanSummaryWindow(Database &db, QWidget *parent) : SummaryWindowBase(db, parent)
{
    setWindowTitle(QStringLiteral("个人借款汇总"));
    QWidget *panel = dtFrom->parentWidget();
    rbDebt = new QRadioButton(QStringLiteral("欠款情况统计"), panel);
    rbRepayment = new QRadioButton(QStringLiteral("借款单还款统计"), panel);
    // Radio buttons under one parent exclude each other, so a change of either one toggles rbDebt,
    // and its signal alone covers both directions.
    rbDebt->setChecked(true);
    filterRow()->addWidget(rbDebt);
    filterRow()->addWidget(rbRepayment);
    filterRow()->addStretch(1);
    auto *note = new QLabel(QStringLiteral("说明：欠款情况统计时，假如统计截至8月31日的欠款，8月27日的借款虽在9月3日已还，同样算作欠款。"), this);
    note->setStyleSheet(QStringLiteral("color: #555; padding: 2px 8px;"));
    // The cast relies on the base class having installed a QVBoxLayout; index 2 puts the note
    // after that layout's first two items.
    static_cast<QVBoxLayout *>(layout())->insertWidget(2, note);
    // Switching the kind closes the result.
    connect(rbDebt, &QRadioButton::toggled, this, [this] { clearResult(); });
    // Subtotal and total rows stand out.
    model()->setRowStyler([](const ListModel &m, int row) -> std::optional<RowStyle> {
        // row_kind is compared as text; a row with neither value returns nullopt and keeps the
        // normal look.
        const QString kind = m.value(row, QStringLiteral("row_kind")).toString();
        if (kind == u"1")
            return RowStyle{QColor(Qt::darkBlue), QColor(0xf0, 0xf0, 0xf8)};
        if (kind == u"2")
            return RowStyle{QColor(Qt::darkRed), QColor(0xf8, 0xf0, 0xf0)};
        return std::nullopt;
    });
    clearResult();
}

SummaryWindowBase::SummaryWork LoanSummaryWindow::summarise()
{
    // The controls are read while the lambda is being built, so the work carries plain values and
    // touches no widget.
    return [this, page = rbDebt->isChecked() ? LoanPage::Debt : LoanPage::Repayment, from = dtFrom->date(),
            to = dtTo->date()](Database &db) {
        computedRows_ = LoanSummary(db, page, from, to);
        return LoanTable(computedRows_);
    };
}

void LoanSummaryWindow::summarised()
{
    // The exchange leaves computedRows_ empty, ready for the next run.
    rows_ = std::exchange(computedRows_, {});
    if (rows_.isEmpty())
        Notice(QStringLiteral("当前统计期间没有借款！"), 1);
}

QList<ListColumn> LoanSummaryWindow::pageColumns() const
{
    return {ListColumn::recNo(), ListColumn::text(QStringLiteral("busiuser_name"), QStringLiteral("借款人"), 100),
            ListColumn::text(QStringLiteral("dept_name"), QStringLiteral("部门"), 120),
            ListColumn::money(QStringLiteral("summoney1"), QStringLiteral("借款金额"), 120, false),
            ListColumn::money(QStringLiteral("summoney2"), QStringLiteral("已还金额"), 120, false),
            ListColumn::money(QStringLiteral("summoney3"), QStringLiteral("欠款"), 120, false)};
}
