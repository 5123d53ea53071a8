#pragma once

#include <QDialog>

class Database;
class QLabel;
class QLineEdit;
class QPushButton;

// "恢复帐套数据库": replaces the open set with a .zbk after a safety backup.
// Closes with OK once the set was replaced; the program then starts anew.
class RestoreDialog : public QDialog {
    Q_OBJECT
public:
    explicit RestoreDialog(Database &db, QWidget *parent = nullptr);

    QLineEdit *edtFile = nullptr;
    QLabel *pnlWait = nullptr;
    QPushButton *btnRestore = nullptr, *btnClose = nullptr;

    void BtnRestoreClick();

private:
    Database &db_;
};
