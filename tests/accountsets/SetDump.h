/*
 * Turns a whole account set into sorted text lines, so that two sets can be compared with one list
 * comparison even when different engines hold them. The schema drives the reading: it gives the
 * tables, the columns and the type by which a value is made uniform. The second function puts in
 * rows whose values are easily damaged by a copy, such as quotes, Chinese text, a negative amount,
 * a null and binary data.
 */
#pragma once

#include "data/Database.h"
#include "data/Schema.h"

#include <QStringList>

// Every row of every table of a set as comparable text, independent of
// engine and row order.
inline QStringList DumpSet(Database &db)
{
    QStringList out;
    for (const Schema::Table &t : Schema::AccountSetTables()) {
        QStringList names;
        for (const Schema::Column &c : t.columns)
            names << c.name;
        QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2").arg(names.join(u','), t.name));
        QStringList rows;
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < int(t.columns.size()); ++i) {
                const QVariant v = q.value(i);
                // Must come before the switch: a null would otherwise turn into 0 or an empty text
                // and look the same as a real one.
                if (v.isNull()) {
                    fields << QStringLiteral("<null>");
                    continue;
                }
                switch (t.columns[i].type) {
                case Schema::ColumnType::DateTime: fields << Database::toDbText(Database::toDateTime(v)); break;
                case Schema::ColumnType::Blob: fields << QString::fromLatin1(v.toByteArray().toHex()); break;
                // Twelve significant digits hide the rounding noise by which two engines may
                // differ.
                case Schema::ColumnType::Float: fields << QString::number(v.toDouble(), 'g', 12); break;
                case Schema::ColumnType::Money:
                case Schema::ColumnType::Int:
                case Schema::ColumnType::BigInt: fields << QString::number(v.toLongLong()); break;
                default: fields << v.toString();
                }
            }
            rows << fields.join(u'|');
        }
        // The query has no ORDER BY, so sorting is what makes the row order irrelevant.
        rows.sort();
        for (const QString &r : rows)
            out << t.name + u':' + r;
    }
    return out;
}

// A few rows that exercise every kind of value a backup must keep.
inline void AddSampleRows(Database &db, const QString &tag)
{
    db.exec(QStringLiteral("INSERT INTO bankinfo (id, bank_name, is_bank, state, begin_date, begin_money) "
                           "VALUES (?, ?, '1', '1', ?, ?)"),
            {QStringLiteral("B") + tag, QStringLiteral("工商银行'基本户\""), QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
             qlonglong(123456789012LL)});
    // Its stored balance adds up (opening plus receipt), as a restore checks.
    db.exec(QStringLiteral("INSERT INTO charge_inout (id, bank_id, inout_date, summary, in_money, out_money, end_money, io_type, "
                           "state, note) VALUES (?, ?, ?, ?, ?, 0, ?, '1', '1', NULL)"),
            {QStringLiteral("C") + tag, QStringLiteral("B") + tag, QDateTime(QDate(2026, 3, 31), QTime(23, 59, 58)),
             QStringLiteral("收到货款 ") + tag, qlonglong(-50001), qlonglong(123456789012LL - 50001)});
    // The explicit length keeps the array from ending at its first byte, a zero. It counts 4
    // escaped bytes, 7 of text and the literal's closing zero.
    db.exec(QStringLiteral("INSERT INTO filedata (id, rel_id, num, doc_name, content) VALUES (?, ?, 1, 'scan.png', ?)"),
            {QStringLiteral("F") + tag, QStringLiteral("C") + tag, QByteArray("\x00\x01\xff\x7f binary", 12)});
    db.exec(QStringLiteral("INSERT INTO clientinfo (id, type, client_name, register_money) VALUES (?, '2', ?, 1.25)"),
            {QStringLiteral("K") + tag, QStringLiteral("客户") + tag});
}
