#pragma once

#include <QDialog>

// The about box: product name, version, the maker's slogan and address.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(const QString &productName, QWidget *parent = nullptr);
    QString versionText() const;

private:
    class QLabel *lblVersion_;
};
