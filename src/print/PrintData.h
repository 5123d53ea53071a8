#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

class Database;
class ListModel;
class QSqlQuery;

// How a field's value is shown to a template.
enum class PrintFieldKind {
    Text,
    Money,    // BIGINT units; the template also gets _fmt, _nz and _cn forms
    Number,
    Date,     // yyyy-MM-dd
    DateTime, // yyyy-MM-dd HH:mm:ss; the template also gets the _date form
};

struct PrintField {
    QString name;
    PrintFieldKind kind = PrintFieldKind::Text;
};

// One data source of a report: named fields and rows of values. A single
// source (a parameter record, the company row, one voucher) is handed to the
// template as one record; a list as rows to repeat.
class PrintTable {
public:
    QList<PrintField> fields;
    QVector<QVariantList> rows;
    bool single = false;

    int fieldIndex(const QString &name) const; // case-insensitive, -1 when absent
    void addField(const QString &name, PrintFieldKind kind = PrintFieldKind::Text);
    QVariant value(int row, const QString &field) const;
    // Sets a field of the first row, adding the field and the row as needed.
    void set(const QString &field, const QVariant &value, PrintFieldKind kind = PrintFieldKind::Text);

    // A record of values; money fields as Money or BIGINT units.
    static PrintTable record(const QList<PrintField> &fields, const QVariantList &values);
    // Every row of a query. Money columns cannot be told from integers, so
    // the caller names them; dates are recognised by their values.
    static PrintTable fromQuery(QSqlQuery &query, const QStringList &moneyFields = {});
    // Every row of a list window, every field of its statement; money as its
    // columns declare it.
    static PrintTable fromList(const ListModel &model);
};

// The data of one print: the main rows (RMDBDataSet1), the parameter record
// (RMDBDataSet2, or RMDBDataSet3 in the three-source variant, where the
// second list takes RMDBDataSet2) and the company record (RMDataParam).
struct PrintSources {
    PrintTable main;
    PrintTable params;
    std::optional<PrintTable> second;
    PrintTable company;
    QString title; // the template's report_name
};

// The company record of the current account set: name, address and phone
// from the "使用用户" row, the rest from the account-set options.
PrintTable CompanyRecord(Database &db);
