/*
 * Answers questions about the region, mobile and postal code tables. IdCardRegion and LookupMobile
 * query the database directly, while MobileListQuery and PostCodeQuery just build a ListQuery for
 * the caller to run. CheckMobileNumber needs no database and comes before LookupMobile.
 */
#include "ReferenceLookup.h"

#include "framework/SqlLike.h"

QString IdCardRegion(Database &db, const QString &regionCode)
{
    const QString code = regionCode.left(6);
    if (code.size() != 6)
        return {};
    // Goes from the most exact code to the broadest: 123456 is tried as 123456, 123400 and 120000.
    // A blank name counts as not found, so the search moves on.
    for (const QString &candidate : {code, code.left(4) + QStringLiteral("00"), code.left(2) + QStringLiteral("0000")}) {
        const QVariant name = db.scalar(QStringLiteral("SELECT dq FROM idcard WHERE bm = ?"), {candidate});
        if (name.isValid() && !name.toString().trimmed().isEmpty())
            return name.toString().trimmed();
    }
    return {};
}

MobileError CheckMobileNumber(const QString &typed)
{
    const QString n = typed.trimmed();
    if (n.size() != 11)
        return MobileError::Length;
    // ASCII digits only; full-width ones are refused.
    for (const QChar c : n)
        if (c < u'0' || c > u'9')
            return MobileError::Characters;
    return MobileError::None;
}

QString MobileErrorText(MobileError error)
{
    switch (error) {
    case MobileError::None: return {};
    case MobileError::Length: return QStringLiteral("您输入的手机号码位数不正确，请输入11位手机号码！");
    case MobileError::Characters: return QStringLiteral("对不起，你输入或者粘贴进来的手机号码无效，请检查！");
    }
    return {};
}

MobileLocation LookupMobile(Database &db, const QString &number)
{
    MobileLocation out;
    bool ok = false;
    // Ranges are stored as seven-digit prefixes: 13812345678 is looked up as 1381234. Text that is
    // no number leaves found false.
    const qint64 prefix = number.trimmed().left(7).toLongLong(&ok);
    if (!ok)
        return out;
    // The nearest range starting at or below the prefix, found through the key.
    QSqlQuery q = db.exec(QStringLiteral("SELECT area, city, areano, type, beginno FROM mobile "
                                         "WHERE beginno <= ? AND endno >= ? ORDER BY beginno DESC LIMIT 1"),
                          {prefix, prefix});
    // No row means the prefix falls in a gap between ranges. Where ranges overlap, the descending
    // order picks the one that starts last. The indexes below follow the SELECT list.
    if (q.next()) {
        out.found = true;
        out.area = q.value(0).toString();
        out.city = q.value(1).toString();
        out.areaNo = q.value(2).toString();
        out.type = q.value(3).toString();
        out.beginNo = q.value(4).toLongLong();
    }
    return out;
}

ListQuery MobileListQuery()
{
    ListQuery q;
    q.sql = QStringLiteral("SELECT beginno, endno, area, city, areano, type FROM mobile");
    q.orderBy = QStringLiteral("beginno");
    q.keyField = QStringLiteral("beginno");
    return q;
}

ListQuery PostCodeQuery(PostCodeSearch search, const QString &text)
{
    const QString t = text.trimmed();
    SqlCondition where;
    // Blank text leaves the condition empty, so the query has no filter.
    if (!t.isEmpty()) {
        switch (search) {
        case PostCodeSearch::Region: {
            // Parameters are joined in the order their conditions appear in the SQL, county before
            // province; swapping just one of the two would bind them to the wrong placeholders.
            const SqlCondition county = LikeContains(QStringLiteral("county"), t);
            const SqlCondition province = LikeContains(QStringLiteral("province"), t);
            where = {QStringLiteral("%1 OR %2").arg(county.sql, province.sql), county.params + province.params};
            break;
        }
        case PostCodeSearch::CodeContains: where = LikeContains(QStringLiteral("postcode"), t); break;
        case PostCodeSearch::CodeStartsWith: where = LikePrefix(QStringLiteral("postcode"), t); break;
        }
    }
    ListQuery q;
    // The condition's text and its parameters come from the same object and have to be passed on
    // together.
    q.sql = QStringLiteral("SELECT areano, province, county, postcode FROM postcode") + where.where();
    q.params = where.params;
    // No key: every column takes part in the order, so pages never overlap.
    q.orderBy = QStringLiteral("postcode, province, county, areano");
    q.keyField.clear();
    return q;
}
