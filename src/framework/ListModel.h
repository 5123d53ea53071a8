#pragma once

#include "ListColumn.h"

#include "core/Money.h"
#include "data/Database.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QVector>
#include <functional>
#include <list>
#include <optional>

// The statement behind a list: a SELECT without ORDER BY, its bound values,
// the default order (output column names, e.g. "inout_date DESC, id") and the
// key column that makes the order total and finds a row again after a
// re-query.
struct ListQuery {
    QString sql;
    QVariantList params;
    QString orderBy;
    QString keyField = QStringLiteral("id");
    // Leads every order, a title click's too: keeps a summary row (an
    // opening balance) on top whatever the user sorts by.
    QString pinnedOrder;
    // Reads this connection's temporary tables: another connection (a
    // background export's) cannot run it.
    bool connectionBound = false;
};

// Colours a row may take (reversal rows red, ticked rows green or blue).
struct RowStyle {
    QColor foreground;
    QColor background;
};

// Read-only model of a list window. On each query it reads only the keys of
// the rows, in order (a compact snapshot); rows are fetched by key, page by
// page, as the view asks for them, and only a bounded number of pages is
// kept. So a list of hundreds of thousands of rows opens at once, scrolls
// without re-sorting and stays small in memory. The row count and the footer
// sums come from SQL. A statement without a unique key column is paged by
// position instead.
class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageSize = 256;
    static constexpr int kMaxPages = 40;
    static constexpr int MoneyRole = Qt::UserRole + 1; // Money of a money cell
    static constexpr int RawRole = Qt::UserRole + 2;   // the value as read

    explicit ListModel(Database &db, QObject *parent = nullptr);

    void setColumns(const QList<ListColumn> &columns);
    const QList<ListColumn> &columns() const { return columns_; }
    const ListColumn &column(int c) const { return columns_[c]; }
    int columnOfField(const QString &field) const;

    // Runs the statement; the sort chosen by a title click is kept.
    void setQuery(const ListQuery &query);
    const ListQuery &query() const { return query_; }
    void requery();

    // Every output column of the statement (for "显示全部字段").
    QStringList fieldNames() const { return fieldNames_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role = Qt::EditRole) override;
    // Orders by the column; "序号" and icon columns are ignored.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    // Any field of a row, shown or not (null when the field is unknown).
    QVariant value(int row, const QString &field) const;
    QString keyAt(int row) const;
    // Position of the row with this key in the current order, or -1.
    int rowOfKey(const QString &key);

    Money footerSum(const QString &field) const { return sums_.value(field.toLower()); }
    QString footerText(int column) const;
    QString displayText(int row, int column) const;

    void setRowStyler(std::function<std::optional<RowStyle>(const ListModel &, int row)> styler);

    // Pages currently held (memory stays bounded).
    int cachedPages() const { return int(pages_.size()); }

signals:
    void reloaded();

private:
    using Row = QVector<QVariant>;
    const Row *rowAt(int row) const;
    QString orderClause() const;
    QString wrapped() const; // SELECT * FROM (<sql>) q
    QStringList sumFields() const; // lower case, each once
    void loadTotals();
    // The keys with the count and sums; false when the statement has no key column.
    bool loadKeys();
    bool loadKeysAggregated(const QStringList &sumFields); // false: read them row by row
    void loadKeyRows(const QStringList &sumFields);
    bool keysUnique() const;
    QVector<Row> fetchPage(int page) const;
    QString keyAtPosition(int row) const;
    int fieldIndex(const QString &field) const;

    Database &db_;
    QList<ListColumn> columns_;
    ListQuery query_;
    int rowCount_ = 0;
    QHash<QString, Money> sums_; // lower-case field -> sum
    QStringList fieldNames_;
    QHash<QString, int> fieldIndex_; // lower-case field -> position
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    std::function<std::optional<RowStyle>(const ListModel &, int)> styler_;

    // Keys in list order, packed: keyText_ holds them back to back.
    QByteArray keyText_;
    std::vector<quint32> keyEnds_;
    bool keyed_ = false;

    // page number -> rows; least recently used first in lru_
    mutable QHash<int, QVector<Row>> pages_;
    mutable std::list<int> lru_;
};
