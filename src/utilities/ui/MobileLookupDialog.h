#pragma once

#include <QDialog>

class Database;
class ListModel;
class QLabel;
class QLineEdit;
class QTableView;

// "手机号位置查询": where a mobile number was issued, with the list of every
// number range.
class MobileLookupDialog : public QDialog {
    Q_OBJECT
public:
    explicit MobileLookupDialog(Database &db, QWidget *parent = nullptr);

    QLineEdit *numberBox() const { return edtMobile_; }
    ListModel *model() const { return model_; }
    QTableView *grid() const { return grid_; }
    QString areaText() const;
    QString cityText() const;
    QString typeText() const;

    void BtnSearchClick();

private:
    Database &db_;
    QLineEdit *edtMobile_;
    QLabel *lblArea_;
    QLabel *lblCity_;
    QLabel *lblType_;
    ListModel *model_;
    QTableView *grid_;
};
