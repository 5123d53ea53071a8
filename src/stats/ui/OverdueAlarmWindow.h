#pragma once

#include "SummaryWindowBase.h"
#include "data/FormNames.h"

#include <functional>

class QLabel;
class StatPickBox;

// "超期应收应付款": the open receivables and payables older than their
// partner's settlement term, by the one overdue rule the start-up reminder
// also uses. It summarises on opening.
class OverdueAlarmWindow : public SummaryWindowBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::OverdueAlarm;
    QLatin1StringView formName() const override { return kFormName; }
    explicit OverdueAlarmWindow(Database &db, QWidget *parent = nullptr);

    // The item window in view mode, kind "1" receivable or "2" payable;
    // " 查看详情 " is hidden while it is unset.
    using ItemViewer = std::function<void(QWidget *parent, Database &db, const QString &itemId, const QString &kind)>;
    static ItemViewer openItem;

    QLabel *lblClient;
    StatPickBox *edtClient;     // the receivable page's customer
    StatPickBox *edtSupplier;   // the payable page's partner
    StatPickBox *edtPerson;
    void BtnViewClick();

protected:
    SummaryWork summarise() override;
    QList<ListColumn> pageColumns() const override;
    QString templateGroup() const override;
    QString newTemplateName() const override;
    void pageChanged() override;

private:
    bool receivablePage() const { return page() == 0; }
};
