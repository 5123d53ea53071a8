#pragma once

#include "DialogBase.h"
#include "framework/QueryConditionBuilder.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;

// "高级查询": composes a condition on vouchers (alias ci). After OK,
// condition() holds the SQL with placeholders and the bound values.
class QueryConditionDialog : public DialogBase {
    Q_OBJECT
public:
    QueryConditionDialog(Database &db, QWidget *parent = nullptr, QDate today = QDate::currentDate());

    VoucherQueryInput input() const;
    SqlCondition condition() const { return condition_; }

    // Pickers owned by other parts of the program; each returns (id or
    // text, caption) and an empty id on cancel.
    std::function<QString(QWidget *)> pickSubject;
    std::function<std::pair<QString, QString>(QWidget *)> pickPartner;

    QRadioButton *rbMonth, *rbRange, *rbPeriod, *rbYear;
    QComboBox *cbYear, *cbMonth;
    QDateEdit *dtFrom, *dtTo;
    QComboBox *cbAccount, *cbWord, *cbSummary, *cbFlow, *cbPayType, *cbProject, *cbSubject;
    QLineEdit *edtChargeType, *edtHandler, *edtDept, *edtClient;

    void BtnQueryClick();
    void chooseHandler();
    void chooseDept();
    void chooseClient();
    void chooseChargeType();

protected:

private:
    void dateChoiceChanged();

    Database &db_;
    QDate today_;
    int periodEndDay_ = 0;
    QString handlerId_, deptId_, clientId_;
    SqlCondition condition_;
};
