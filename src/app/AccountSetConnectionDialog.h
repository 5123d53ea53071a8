#pragma once

#include "data/AccountSetManager.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;

// "管理帐套及设置数据库连接参数": connection page, account-set list and the
// create page. Mode "1" create, "2" choose only, "3" connection, "" manage.
class AccountSetConnectionDialog : public QDialog {
    Q_OBJECT
public:
    explicit AccountSetConnectionDialog(const QString &mode, QWidget *parent = nullptr);

    // Connects with the stored values and lists; offers the automatic
    // creation when there is no set. Called once after construction.
    void start();

    // Pages and controls, named as the tests drive them.
    QStackedWidget *pages = nullptr;
    QRadioButton *rbEmbedded = nullptr, *rbServer = nullptr;
    QLineEdit *edtFolder = nullptr;
    QComboBox *cbServer = nullptr;
    QLineEdit *edtUser = nullptr, *edtPassword = nullptr;
    QComboBox *cbSslMode = nullptr;
    QTreeWidget *lvSets = nullptr;
    QLineEdit *edtName = nullptr, *edtDesc = nullptr, *edtTemplate = nullptr, *edtSetFolder = nullptr;
    QLabel *lblStatus = nullptr, *lblTitle = nullptr;
    QPushButton *btnNext = nullptr, *btnPassword = nullptr, *btnCreate = nullptr, *btnBack = nullptr,
                *btnDelete = nullptr, *btnClose = nullptr;

    AccountSetManager &manager() { return manager_; }

private:
    enum Page { ConnectionPage, ListPage, CreatePage };
    void showPage(Page page);
    void fillConnectionFields();
    ConnectionSettings typedValues() const;
    void engineChanged();
    void reloadList(const QString &select = QString());
    void offerAutomaticCreation();
    bool checkServerFields(bool passwordChange);

    void BtnNextClick();
    void BtnPasswordClick();
    void BtnCreateClick();
    void BtnBackClick();
    void BtnDeleteClick();
    void nextOnConnection();
    void nextOnList();
    void nextOnCreate();

    QString mode_;
    AccountSetManager manager_;
};
