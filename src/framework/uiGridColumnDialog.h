#pragma once

#include <QDialog>

class QCheckBox;
class QTableWidget;
class TListGrid;

// "设置表格列属性": which columns of a list grid show, and their titles.
class TGridColumnDialog : public QDialog {
    Q_OBJECT
public:
    TGridColumnDialog(TListGrid *grid, QWidget *parent = nullptr);

    QTableWidget *table() const { return table_; }
    QCheckBox *autoSave() const { return chkAutoSave_; }
    void apply();
    void showAllFields();

private:
    void fill();

    TListGrid *grid_;
    QTableWidget *table_;
    QCheckBox *chkAutoSave_;
    QList<int> logical_; // model column of each table row
};
