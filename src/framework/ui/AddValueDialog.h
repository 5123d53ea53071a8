#pragma once

#include "DialogBase.h"

class Database;
class QCheckBox;
class QLabel;
class QLineEdit;

// Quick input of one value; with "同类别下连续新增" each value is stored as a
// dictionary entry of the domain at once and the dialog stays open.
class AddValueDialog : public DialogBase {
    Q_OBJECT
public:
    AddValueDialog(Database &db, QWidget *parent = nullptr);

    QString domain;
    QString parentId = QStringLiteral("0");
    QString value() const;

    QLabel *lblPrompt;  // "请输入类别："
    QLabel *lblCaption; // "数据输入"
    QLineEdit *edtValue;
    QCheckBox *chkContinue;

    void BtnOKClick();

private:
    Database &db_;
};
