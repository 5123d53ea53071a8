#pragma once

#include "data/Database.h"

#include <QJsonValue>
#include <QStringList>

#include <map>

// How the columns of the logged tables read for people: their captions in
// the cashier's words, the order they are shown in, and their logged values
// as the program shows them (money "#,##0.00", moments as dates, ids of
// accounts, partners, staff, departments and rights as names, codes as words).
// Who wrote a row of the log written with no one logged in (a new set's own
// rows, the demo fill).
inline const QString kSystemOperator = QStringLiteral("（系统）");

class ChangeFields {
public:
    explicit ChangeFields(Database &db) : db_(db) {}

    // What one row of the table is ("凭证", "银行对账单", …); the table's name when unknown.
    static QString TableCaption(const QString &table);
    // The column's caption; the column's own name when none is known.
    static QString Caption(const QString &table, const QString &column);
    // The tables described, and the columns of one never shown (keys,
    // change stamps, derived sums).
    static QStringList DescribedTables();
    static QStringList HiddenColumns(const QString &table);
    static bool Hidden(const QString &table, const QString &column);
    // The columns worth showing, in reading order; keys, change stamps,
    // running balances and sums derived from other columns left out.
    static QStringList VisibleColumns(const QString &table);
    // The columns of `present` worth showing: the known ones in reading
    // order, then any others the table does not describe, by name.
    static QStringList Arrange(const QString &table, const QStringList &present);

    // The logged value as text; an id whose row is gone stays as it is.
    QString text(const QString &table, const QString &column, const QJsonValue &value);

private:
    QString nameOf(int lookup, const QString &id);
    Database &db_;
    std::map<std::pair<int, QString>, QString> names_; // looked up once per dialog
};
