#pragma once

#include <QDialog>

class Database;
class QLineEdit;
class QPlainTextEdit;

// "身份证校验": checks an identity number, names its region and shows the
// 18-character form, the birth date and the sex.
class IdCardDialog : public QDialog {
    Q_OBJECT
public:
    explicit IdCardDialog(Database &db, QWidget *parent = nullptr);

    QLineEdit *numberBox() const { return edtCard_; }
    QString resultText() const;

    void BtnSearchClick();

private:
    Database &db_;
    QLineEdit *edtCard_;
    QPlainTextEdit *memResult_;
};
