#pragma once

#include "data/DataClearing.h"

#include <QDialog>
#include <QMap>

class Database;
class QCheckBox;
class QPushButton;

// "帐套数据初始化": clears chosen groups of trial data before real use.
class DataClearingDialog : public QDialog {
    Q_OBJECT
public:
    explicit DataClearingDialog(Database &db, QWidget *parent = nullptr);

    QMap<ClearGroup, QCheckBox *> boxes;
    QPushButton *btnClear = nullptr, *btnClose = nullptr;

    void BtnClearClick();

private:
    Database &db_;
};
