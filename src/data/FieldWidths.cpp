/*
 * Checks text values against the varchar widths of the schema before a write. RequireTextFits
 * throws what TextTooLong reports, which looks up each column through ColumnWidth and measures the
 * value with CharacterCount. The width table and the captions are static, built on first use and
 * then only read.
 */
#include "FieldWidths.h"

#include "Database.h"
#include "Schema.h"

#include <QHash>

namespace {
// What the cashier calls a field; the column name where none is kept.
QString captionOf(const QString &column)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("summary"), QStringLiteral("摘要")},
        {QStringLiteral("note"), QStringLiteral("备注")},
        {QStringLiteral("bank_name"), QStringLiteral("帐户名称")},
        {QStringLiteral("bank_no"), QStringLiteral("帐号")},
        {QStringLiteral("account_name"), QStringLiteral("户名")},
        {QStringLiteral("voucher_word"), QStringLiteral("凭证字")},
        {QStringLiteral("voucher_no"), QStringLiteral("凭证号")},
        {QStringLiteral("charge_type"), QStringLiteral("对方科目")},
        {QStringLiteral("pay_type"), QStringLiteral("结算方式")},
        {QStringLiteral("invoice_no"), QStringLiteral("发票号")},
        {QStringLiteral("bill_no"), QStringLiteral("单据号")},
        {QStringLiteral("client_name"), QStringLiteral("单位名称")},
        {QStringLiteral("user_name"), QStringLiteral("姓名")},
        {QStringLiteral("address"), QStringLiteral("地址")},
        {QStringLiteral("cheque_no"), QStringLiteral("支票号")},
        {QStringLiteral("draft_no"), QStringLiteral("汇票号")},
    };
    return captions.value(column, column);
}
} // namespace

qsizetype CharacterCount(const QString &text)
{
    // Counts UTF-16 units except low surrogates, so a pair counts once through its high half: "A"
    // followed by a character beyond the BMP is three units but two characters.
    qsizetype n = 0;
    for (const QChar c : text)
        if (!c.isLowSurrogate())
            ++n;
    return n;
}

int ColumnWidth(const QString &table, const QString &column)
{
    // Every write asks: one lookup table, built once from the schema.
    static const QHash<QString, int> widths = [] {
        QHash<QString, int> out;
        for (const Schema::Table &t : Schema::AccountSetTables())
            for (const Schema::Column &c : t.columns)
                if (c.type == Schema::ColumnType::Varchar)
                    out.insert(t.name + u'.' + c.name, c.length);
        return out;
    }();
    // Only the table name is lowercased here, so the column must be spelled as in the schema. No
    // match gives 0, which TextTooLong takes as no limit.
    return widths.value(table.toLower() + u'.' + column, 0);
}

QString TextTooLong(const QString &table, const QStringList &columns, const QVariantList &values, QString *column)
{
    for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i) {
        // Only values held as QString are measured; numbers, dates and invalid variants pass
        // unchecked.
        if (values[i].typeId() != QMetaType::QString)
            continue;
        const int width = ColumnWidth(table, columns[i]);
        const qsizetype length = width > 0 ? CharacterCount(values[i].toString()) : 0;
        // A value exactly as long as its column fits: with width 20, 20 characters pass and 21 are
        // reported.
        if (width > 0 && length > width) {
            if (column)
                *column = columns[i];
            return QStringLiteral("“%1”最多%2个字符，现有%3个字符，请删减后再保存！").arg(captionOf(columns[i])).arg(width).arg(length);
        }
    }
    return {};
}

void RequireTextFits(const QString &table, const QStringList &columns, const QVariantList &values)
{
    if (const QString why = TextTooLong(table, columns, values); !why.isEmpty())
        throw DbError(why);
}
