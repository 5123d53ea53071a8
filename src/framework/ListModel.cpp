/*
 * Serves a query to Qt views as a table without holding its rows. requery() learns the output
 * columns, then takes a snapshot of the ordered keys with the row count and footer sums; value()
 * later reaches a row through rowAt(), which loads its page with fetchPage() and keeps recent
 * pages in a least recently used cache. If the keys are missing or not unique, keyed_ stays false
 * and pages are read by LIMIT and OFFSET instead. Sorting changes the ORDER BY and runs the query
 * again, so the snapshot, the cache and the sums are replaced together.
 */
#include "ListModel.h"

#include "data/RowReader.h"
#include "data/RowWriter.h"

#include <QRegularExpression>
#include <QSqlRecord>

#include <string_view>
#include <unordered_set>

namespace {
// Gates names that are spliced into SQL text, where no value can be bound. A plain output name
// such as "inout_date" passes; an empty name, "a.id" or "sum(x)" does not, and the callers then
// leave that term out or take another path.
bool isIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

QString moneyText(Money m, bool grouped)
{
    return grouped ? m.toGroupedString() : m.toString();
}
} // namespace

ListModel::ListModel(Database &db, QObject *parent) : QAbstractTableModel(parent), db_(db) {}

// The chosen sort is dropped because it is an index into the old columns. Nothing is read here:
// sumFields() looks at these columns during a query, so set them before setQuery(), or call
// requery() afterwards to refresh the footer sums.
void ListModel::setColumns(const QList<ListColumn> &columns)
{
    beginResetModel();
    columns_ = columns;
    sortColumn_ = -1;
    endResetModel();
}

int ListModel::columnOfField(const QString &field) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ListModel::setQuery(const ListQuery &query)
{
    query_ = query;
    requery();
}

// As a subquery the statement can be filtered, ordered and cut by its output names without being
// parsed.
QString ListModel::wrapped() const
{
    return QStringLiteral("SELECT * FROM (%1) q").arg(query_.sql);
}

