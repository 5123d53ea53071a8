#pragma once

#include "ReceivableSummary.h"
#include "uFrm_StatSummary.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TStatPickBox;

// The roll-forward windows of receivables ("应收款汇总表") and payables
// ("应付款汇总表"): opening, increase, settled, closing and the overdue part,
// per partner and per person, summary text or department.
class TFrmStatRollForward : public TFrmStatSummary {
    Q_OBJECT
public:
    TFrmStatRollForward(Database &db, const QString &ioType, QWidget *parent = nullptr);

    TStatPickBox *edtSalesman = nullptr; // partner page of the receivables
    QCheckBox *chkHideEmpty;
    const QList<RollRow> &rows() const { return rows_; }

protected:
    PrintTable summarise() override;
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
};

class TFrm_Stat_Receive : public TFrmStatRollForward {
    Q_OBJECT
public:
    explicit TFrm_Stat_Receive(Database &db, QWidget *parent = nullptr);
};

class TFrm_Stat_Pay : public TFrmStatRollForward {
    Q_OBJECT
public:
    explicit TFrm_Stat_Pay(Database &db, QWidget *parent = nullptr);
};
