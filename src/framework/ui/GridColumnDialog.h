#pragma once

#include <QDialog>

class QCheckBox;
class QTableWidget;
class ListGrid;

// "设置表格列属性": which columns of a list grid show, and their titles.
class GridColumnDialog : public QDialog {
    Q_OBJECT
public:
    GridColumnDialog(ListGrid *grid, QWidget *parent = nullptr);

    QTableWidget *table() const { return table_; }
    QCheckBox *autoSave() const { return chkAutoSave_; }
    void apply();
    void showAllFields();

private:
    void fill();

    ListGrid *grid_;
    QTableWidget *table_;
    QCheckBox *chkAutoSave_;
    QList<int> logical_; // model column of each table row
};
