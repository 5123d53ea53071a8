#pragma once

#include "data/DataClearing.h"

#include <QDialog>
#include <QMap>

class Database;
class QCheckBox;
class QPushButton;

// "帐套数据初始化": clears chosen groups of trial data before real use.
class TFrm_DBClear : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_DBClear(Database &db, QWidget *parent = nullptr);

    QMap<ClearGroup, QCheckBox *> boxes;
    QPushButton *btnClear = nullptr, *btnClose = nullptr;

    void BtnClearClick();

private:
    Database &db_;
};
