#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class DataModule;

// "登录系统": connects to the configured account set, checks the operator
// and the password, fills the session and writes the login log. Returns OK
// only after a successful login.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(DataModule &dm, QWidget *parent = nullptr);

    QComboBox *userField() const { return EdtUserNo; }
    QLineEdit *passwordField() const { return edtPassword; }
    QPushButton *okButton() const { return btnOK; }
    QString statusPanel(int index) const;

    // "确定(&O)"; true when the login succeeded and the dialog accepted.
    bool BtnOKClick();
    // "选择帐套".
    void BtnSelectClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool connectAccountSet();
    void refreshPanels();

    DataModule &dm_;
    QComboBox *EdtUserNo;
    QLineEdit *edtPassword;
    QPushButton *btnSelect, *btnOK, *btnExit;
    QLabel *panels_[2];
    QLabel *picture_;
};