// Builds the order from up to three terms: pinned, then the clicked column or else the default,
// then the key. Pinned "kind", a descending click on "amount" and key "id" give " ORDER BY kind,
// amount DESC, id". A click on the key itself gives "id DESC, id", where the second term never
// decides anything.
QString ListModel::orderClause() const
{
    QStringList terms;
    if (!query_.pinnedOrder.trimmed().isEmpty())
        terms << query_.pinnedOrder;
    if (sortColumn_ >= 0 && sortColumn_ < columns_.size() && isIdentifier(columns_[sortColumn_].field))
        terms << columns_[sortColumn_].field + (sortOrder_ == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString());
    else if (!query_.orderBy.trimmed().isEmpty())
        terms << query_.orderBy;
    // A total order, or pages could overlap on ties.
    if (isIdentifier(query_.keyField))
        terms << query_.keyField;
    return terms.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

// The position in this list is also the position of the sum in the select lists built from it, so
// both loaders read sum i at a fixed offset plus i.
QStringList ListModel::sumFields() const
{
    QStringList fields;
    for (const ListColumn &c : columns_)
        if (c.isMoney() && c.sum && isIdentifier(c.field) && !fields.contains(c.field.toLower()))
            fields << c.field.toLower();
    return fields;
}

void ListModel::loadTotals()
{
    QStringList items{QStringLiteral("count(*)")};
    const QStringList sumFields = this->sumFields();
    for (const QString &f : sumFields)
        items << db_.sumMoney(f);
    // Both parts go through one arg() call, so a "%1" inside the statement itself, as in a LIKE
    // pattern, is not taken for a place marker.
    QSqlQuery q = db_.exec(QStringLiteral("SELECT %1 FROM (%2) q").arg(items.join(QStringLiteral(", ")), query_.sql),
                           query_.params);
    sums_.clear();
    rowCount_ = 0;
    if (q.next()) {
        rowCount_ = q.value(0).toInt();
        for (int i = 0; i < sumFields.size(); ++i)
            sums_.insert(sumFields[i], Money::fromDb(q.value(i + 1)));
    }
}

// False means nothing was read and the caller must use loadTotals(). True only says that the count
// and sums are filled in: with duplicate keys it still returns true, while keyed_ stays false and
// the key buffers are emptied.
bool ListModel::loadKeys()
{
    keyText_.clear();
    keyEnds_.clear();
    keyed_ = false;
    if (!isIdentifier(query_.keyField) || fieldIndex(query_.keyField) < 0)
        return false;
    const QStringList sumFields = this->sumFields();
    // The fallback appends to the key buffers, so a failed loadKeysAggregated() has to leave them
    // empty, as each of its false returns does.
    if (!(db_.isPostgres() && loadKeysAggregated(sumFields)))
        loadKeyRows(sumFields);
    keyed_ = keysUnique(); // else paged by position
    if (!keyed_) {
        keyText_.clear();
        keyEnds_.clear();
    }
    return true;
}

// The single row holds the joined keys, the row count, the count of non-null keys and then the
// sums from column 3. string_agg skips nulls, so unequal counts reveal a key that the joined text
// lacks.
bool ListModel::loadKeysAggregated(const QStringList &sumFields)
{
    // A server hands a long result over value by value through the driver;
    // the keys as one text, the count and the sums come as one row.
    QStringList items{QStringLiteral("string_agg(CAST(%1 AS text), chr(1)%2)").arg(query_.keyField, orderClause()),
                      QStringLiteral("count(*)"), QStringLiteral("count(%1)").arg(query_.keyField)};
    for (const QString &f : sumFields)
        items << db_.sumMoney(f);
    QSqlQuery q = db_.exec(QStringLiteral("SELECT %1 FROM (%2) q").arg(items.join(QStringLiteral(", ")), query_.sql), query_.params);
    if (!q.next())
        return false;
    const qint64 rows = q.value(1).toLongLong();
    if (q.value(2).toLongLong() != rows) // a null key: read row by row
        return false;
    const QByteArray all = q.value(0).toString().toUtf8();
    keyText_.reserve(all.size());
    keyEnds_.reserve(size_t(rows));
    // Keys 7, 12 and 105 arrive joined by chr(1) and are packed as "712105" with ends 1, 3 and 6.
    // Without the test for rows, an empty result would be read as one empty key.
    if (rows > 0) {
        qsizetype begin = 0;
        while (true) {
            const qsizetype end = all.indexOf('\x01', begin);
            keyText_.append(all.constData() + begin, (end < 0 ? all.size() : end) - begin);
            keyEnds_.push_back(quint32(keyText_.size()));
            if (end < 0)
                break;
            begin = end + 1;
        }
    }
    if (qint64(keyEnds_.size()) != rows) { // a key held the separator
        keyText_.clear();
        keyEnds_.clear();
        return false;
    }
    rowCount_ = int(rows);
    sums_.clear();
    for (int i = 0; i < sumFields.size(); ++i)
        sums_.insert(sumFields[i], Money::fromDb(q.value(3 + i)));
    return true;
}

void ListModel::loadKeyRows(const QStringList &sumFields)
{
    // One pass gives the keys in order, the count and the footer sums: the
    // key is read as the engine keeps it, never as a QString.
    QStringList items{query_.keyField};
    items += sumFields;
    RowReader q(db_, QStringLiteral("SELECT %1 FROM (%2) q%3").arg(items.join(QStringLiteral(", ")), query_.sql, orderClause()),
                query_.params);
    // Sums add up as whole units in 64-bit integers and become Money once, after the last row.
    std::vector<qint64> sums(size_t(sumFields.size()), 0);
    while (q.next()) {
        const QByteArrayView key = q.text(0);
        keyText_.append(key.data(), key.size());
        keyEnds_.push_back(quint32(keyText_.size()));
        for (size_t i = 0; i < sums.size(); ++i)
            sums[i] += q.integer(int(i) + 1);
    }
    rowCount_ = int(keyEnds_.size());
    sums_.clear();
    for (int i = 0; i < sumFields.size(); ++i)
        sums_.insert(sumFields[i], Money::fromUnits(sums[size_t(i)]));
}

// fetchPage() finds a row's place by its key alone, so two rows sharing a key would fall into one
// slot. One duplicate is enough to give up keyed paging. The views are valid only while keyText_
// is left unchanged.
bool ListModel::keysUnique() const
{
    // Keys point into the finished buffer, so the check needs no copies.
    std::unordered_set<std::string_view> seen;
    seen.reserve(keyEnds_.size());
    quint32 begin = 0;
    for (const quint32 end : keyEnds_) {
        if (!seen.emplace(keyText_.constData() + begin, end - begin).second)
            return false;
        begin = end;
    }
    return true;
}

// Needs the packed keys and a row within range; neither is checked here. With ends 1, 3 and 6, row
// 2 spans bytes 3 to 6.
QString ListModel::keyAtPosition(int row) const
{
    const quint32 begin = row == 0 ? 0 : keyEnds_[row - 1];
    return QString::fromUtf8(keyText_.constData() + begin, keyEnds_[row] - begin);
}

QVector<ListModel::Row> ListModel::fetchPage(int page) const
{
    QVector<Row> rows;
    // With 300 rows, page 1 starts at row 256 and holds min(256, 44) = 44 rows.
    const int first = page * kPageSize;
    const int count = qMin(kPageSize, rowCount_ - first);
    if (count <= 0)
        return rows;
    if (!keyed_) {
        QVariantList params = query_.params;
        params << kPageSize << first;
        QSqlQuery q = db_.exec(wrapped() + orderClause() + QStringLiteral(" LIMIT ? OFFSET ?"), params);
        const int n = q.record().count();
        rows.reserve(count);
        while (q.next()) {
            Row r(n);
            for (int i = 0; i < n; ++i)
                r[i] = q.value(i);
            rows.push_back(std::move(r));
        }
        return rows;
    }
    // An IN list returns rows in no promised order, so each key remembers its place in the page.
    // The order thus comes from the snapshot while the values are read now: an edited row shows
    // its new values in its old place until the next requery().
    QHash<QString, int> slot;
    slot.reserve(count);
    QVariantList params = query_.params;
    for (int i = 0; i < count; ++i) {
        const QString key = keyAtPosition(first + i);
        slot.insert(key, i);
        params << key;
    }
    // The statement's own values are bound first because its placeholders stand inside the
    // subquery, ahead of the IN list.
    QSqlQuery q = db_.exec(wrapped() + QStringLiteral(" WHERE %1 IN (%2)").arg(query_.keyField, Placeholders(count)), params);
    const int n = q.record().count();
    const int keyIndex = fieldIndex(query_.keyField);
    rows.resize(count);
    while (q.next()) {
        const int at = slot.value(q.value(keyIndex).toString(), -1);
        if (at < 0)
            continue;
        Row r(n);
        for (int i = 0; i < n; ++i)
            r[i] = q.value(i);
        rows[at] = std::move(r);
    }
    return rows; // a row deleted meanwhile stays empty
}

// Everything taken from the previous result goes at once, since old pages or keys would not match
// the new row numbers. Views are told through a model reset, so their indexes do not survive a
// call.
void ListModel::requery()
{
    beginResetModel();
    pages_.clear();
    lru_.clear();
    fieldNames_.clear();
    fieldIndex_.clear();
    rowCount_ = 0;
    sums_.clear();
    keyText_.clear();
    keyEnds_.clear();
    keyed_ = false;
    try {
        if (!query_.sql.isEmpty()) {
            // The names of the output columns, even when there is no row.
            QSqlQuery q = db_.exec(wrapped() + QStringLiteral(" LIMIT 0"), query_.params);
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i) {
                fieldNames_ << rec.fieldName(i);
                fieldIndex_.insert(rec.fieldName(i).toLower(), i);
            }
            // Must follow the loop above: loadKeys() looks the key field up in fieldIndex_ to see
            // whether the statement yields it.
            if (!loadKeys())
                loadTotals();
        }
    } catch (...) {
        // The reset has to be ended even on failure, or attached views would stay in the middle of
        // it. They then see an empty list, the caller gets the error, and reloaded() is not
        // emitted.
        rowCount_ = 0;
        endResetModel();
        throw;
    }
    endResetModel();
    emit reloaded();
}

