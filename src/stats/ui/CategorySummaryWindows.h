#pragma once

#include "SummaryWindowBase.h"
#include "data/FormNames.h"
#include "stats/CategorySummary.h"

#include <functional>

class QButtonGroup;
class QComboBox;
class QRadioButton;
class StatPickBox;

// The category summaries: the journal lines of a period totalled by one
// category each. None summarises on opening.

// "按摘要汇总统计": by summary text and account.
class SummaryByTextWindow : public SummaryWindowBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::SummaryByText;
    QLatin1StringView formName() const override { return kFormName; }
    explicit SummaryByTextWindow(Database &db, QWidget *parent = nullptr);
    QRadioButton *rbAll, *rbCash, *rbBank, *rbOne;
    QComboBox *cbBank;
    QComboBox *cbWord;

protected:
    SummaryWork summarise() override;
    QList<ListColumn> pageColumns() const override;
    QString newTemplateName() const override { return QStringLiteral("按摘要汇总应收款打印"); }
};

// "按收支科目汇总": the subjects of the three subject dictionaries with their
// section totals; a row drills down into "查看收支明细".
class SummaryBySubjectWindow : public SummaryWindowBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::SummaryBySubject;
    QLatin1StringView formName() const override { return kFormName; }
    explicit SummaryBySubjectWindow(Database &db, QWidget *parent = nullptr);
    QComboBox *cbWord;
    QAction *tbDetail;

    // Opens the detail modally (tests replace it): dates and subject.
    std::function<void(QDate from, QDate to, const QString &subject)> openDetail;
    void BtnDetailClick();

protected:
    SummaryWork summarise() override;
    QList<ListColumn> pageColumns() const override;
    QString newTemplateName() const override { return QStringLiteral("按收支科目汇总表打印"); }
};

// "按往来单位汇总": by partner; lines without a partner form one row.
class SummaryByPartnerWindow : public SummaryWindowBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::SummaryByPartner;
    QLatin1StringView formName() const override { return kFormName; }
    explicit SummaryByPartnerWindow(Database &db, QWidget *parent = nullptr);
    QComboBox *cbType;
    StatPickBox *edtHandler;
    QComboBox *cbWord;
    QComboBox *cbBank;

protected:
    SummaryWork summarise() override;
    QList<ListColumn> pageColumns() const override;
    QString newTemplateName() const override { return QStringLiteral("按往来单位汇总应收款打印"); }
};

// The summaries filtered by counterpart and handler only.
class PartnerFilteredSummaryWindow : public SummaryWindowBase {
    Q_OBJECT
public:
    using Summary = PrintTable (*)(Database &, const CategoryFilter &);
    StatPickBox *edtClient;
    StatPickBox *edtHandler;

protected:
    PartnerFilteredSummaryWindow(Database &db, const QString &title, Summary summary, QWidget *parent);
    SummaryWork summarise() override;

private:
    Summary summary_;
};

// "按辅助科目汇总" (auxiliary subject) and "按核算项目汇总" (accounting item).
class SummaryByAuxSubjectWindow : public PartnerFilteredSummaryWindow {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::SummaryByAuxSubject;
    QLatin1StringView formName() const override { return kFormName; }
    explicit SummaryByAuxSubjectWindow(Database &db, QWidget *parent = nullptr);

protected:
    QList<ListColumn> pageColumns() const override;
    QString newTemplateName() const override { return QStringLiteral("按辅助科目应收款打印"); }
};

class SummaryByItemWindow : public PartnerFilteredSummaryWindow {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::SummaryByItem;
    QLatin1StringView formName() const override { return kFormName; }
    explicit SummaryByItemWindow(Database &db, QWidget *parent = nullptr);

protected:
    QList<ListColumn> pageColumns() const override;
    QString newTemplateName() const override { return QStringLiteral("按辅助科目应收款打印"); }
};
