/*
 * Builds the whole window in its constructor, logo on the left and text rows on the right, and
 * leaves only the version label reachable afterwards. versionText reads that label back, so it
 * gives exactly what is on screen.
 */
#include "AboutDialog.h"

#include "AppInfo.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AboutDialog::AboutDialog(const QString &productName, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral("关于本系统"));
    auto *layout = new QHBoxLayout(this);
    auto *logo = new QLabel(this);
    logo->setPixmap(QPixmap(QStringLiteral(":/icons/app.png")));
    logo->setAlignment(Qt::AlignTop);
    layout->addWidget(logo);

    auto *text = new QVBoxLayout;
    text->addWidget(new QLabel(QStringLiteral("程序名称：") + productName, this));
    const AppInfo::Version v = AppInfo::programVersion();
    // An invalid version leaves the literal {程序版本} on the label in place of a number.
    lblVersion_ = new QLabel(v.valid ? QStringLiteral("程序版本：V") + v.shown() : QStringLiteral("程序版本：{程序版本}"), this);
    text->addWidget(lblVersion_);
    text->addSpacing(8);
    text->addWidget(new QLabel(QStringLiteral("让每一笔收支都清清楚楚。"), this));
    const QString site = AppInfo::webSite();
    // One arg call fills both %1 marks, the link target and the visible text; the escaping keeps
    // characters such as & or quotes from breaking the markup.
    auto *link = new QLabel(QStringLiteral("网站：<a href=\"%1\">%1</a>").arg(site.toHtmlEscaped()), this);
    link->setOpenExternalLinks(true);
    text->addWidget(link);
    text->addWidget(new QLabel(QStringLiteral("客服邮箱：support@kovrel.cn"), this));
    text->addStretch();
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    text->addWidget(buttons);
    layout->addLayout(text);
    // The window follows its layout's size hint, so a longer product name widens it and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString AboutDialog::versionText() const
{
    return lblVersion_->text();
}
