#pragma once

#include <QDialog>

class Database;
class ListModel;
class QLineEdit;
class QRadioButton;
class QTableView;

// "邮政编码查询": postal codes by region name or by code. A look-up only
// reads; replacing the table is the data maintenance command "导入邮政编码".
class PostCodeDialog : public QDialog {
    Q_OBJECT
public:
    explicit PostCodeDialog(Database &db, QWidget *parent = nullptr);

    ListModel *model() const { return model_; }
    QLineEdit *regionBox() const { return edtRegion_; }
    QLineEdit *codeBox() const { return edtCode_; }
    QRadioButton *byRegion() const { return rbRegion_; }
    QRadioButton *byCode() const { return rbCode_; }

    void BtnSearchClick();

private:
    void runQuery(bool codeFromStart);
    void modeChanged();

    Database &db_;
    QRadioButton *rbRegion_;
    QRadioButton *rbCode_;
    QLineEdit *edtRegion_;
    QLineEdit *edtCode_;
    ListModel *model_;
    QTableView *grid_;
};
