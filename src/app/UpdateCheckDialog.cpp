#include "UpdateCheckDialog.h"

#include "AppInfo.h"
#include "UpdateCheck.h"

#include "data/AppSettings.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

UpdateCheckDialog::UpdateCheckDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UpdateCheckDialog"));
    setWindowTitle(QStringLiteral("检查程序更新"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    lblCurrent_ = new QLabel(this);
    lblNewest_ = new QLabel(this);
    lblDate_ = new QLabel(this);
    lblSuggest_ = new QLabel(this);
    lblSuggest_->setWordWrap(true);
    QFont bold = lblNewest_->font();
    bold.setBold(true);
    lblNewest_->setFont(bold);
    for (QLabel *l : {lblCurrent_, lblNewest_, lblDate_, lblSuggest_})
        layout->addWidget(l);
    layout->addWidget(new QLabel(QStringLiteral("更新内容："), this));
    lstLog_ = new QListWidget(this);
    lstLog_->setFixedHeight(120);
    layout->addWidget(lstLog_);

    // Underlined, blue and a hand while the mouse is over it.
    lblDownload_ = new QLabel(QStringLiteral("<a href=\"#\" style=\"color:#1d4f91;\">立即下载程序</a>"), this);
    lblDownload_->setCursor(Qt::PointingHandCursor);
    connect(lblDownload_, &QLabel::linkActivated, this, [this] {
        QDesktopServices::openUrl(QUrl(setupFile_.isEmpty() ? AppInfo::webSite() : setupFile_));
    });
    layout->addWidget(lblDownload_);

    chkUpdate_ = new QCheckBox(QStringLiteral("启动时检查是否新版本"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkUpdate_);
    buttons->addStretch();
    auto *site = new QPushButton(QStringLiteral("访问网站"), this);
    auto *close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    buttons->addWidget(site);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(site, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(AppInfo::webSite())); });
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(380);
}

void UpdateCheckDialog::fill(const UpdateInfo &info)
{
    lblCurrent_->setText(QStringLiteral("当前版本：") + AppInfo::programVersion().shown());
    lblNewest_->setText(QStringLiteral("最新版本：") + info.version);
    lblDate_->setText(QStringLiteral("更新日期：") + info.updateDate);
    lblSuggest_->setText(info.suggest);
    setupFile_ = info.setupFile.trimmed().isEmpty() ? AppInfo::webSite() : info.setupFile.trimmed();
    lstLog_->clear();
    lstLog_->addItems(info.changeLog);
}

QString UpdateCheckDialog::currentVersionText() const
{
    return lblCurrent_->text();
}

QString UpdateCheckDialog::newestVersionText() const
{
    return lblNewest_->text();
}

QStringList UpdateCheckDialog::changeLog() const
{
    QStringList out;
    for (int i = 0; i < lstLog_->count(); ++i)
        out << lstLog_->item(i)->text();
    return out;
}

void UpdateCheckDialog::showEvent(QShowEvent *e)
{
    chkUpdate_->setChecked(AppParm::read(QStringLiteral("SysFace"), QStringLiteral("Update"), QStringLiteral("True"))
                           == u"True");
    QDialog::showEvent(e);
}

void UpdateCheckDialog::hideEvent(QHideEvent *e)
{
    AppParm::write(QStringLiteral("SysFace"), QStringLiteral("Update"),
                   chkUpdate_->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    QDialog::hideEvent(e);
}
