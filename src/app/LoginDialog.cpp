/*
 * Asks for user and password, connects the configured account set and starts the session.
 * BtnOKClick is the main path: connectAccountSet opens the DataModule from the stored settings,
 * CheckLogin tests the user, StartSession is given the shared session, and only then is the dialog
 * accepted. A failure at any of these steps leaves the dialog open for another try. refreshPanels
 * also writes the connection settings into CurrentSession(), so it has to follow a change of
 * account set.
 */
#include "LoginDialog.h"

#include "AccountSetDialogs.h"
#include "AppInfo.h"
#include "DataModule.h"
#include "NoticePopup.h"

#include "data/AppSettings.h"
#include "data/LoginService.h"
#include "data/Session.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

LoginDialog::LoginDialog(DataModule &dm, QWidget *parent) : QDialog(parent), dm_(dm)
{
    setObjectName(QStringLiteral("LoginDialog"));
    setWindowTitle(QStringLiteral("登录系统"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/app.png")));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *banner = new QLabel(this);
    banner->setText(QStringLiteral("<span style=\"font-size:17pt; font-weight:bold; color:white;\">%1</span>")
                        .arg(AppInfo::productName()));
    banner->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1d4f91, stop:1 #4a8fc8);"
                                         "padding: 18px 20px;"));
    layout->addWidget(banner);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(20, 14, 20, 6);
    auto *picture = picture_ = new QLabel(this);
    picture->setPixmap(QPixmap(QStringLiteral(":/icons/app.png")));
    picture->setAlignment(Qt::AlignTop);
    picture->setCursor(Qt::PointingHandCursor);
    picture->setToolTip(QStringLiteral("访问官方网站"));
    // A QLabel has no clicked signal, so eventFilter catches the mouse release; it recognises the
    // picture by picture_, set above.
    picture->installEventFilter(this);
    body->addWidget(picture);
    body->addSpacing(12);

    auto *form = new QFormLayout;
    // Kept as typed: earlier users are listed exactly as they logged in.
    const QString defaultUser = AppParm::read(QStringLiteral("LogParm"), QStringLiteral("DefaultUser"));
    if (defaultUser.trimmed().isEmpty())
        AppParm::write(QStringLiteral("LogParm"), QStringLiteral("DefaultUser"), QString());
    EdtUserNo = new QComboBox(this);
    EdtUserNo->setObjectName(QStringLiteral("EdtUserNo"));
    EdtUserNo->setEditable(true);
    // Pressing Enter on a typed name does not add it to the list, so a mistyped user leaves no
    // entry.
    EdtUserNo->setInsertPolicy(QComboBox::NoInsert);
    EdtUserNo->setDuplicatesEnabled(true);
    EdtUserNo->addItems(LoginUsersList());
    EdtUserNo->setEditText(defaultUser.trimmed());
    EdtUserNo->setMinimumWidth(200);
    EdtUserNo->setToolTip(QStringLiteral("用户名为“部门员工管理”中的员工编号，以前登录过的用户可以从列表中选择，默认用户为admin"));
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    edtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    edtPassword->setToolTip(QStringLiteral("密码区分大小写，admin的默认密码为空"));
    form->addRow(QStringLiteral("用户名："), EdtUserNo);
    form->addRow(QStringLiteral("密  码："), edtPassword);
    auto *site = new QLabel(QStringLiteral("<a href=\"site\">访问Kovrel官方网站</a>"), this);
    connect(site, &QLabel::linkActivated, this, [] { QDesktopServices::openUrl(QUrl(AppInfo::webSite())); });
    form->addRow(QString(), site);
    body->addLayout(form);
    layout->addLayout(body);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 4, 20, 10);
    btnSelect = new QPushButton(QStringLiteral("选择帐套"), this);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    // A focused auto-default button would take Enter for itself; with this off, Enter still
    // presses btnOK.
    btnSelect->setAutoDefault(false);
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnExit->setAutoDefault(false);
    buttons->addWidget(btnSelect);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    layout->addLayout(buttons);
    connect(btnSelect, &QPushButton::clicked, this, &LoginDialog::BtnSelectClick);
    connect(btnOK, &QPushButton::clicked, this, &LoginDialog::BtnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);

    auto *status = new QHBoxLayout;
    status->setContentsMargins(4, 2, 4, 2);
    for (int i = 0; i < 2; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        status->addWidget(panels_[i], i == 0 ? 2 : 3);
    }
    layout->addLayout(status);

    CurrentSession().AppName = AppParm::appName();
    refreshPanels();
    // The window follows the layout's size hint, so it can grow when a panel gets a longer text.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // With a default user filled in, only the password is left to type.
    if (!EdtUserNo->currentText().isEmpty())
        edtPassword->setFocus();
}

