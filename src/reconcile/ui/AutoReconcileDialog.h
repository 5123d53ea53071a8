#pragma once

#include "framework/ui/DialogBase.h"

#include <QDate>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "自动对账设置": the matcher's conditions and date range for one account.
class AutoReconcileDialog : public DialogBase {
    Q_OBJECT
public:
    AutoReconcileDialog(const QString &accountName, QDate start, QDate end, QWidget *parent = nullptr);

    // The day count; text that is not a whole number counts as 30.
    int days() const;
    QDate startDate() const;
    QDate endDate() const;
    bool sameNumber() const;
    bool withinDays() const;

    QLabel *lblBank;
    QCheckBox *chkAmount;
    QCheckBox *chkNumber;
    QCheckBox *chkDays;
    QLineEdit *edtDays;
    QDateEdit *dtStart;
    QDateEdit *dtEnd;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    void BtnOKClick();

private:
    QString accountName_;
};
