#pragma once

#include "uFrm_StatSummary.h"

#include <functional>

class QLabel;
class TStatPickBox;

// "超期应收应付款": the open receivables and payables older than their
// partner's settlement term, by the one overdue rule the start-up reminder
// also uses. It summarises on opening.
class TFrm_Stat_Alarm : public TFrmStatSummary {
    Q_OBJECT
public:
    explicit TFrm_Stat_Alarm(Database &db, QWidget *parent = nullptr);

    // The item window in view mode, kind "1" receivable or "2" payable;
    // " 查看详情 " is hidden while it is unset.
    using ItemViewer = std::function<void(QWidget *parent, Database &db, const QString &itemId, const QString &kind)>;
    static ItemViewer openItem;

    QLabel *lblClient;
    TStatPickBox *edtClient;     // the receivable page's customer
    TStatPickBox *edtSupplier;   // the payable page's partner
    TStatPickBox *edtPerson;
    void BtnViewClick();

protected:
    PrintTable summarise() override;
    QList<ListColumn> pageColumns() const override;
    QString templateGroup() const override;
    QString newTemplateName() const override;
    void pageChanged() override;

private:
    bool receivablePage() const { return page() == 0; }
};
