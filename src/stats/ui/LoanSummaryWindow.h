#pragma once

#include "SummaryWindowBase.h"
#include "data/FormNames.h"
#include "stats/LoanSummary.h"

class QRadioButton;

// "个人借款汇总": loans of a period per department and borrower with
// department subtotals and the total; what is still owed at the end day, or
// what has been repaid so far.
class LoanSummaryWindow : public SummaryWindowBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::LoanSummary;
    QLatin1StringView formName() const override { return kFormName; }
    explicit LoanSummaryWindow(Database &db, QWidget *parent = nullptr);

    QRadioButton *rbDebt;
    QRadioButton *rbRepayment;
    const QList<LoanRow> &rows() const { return rows_; }

protected:
    SummaryWork summarise() override;
    QList<ListColumn> pageColumns() const override;
    QString newTemplateName() const override { return QStringLiteral("个人借款汇总打印"); }
    void summarised() override;

private:
    QList<LoanRow> rows_;
    QList<LoanRow> computedRows_; // written by the work only
};
