#include "LoginLogWindow.h"

#include "staff/OperatorService.h"

#include "framework/ui/EnterKey.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

LoginLogWindow::LoginLogWindow(Database &db, QWidget *parent) : ListWindowBase(db, parent)
{
    setWindowTitle(QStringLiteral("操作员登录日志"));
    for (QAction *a : {tbAdd, tbEdit, tbDel, tbSave, tbView, tbQuery, tbPrint})
        a->setVisible(false);

    auto *panel = new QWidget(this);
    const QDate today = QDate::currentDate();
    dtpStart = new QDateEdit(today.addMonths(-1), panel);
    dtpEnd = new QDateEdit(today.addDays(1), panel);
    for (QDateEdit *d : {dtpStart, dtpEnd}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    edtUserNo = new QLineEdit(panel);
    KeepOwnEnter(edtUserNo);
    btnQuery = new QPushButton(QStringLiteral(" 查 询(&Q) "), panel);
    auto *h = new QHBoxLayout(panel);
    h->addWidget(new QLabel(QStringLiteral("登陆时间："), panel));
    h->addWidget(dtpStart);
    h->addWidget(new QLabel(QStringLiteral("至"), panel));
    h->addWidget(dtpEnd);
    h->addWidget(new QLabel(QStringLiteral("登陆用户名："), panel));
    h->addWidget(edtUserNo);
    h->addWidget(btnQuery);
    h->addStretch();
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, panel);
    connect(btnQuery, &QPushButton::clicked, this, &LoginLogWindow::BtnQueryClick);
    connect(edtUserNo, &QLineEdit::returnPressed, this, &LoginLogWindow::BtnQueryClick);

    const auto centred = Qt::AlignHCenter;
    setList({ListColumn::text(QStringLiteral("id"), QStringLiteral("登录编号"), 140, centred),
             ListColumn::text(QStringLiteral("log_userno"), QStringLiteral("登录用户名"), 90, centred),
             ListColumn::text(QStringLiteral("log_username"), QStringLiteral("操作员姓名"), 100),
             ListColumn::of(ColumnKind::DateTime, QStringLiteral("log_time"), QStringLiteral("登录时间"), 140, centred),
             ListColumn::of(ColumnKind::DateTime, QStringLiteral("logout_time"), QStringLiteral("退出时间"), 140, centred),
             ListColumn::text(QStringLiteral("log_ip"), QStringLiteral("登录IP地址"), 120)},
            OperatorService::LogQuery(dtpStart->date().startOfDay(), dtpEnd->date().startOfDay(), QString()),
            kFormName);
}

void LoginLogWindow::BtnQueryClick()
{
    try {
        model()->setQuery(OperatorService::LogQuery(dtpStart->date().startOfDay(), dtpEnd->date().startOfDay(),
                                                    edtUserNo->text()));
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
}
