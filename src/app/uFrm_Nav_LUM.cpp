/*
 * Shows the navigation page and sorts the links clicked on it into three kinds. A click goes to
 * followLink, which emits commandLink, opens the system's browser or loads another page in place.
 */
#include "uFrm_Nav_LUM.h"

#include <QDesktopServices>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

TFrm_Nav_LUM::TFrm_Nav_LUM(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFrm_Nav_LUM"));
    setWindowTitle(QStringLiteral("系统功能导航窗"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new QTextBrowser(this);
    // Stops the browser from following a clicked link by itself, which would make it try to load
    // showform addresses as pages.
    browser_->setOpenLinks(false);
    browser_->setFrameShape(QFrame::NoFrame);
    layout->addWidget(browser_);
    connect(browser_, &QTextBrowser::anchorClicked, this, &TFrm_Nav_LUM::followLink);
    browser_->setSource(QUrl(QStringLiteral("qrc:/nav/index.htm")));
}

void TFrm_Nav_LUM::followLink(const QUrl &url)
{
    const QString address = url.toString();
    const QString lower = address.toLower();
    if (lower.startsWith(u"showform://")) {
        const QString rest = address.mid(11);
        emit commandLink(rest.left(rest.indexOf(u'/')));
    } else if (lower.startsWith(u"http://") || lower.startsWith(u"https://")) {
        QDesktopServices::openUrl(url);
    } else {
        // A relative link counts from the current page: from qrc:/nav/index.htm, "a.htm" becomes
        // qrc:/nav/a.htm.
        browser_->setSource(browser_->source().resolved(url));
    }
}
