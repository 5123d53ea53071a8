#pragma once

#include "SummaryWindowBase.h"
#include "data/FormNames.h"
#include "stats/ReceivableSummary.h"

class QCheckBox;
class QLabel;
class QPushButton;
class StatPickBox;

// The roll-forward windows of receivables ("应收款汇总表") and payables
// ("应付款汇总表"): opening, increase, settled, closing and the overdue part,
// per partner and per person, summary text or department.
class RollForwardWindowBase : public SummaryWindowBase {
    Q_OBJECT
public:
    RollForwardWindowBase(Database &db, const QString &ioType, QWidget *parent = nullptr);

    StatPickBox *edtSalesman = nullptr; // partner page of the receivables
    QCheckBox *chkHideEmpty;
    const QList<RollRow> &rows() const { return rows_; }

protected:
    SummaryWork summarise() override;
    void summarised() override;
    QList<ListColumn> pageColumns() const override;
    QString templateGroup() const override;
    QString newTemplateName() const override;
    void pageChanged() override;
    QString layoutKey() const override;
    RollPage rollPage() const;

private:
    QString ioType_;
    QList<RollPage> pages_;
    QLabel *lblSalesman_ = nullptr;
    QPushButton *btnSalesman_ = nullptr;
    QList<RollRow> rows_;
    QList<RollRow> computedRows_; // written by the work only
};

class ReceivableSummaryWindow : public RollForwardWindowBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::ReceivableSummary;
    QLatin1StringView formName() const override { return kFormName; }
    explicit ReceivableSummaryWindow(Database &db, QWidget *parent = nullptr);
};

class PayableSummaryWindow : public RollForwardWindowBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::PayableSummary;
    QLatin1StringView formName() const override { return kFormName; }
    explicit PayableSummaryWindow(Database &db, QWidget *parent = nullptr);
};
