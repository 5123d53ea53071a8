#pragma once

#include <QDialog>

// The about box: product name, version, the maker's slogan and address.
class TFrm_About : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_About(const QString &productName, QWidget *parent = nullptr);
    QString versionText() const;

private:
    class QLabel *lblVersion_;
};
