#include "NavigationPage.h"


#include <QDesktopServices>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

NavigationPage::NavigationPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("系统功能导航窗"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new QTextBrowser(this);
    browser_->setOpenLinks(false);
    browser_->setFrameShape(QFrame::NoFrame);
    layout->addWidget(browser_);
    connect(browser_, &QTextBrowser::anchorClicked, this, &NavigationPage::followLink);
    browser_->setSource(QUrl(QStringLiteral("qrc:/nav/index.htm")));
}

void NavigationPage::followLink(const QUrl &url)
{
    const QString address = url.toString();
    const QString lower = address.toLower();
    if (lower.startsWith(u"showform://")) {
        const QString rest = address.mid(11);
        emit commandLink(rest.left(rest.indexOf(u'/')));
    } else if (lower.startsWith(u"http://") || lower.startsWith(u"https://")) {
        QDesktopServices::openUrl(url);
    } else {
        browser_->setSource(browser_->source().resolved(url));
    }
}