bool LoginDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == picture_ && event->type() == QEvent::MouseButtonRelease) {
        QDesktopServices::openUrl(QUrl(AppInfo::webSite()));
        // True marks the release as handled; all other events go to the base class.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QString LoginDialog::statusPanel(int index) const
{
    return index >= 0 && index < 2 ? panels_[index]->text() : QString();
}

void LoginDialog::refreshPanels()
{
    // Read afresh on each call, since the account set dialog may have changed the stored settings.
    // The session is filled first because the texts below take the server and set names from it.
    const ConnectionSettings c = ConnectionSettings::read();
    Session &s = CurrentSession();
    c.fillSession(s);
    // GreenMode shows this machine as the server whatever the database name; without GreenMode and
    // without a name, both panels keep their earlier text.
    if (s.GreenMode) {
        panels_[0]->setText(QStringLiteral(" 服务器IP地址：本机"));
    } else if (!c.dbName.trimmed().isEmpty()) {
        panels_[0]->setText(QStringLiteral(" 服务器IP地址：") + s.DbServer);
    }
    // Embedded sets have names too, so the panel names the one in use.
    if (!c.dbName.trimmed().isEmpty())
        panels_[1]->setText(QStringLiteral(" 当前帐套：") + s.AccountSetName + u'(' + s.DbName.toUpper() + u')');
}

void LoginDialog::BtnSelectClick()
{
    OpenAccountSetDialog(this, QString());
    refreshPanels();
    edtPassword->setFocus();
}

bool LoginDialog::connectAccountSet()
{
    // The old connection goes first, so a failed attempt leaves dm_ closed rather than on the
    // earlier set.
    dm_.close();
    const ConnectionSettings settings = ConnectionSettings::read();
    try {
        dm_.connect(settings);
        settings.fillSession(CurrentSession());
        return true;
    } catch (const DbError &e) {
        ShowNotice(ConnectionFailureNotice(e.message()), NoticeError);
        // Gives the notice a chance to be painted before the account set dialog comes up.
        QApplication::processEvents();
        OpenAccountSetDialog(this, QStringLiteral("3"));
        refreshPanels();
        edtPassword->setFocus();
        // Even if another set has just been chosen, the user has to confirm again, which reads the
        // settings anew.
        return false;
    }
}

bool LoginDialog::BtnOKClick()
{
    if (!connectAccountSet())
        return false;
    // The user number is trimmed but the password goes in as typed, so spaces in it count.
    const QString userNo = EdtUserNo->currentText().trimmed();
    try {
        switch (CheckLogin(dm_.db(), userNo, edtPassword->text())) {
        case LoginCheck::NotOperator:
            ShowNotice(QStringLiteral("您输入的用户不存在或者不是操作员，请重新输入！"), NoticeInfo);
            return false;
        case LoginCheck::WrongPassword:
            ShowNotice(QStringLiteral("您输入的用户名或密码错误，请重新输入!"), NoticeInfo);
            // The focus goes to the field to correct: the user box when it was left blank, else
            // the password.
            if (userNo.isEmpty())
                EdtUserNo->setFocus();
            else
                edtPassword->setFocus();
            return false;
        case LoginCheck::Ok:
            break;
        }
        StartSession(dm_.db(), userNo, LocalLogAddress(), CurrentSession());
    } catch (const DbError &e) {
        // Covers errors from both CheckLogin and StartSession. The connection stays open here; the
        // next attempt closes it before connecting.
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return false;
    }
    // Comes after the session has started, so a rejected user is not remembered.
    RememberLoginUser(userNo);
    accept();
    return true;
}
