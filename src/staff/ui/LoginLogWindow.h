#pragma once

#include "data/FormNames.h"
#include "framework/ui/ListWindowBase.h"

class QDateEdit;
class QLineEdit;
class QPushButton;

// "操作员登录日志": logins after the start and up to the end of the period,
// optionally of user numbers containing the typed text.
class LoginLogWindow : public ListWindowBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::LoginLog;
    explicit LoginLogWindow(Database &db, QWidget *parent = nullptr);

    void BtnQueryClick();

    QDateEdit *dtpStart;
    QDateEdit *dtpEnd;
    QLineEdit *edtUserNo;
    QPushButton *btnQuery;
};
