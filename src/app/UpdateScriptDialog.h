/*
 * Declares a dialog that keeps its Database by reference, so the database must outlive it; the
 * widget pointers are public and start as null.
 */
#pragma once

#include <QDialog>

class Database;
class QLabel;
class QLineEdit;
class QPushButton;

// "程序更新SQL脚本执行工具": runs a versioned update script once.
class UpdateScriptDialog : public QDialog {
    Q_OBJECT
public:
    explicit UpdateScriptDialog(Database &db, QWidget *parent = nullptr);

    QLineEdit *edtFile = nullptr;
    QLabel *lblVersion = nullptr, *lblProgram = nullptr;
    QPushButton *btnRun = nullptr, *btnClose = nullptr;

    void BtnRunClick();

private:
    Database &db_;
};
