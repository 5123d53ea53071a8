#pragma once

#include "CategorySummary.h"
#include "uFrm_StatSummary.h"

#include <functional>

class QButtonGroup;
class QComboBox;
class QRadioButton;
class TStatPickBox;

// The category summaries: the journal lines of a period totalled by one
// category each. None summarises on opening.

// "按摘要汇总统计": by summary text and account.
class TFrm_Stat_Charge1 : public TFrmStatSummary {
    Q_OBJECT
public:
    explicit TFrm_Stat_Charge1(Database &db, QWidget *parent = nullptr);
    QRadioButton *rbAll, *rbCash, *rbBank, *rbOne;
    QComboBox *cbBank;
    QComboBox *cbWord;

protected:
    PrintTable summarise() override;
    QList<ListColumn> pageColumns() const override;
    QString templateGroup() const override { return QStringLiteral("TFrm_Stat_Charge1"); }
    QString newTemplateName() const override { return QStringLiteral("按摘要汇总应收款打印"); }
};

// "按收支科目汇总": the subjects of the three subject dictionaries with their
// section totals; a row drills down into "查看收支明细".
class TFrm_Stat_Charge2 : public TFrmStatSummary {
    Q_OBJECT
public:
    explicit TFrm_Stat_Charge2(Database &db, QWidget *parent = nullptr);
    QComboBox *cbWord;
    QAction *tbDetail;

    // Opens the detail modally (tests replace it): dates and subject.
    std::function<void(QDate from, QDate to, const QString &subject)> openDetail;
    void BtnDetailClick();

protected:
    PrintTable summarise() override;
    QList<ListColumn> pageColumns() const override;
    QString templateGroup() const override { return QStringLiteral("TFrm_Stat_Charge2"); }
    QString newTemplateName() const override { return QStringLiteral("按收支科目汇总表打印"); }
};

// "按往来单位汇总": by partner; lines without a partner form one row.
class TFrm_Stat_Charge3 : public TFrmStatSummary {
    Q_OBJECT
public:
    explicit TFrm_Stat_Charge3(Database &db, QWidget *parent = nullptr);
    QComboBox *cbType;
    TStatPickBox *edtHandler;
    QComboBox *cbWord;
    QComboBox *cbBank;

protected:
    PrintTable summarise() override;
    QList<ListColumn> pageColumns() const override;
    QString templateGroup() const override { return QStringLiteral("TFrm_Stat_Charge3"); }
    QString newTemplateName() const override { return QStringLiteral("按往来单位汇总应收款打印"); }
};

// The summaries filtered by counterpart and handler only.
class TFrmStatByClient : public TFrmStatSummary {
    Q_OBJECT
public:
    using Summary = PrintTable (*)(Database &, const CategoryFilter &);
    TStatPickBox *edtClient;
    TStatPickBox *edtHandler;

protected:
    TFrmStatByClient(Database &db, const QString &title, Summary summary, QWidget *parent);
    PrintTable summarise() override;

private:
    Summary summary_;
};

// "按辅助科目汇总" (auxiliary subject) and "按核算项目汇总" (accounting item).
class TFrm_Stat_Charge4 : public TFrmStatByClient {
    Q_OBJECT
public:
    explicit TFrm_Stat_Charge4(Database &db, QWidget *parent = nullptr);

protected:
    QList<ListColumn> pageColumns() const override;
    QString templateGroup() const override { return QStringLiteral("TFrm_Stat_Charge4"); }
    QString newTemplateName() const override { return QStringLiteral("按辅助科目应收款打印"); }
};

class TFrm_Stat_Charge5 : public TFrmStatByClient {
    Q_OBJECT
public:
    explicit TFrm_Stat_Charge5(Database &db, QWidget *parent = nullptr);

protected:
    QList<ListColumn> pageColumns() const override;
    QString templateGroup() const override { return QStringLiteral("TFrm_Stat_Charge5"); }
    QString newTemplateName() const override { return QStringLiteral("按辅助科目应收款打印"); }
};
