/*
 * Gathers report data into PrintTable, from given values, a query or a list model. Values belong
 * to fields by position, so adding a field also widens the rows already there. For queries and
 * lists, money is settled before reading, and each other column takes its kind from its first
 * non-null value. CompanyRecord uses the same structure for a single row put together from the
 * database.
 */
#include "PrintData.h"

#include "core/Money.h"
#include "data/Database.h"
#include "data/Options.h"
#include "framework/ListModel.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// Dates that arrive as text are recognised by shape: yyyy-MM-dd followed by a blank or T and
// HH:mm:ss, with optional fractions. A date without a time stays Text here. Money is never the
// answer, as its integers look like other numbers.
PrintFieldKind kindOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return PrintFieldKind::DateTime;
    case QMetaType::QDate:
        return PrintFieldKind::Date;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return PrintFieldKind::Number;
    default:
        break;
    }
    static const QRegularExpression moment(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}[ T]\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?$"));
    return moment.match(v.toString()).hasMatch() ? PrintFieldKind::DateTime : PrintFieldKind::Text;
}
} // namespace

int PrintTable::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A name already present, in whatever case, keeps its old kind; the new one is ignored. New fields
// get a null in each existing row so positions still match.
void PrintTable::addField(const QString &name, PrintFieldKind kind)
{
    if (fieldIndex(name) >= 0)
        return;
    fields.append({name, kind});
    for (QVariantList &r : rows)
        r.append(QVariant());
}

QVariant PrintTable::value(int row, const QString &field) const
{
    const int i = fieldIndex(field);
    // An unknown field, a row out of range or a row too short gives an invalid QVariant.
    return i >= 0 && row >= 0 && row < rows.size() ? rows[row].value(i) : QVariant();
}

void PrintTable::set(const QString &field, const QVariant &value, PrintFieldKind kind)
{
    // The field comes first: a row made next then has a slot for it, and the lookup below cannot
    // return -1.
    addField(field, kind);
    if (rows.isEmpty())
        rows.append(QVariantList(fields.size()));
    rows[0][fieldIndex(field)] = value;
}

PrintTable PrintTable::record(const QList<PrintField> &fields, const QVariantList &values)
{
    PrintTable t;
    t.single = true;
    t.fields = fields;
    QVariantList row = values;
    // Missing values become nulls: nine fields with six values end in three nulls.
    while (row.size() < fields.size())
        row.append(QVariant());
    t.rows.append(row);
    return t;
}

// Expects an executed query and reads on from its current position, so rows already stepped over
// are left out. The fields come from the record, and exist even when no row follows.
PrintTable PrintTable::fromQuery(QSqlQuery &query, const QStringList &moneyFields)
{
    PrintTable t;
    const QSqlRecord rec = query.record();
    QVector<bool> decided(rec.count());
    for (int i = 0; i < rec.count(); ++i) {
        const bool money = moneyFields.contains(rec.fieldName(i), Qt::CaseInsensitive);
        t.fields.append({rec.fieldName(i), money ? PrintFieldKind::Money : PrintFieldKind::Text});
        decided[i] = money;
    }
    while (query.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i) {
            const QVariant v = query.value(i);
            // A column holding null, null, 12 becomes Number at the third row, and later values do
            // not change that. One that is null throughout stays Text.
            if (!decided[i] && !v.isNull()) {
                t.fields[i].kind = kindOf(v);
                decided[i] = true;
            }
            row.append(v);
        }
        t.rows.append(row);
    }
    return t;
}

PrintTable PrintTable::fromList(const ListModel &model)
{
    PrintTable t;
    const QStringList names = model.fieldNames();
    for (const QString &name : names) {
        // A field without a column gives -1 and must not be used to ask for one; its values decide
        // its kind.
        const int c = model.columnOfField(name);
        t.fields.append({name, c >= 0 && model.column(c).isMoney() ? PrintFieldKind::Money : PrintFieldKind::Text});
    }
    QVector<bool> decided(names.size());
    for (int i = 0; i < names.size(); ++i)
        decided[i] = t.fields[i].kind == PrintFieldKind::Money;
    const int n = model.rowCount();
    t.rows.reserve(n);
    for (int r = 0; r < n; ++r) {
        QVariantList row;
        row.reserve(names.size());
        for (int i = 0; i < names.size(); ++i) {
            const QVariant v = model.value(r, names[i]);
            if (!decided[i] && !v.isNull()) {
                t.fields[i].kind = kindOf(v);
                decided[i] = true;
            }
            row.append(v);
        }
        t.rows.append(row);
    }
    return t;
}

PrintTable CompanyRecord(Database &db)
{
    QString name, address, phone;
    QSqlQuery q = db.exec(QStringLiteral("SELECT low_value, mid_value, high_value FROM refcode WHERE domain_no = ?"),
                          {QStringLiteral("使用用户")});
    // Without such a row the three texts stay empty, and the record still has its nine fields.
    if (q.next()) {
        name = q.value(0).toString();
        address = q.value(1).toString();
        phone = q.value(2).toString();
    }
    using namespace OptionNames;
    const QList<PrintField> fields{{"licence_name"}, {"address"}, {"phone"}, {"fax"},        {"postcode"},
                                   {"tax_no"},       {"email"},   {"bank"},  {"account_no"}};
    // Values pair with the names above by position, so both lists must change together.
    return PrintTable::record(fields, {name, address, phone, GetOption(db, FaxNo), GetOption(db, PostCode),
                                       GetOption(db, TaxNo), GetOption(db, Email), GetOption(db, Bank),
                                       GetOption(db, BankNo)});
}
