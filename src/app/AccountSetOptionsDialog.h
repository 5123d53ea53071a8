/*
 * Declares the options dialog with its inputs as public pointers, which the constructor fills and
 * load() and BtnSaveClick() read and write. The private members hold the database and the state as
 * loaded.
 */
#pragma once

#include "data/AccountSetOptions.h"

#include <QDialog>

class Database;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

// "帐套选项设置": company data, options and what the set is.
class AccountSetOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit AccountSetOptionsDialog(Database &db, QWidget *parent = nullptr);

    // The widgets belong to Qt's parent tree, not to these pointers, so nothing here is deleted by
    // hand.
    QTabWidget *tabs = nullptr;
    QLineEdit *edtCompany = nullptr, *edtAddress = nullptr, *edtTelephone = nullptr;
    QLineEdit *edtFax = nullptr, *edtTaxNo = nullptr, *edtEmail = nullptr, *edtBank = nullptr, *edtBankNo = nullptr,
              *edtPostCode = nullptr;
    QLabel *lblName = nullptr, *lblFile = nullptr, *lblSize = nullptr, *lblCreated = nullptr, *lblModified = nullptr,
           *lblAccessed = nullptr, *lblLastBackup = nullptr;
    QLineEdit *edtDesc = nullptr;
    QCheckBox *chkRemindBackup = nullptr, *chkVoucherSubject = nullptr, *chkRemindOverdue = nullptr,
              *chkOpenOverdue = nullptr;
    QLineEdit *edtInterval = nullptr;
    QRadioButton *rbMonth = nullptr, *rbDay = nullptr;
    QComboBox *cbDay = nullptr, *cbLoan = nullptr;
    // Automatic backups, per computer (not stored with the set).
    QComboBox *cbAutoBackup = nullptr;
    QLineEdit *edtAutoBackupFolder = nullptr;
    QSpinBox *spnAutoBackupKeep = nullptr;
    QPushButton *btnSave = nullptr, *btnClose = nullptr;

    void BtnSaveClick();

private:
    void load();
    void showExample();

    // Only referenced: the database must outlive the dialog.
    Database &db_;
    // The record as loaded; a save changes a copy, so a refused one leaves this untouched.
    CompanyData company_;
    // The description as loaded, compared on saving to decide whether the registry needs a write.
    QString description_;
};