int ListModel::fieldIndex(const QString &field) const
{
    return fieldIndex_.value(field.toLower(), -1);
}

// Row 600 is offset 88 of page 2. The returned pointer leads into the cache and may dangle once
// another page is loaded, so copy what is needed before asking for another row. Null means out of
// range, a failed read or a row that was not found.
const ListModel::Row *ListModel::rowAt(int row) const
{
    if (row < 0 || row >= rowCount_)
        return nullptr;
    const int page = row / kPageSize;
    auto it = pages_.find(page);
    if (it == pages_.end()) {
        QVector<Row> rows;
        try {
            rows = fetchPage(page);
        } catch (const DbError &e) {
            // The failed page is not cached, so the next request for one of its rows tries again.
            qWarning("list page failed: %s", e.what());
            return nullptr;
        }
        // Makes room before inserting, so at most 40 pages, or 10240 rows, are held. pages_ and
        // lru_ must change together: the branch below relies on lru_ having an entry whenever a
        // page is cached.
        while (int(pages_.size()) >= kMaxPages && !lru_.empty()) {
            pages_.remove(lru_.front());
            lru_.pop_front();
        }
        it = pages_.insert(page, std::move(rows));
        lru_.push_back(page);
    } else if (lru_.back() != page) {
        lru_.remove(page);
        lru_.push_back(page);
    }
    const int offset = row - page * kPageSize;
    return offset < it->size() && !(*it)[offset].isEmpty() ? &(*it)[offset] : nullptr;
}

int ListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rowCount_;
}

int ListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant ListModel::value(int row, const QString &field) const
{
    const int i = fieldIndex(field);
    if (i < 0)
        return {};
    const Row *r = rowAt(row);
    return r && i < r->size() ? r->at(i) : QVariant();
}

// With a snapshot the key comes from memory and no page is loaded, so walking over many rows stays
// cheap.
QString ListModel::keyAt(int row) const
{
    if (keyed_)
        return row >= 0 && row < rowCount_ ? keyAtPosition(row) : QString();
    return value(row, query_.keyField).toString();
}

