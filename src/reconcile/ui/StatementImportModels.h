#pragma once

#include "data/SheetReader.h"
#include "reconcile/StatementImport.h"

#include <QAbstractTableModel>

// The statement import's two views, read straight from what the dialog
// holds, so a file of half a million rows costs no widget per cell.

// The first rows of a sheet as it stands, title rows shaded, columns by letter.
class SheetRowsModel : public QAbstractTableModel {
public:
    static constexpr int kRowsShown = 200;
    explicit SheetRowsModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}
    void show(const SheetRows *rows, int headerRows);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const SheetRows *rows_ = nullptr;
    int shown_ = 0, width_ = 0, headerRows_ = 0;
};

// The lines to import, those already held greyed.
class StatementLinesModel : public QAbstractTableModel {
public:
    explicit StatementLinesModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}
    void show(const StatementLines *lines);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const StatementLines *lines_ = nullptr;
};
