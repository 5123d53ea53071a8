#pragma once

#include <QDialog>

class Database;
class QLabel;
class QLineEdit;
class QPushButton;

// "备份帐套数据库": writes a time-stamped .zbk of the open set into a folder.
class BackupDialog : public QDialog {
    Q_OBJECT
public:
    explicit BackupDialog(Database &db, QWidget *parent = nullptr);

    QLineEdit *edtPath = nullptr;
    QLabel *lblLastBackup = nullptr, *pnlWait = nullptr;
    QPushButton *btnBackup = nullptr, *btnClose = nullptr;
    QString lastFile() const { return lastFile_; }

    void BtnBackupClick();

private:
    Database &db_;
    QString lastFile_;
};