// The column must be a valid index; data() checks it before calling. Icon cells give no text
// because their picture comes through DecorationRole.
QString ListModel::displayText(int row, int column) const
{
    const ListColumn &c = columns_[column];
    if (c.kind == ColumnKind::RecNo)
        return QString::number(row + 1);
    const QVariant v = value(row, c.field);
    switch (c.kind) {
    case ColumnKind::Money:
        return v.isNull() ? QString() : moneyText(Money::fromDb(v), c.grouped);
    case ColumnKind::LedgerMoney:
        return v.isNull() ? QString() : Money::fromDb(v).toString();
    case ColumnKind::Date: {
        const QDate d = Database::toDate(v);
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
    case ColumnKind::DateTime: {
        const QDateTime dt = Database::toDateTime(v);
        return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
    }
    case ColumnKind::Icon:
        return QString();
    default:
        return v.toString();
    }
}

QVariant ListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= columns_.size())
        return {};
    const ListColumn &c = columns_[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(c.align | Qt::AlignVCenter);
    case Qt::DecorationRole:
        if (c.kind == ColumnKind::Icon)
            return c.icons.value(value(index.row(), c.field).toString());
        return {};
    case Qt::ToolTipRole:
        if (c.kind == ColumnKind::Icon)
            return c.iconTips.value(value(index.row(), c.field).toString());
        return {};
    case MoneyRole:
        return c.isMoney() ? QVariant::fromValue(Money::fromDb(value(index.row(), c.field))) : QVariant();
    case RawRole:
        return c.kind == ColumnKind::RecNo ? QVariant(index.row() + 1) : value(index.row(), c.field);
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        // The styler runs for each cell and for each of the two colour roles, so it should be
        // quick. A colour left invalid returns nothing, and the view keeps its own.
        if (!styler_)
            return {};
        const auto style = styler_(*this, index.row());
        if (!style)
            return {};
        const QColor color = role == Qt::ForegroundRole ? style->foreground : style->background;
        return color.isValid() ? QVariant(color) : QVariant();
    }
    default:
        return {};
    }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns_[section].title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

bool ListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size() || role != Qt::EditRole)
        return false;
    columns_[section].title = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

// Only keys are in memory, so a new order means a new query. A column that cannot be sorted leaves
// the present order and rows untouched.
void ListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columns_.size() || !columns_[column].sortable() || !isIdentifier(columns_[column].field))
        return;
    sortColumn_ = column;
    sortOrder_ = order;
    requery();
}

// Compares UTF-8 bytes, lengths first, so the snapshot is searched without decoding a key or
// running a query. Without a snapshot the database numbers the rows in the same order; ROW_NUMBER
// starts at 1, so 257 becomes row 256.
int ListModel::rowOfKey(const QString &key)
{
    if (key.isEmpty() || rowCount_ == 0)
        return -1;
    if (keyed_) {
        const QByteArray k = key.toUtf8();
        quint32 begin = 0;
        for (int r = 0; r < rowCount_; ++r) {
            const quint32 end = keyEnds_[r];
            if (end - begin == quint32(k.size()) && memcmp(keyText_.constData() + begin, k.constData(), k.size()) == 0)
                return r;
            begin = end;
        }
        return -1;
    }
    if (!isIdentifier(query_.keyField))
        return -1;
    // Never empty here: the key field has just passed isIdentifier(), so orderClause() contains at
    // least that term.
    const QString order = orderClause().mid(QStringLiteral(" ORDER BY ").size());
    QVariantList params = query_.params;
    params << key;
    const QVariant rn = db_.scalar(QStringLiteral("SELECT rn FROM (SELECT %1 AS k_, ROW_NUMBER() OVER (ORDER BY %2) AS rn "
                                                  "FROM (%3) q) x WHERE k_ = ?")
                                       .arg(query_.keyField, order, query_.sql),
                                   params);
    return rn.isValid() ? rn.toInt() - 1 : -1;
}

// A summed money column shows its total over the whole result, not just the cached pages, and its
// fixed footer text is then ignored.
QString ListModel::footerText(int column) const
{
    if (column < 0 || column >= columns_.size())
        return {};
    const ListColumn &c = columns_[column];
    if (c.isMoney() && c.sum)
        return moneyText(sums_.value(c.field.toLower()), c.grouped);
    return c.footerText;
}

// An empty function turns colouring off. The rows themselves do not change, so a repaint is
// requested rather than a requery.
void ListModel::setRowStyler(std::function<std::optional<RowStyle>(const ListModel &, int)> styler)
{
    styler_ = std::move(styler);
    if (rowCount_ > 0)
        emit dataChanged(index(0, 0), index(rowCount_ - 1, columnCount() - 1));
}
