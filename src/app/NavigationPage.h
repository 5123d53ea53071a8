#pragma once

#include "data/FormNames.h"

#include <QWidget>

class QTextBrowser;
class QUrl;

// The navigation page: the shipped "nav/index.htm". A "showform://N…/" link
// asks for the main-menu command of that component name; web links open in
// the browser.
class NavigationPage : public QWidget {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::Navigation;
    explicit NavigationPage(QWidget *parent = nullptr);
    QTextBrowser *browser() const { return browser_; }
    // What a link does; public so that a test can follow one.
    void followLink(const QUrl &url);

signals:
    void commandLink(const QString &componentName);

private:
    QTextBrowser *browser_;
};
