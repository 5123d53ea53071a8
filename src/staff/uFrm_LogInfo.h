#pragma once

#include "framework/uFrmQueryBase.h"

class QDateEdit;
class QLineEdit;
class QPushButton;

// "操作员登录日志": logins after the start and up to the end of the period,
// optionally of user numbers containing the typed text.
class TFrm_LogInfo : public TFrmQueryBase {
    Q_OBJECT
public:
    explicit TFrm_LogInfo(Database &db, QWidget *parent = nullptr);

    void BtnQueryClick();

    QDateEdit *dtpStart;
    QDateEdit *dtpEnd;
    QLineEdit *edtUserNo;
    QPushButton *btnQuery;
};
