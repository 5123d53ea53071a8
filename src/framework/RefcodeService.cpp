/*
 * Keeps the entries of a dictionary domain in the refcode table, either adding one directly or
 * editing a list in memory. The model works on entries_: load() fills it, setData(), appendEntry()
 * and fillInitials() change it and set dirty, and post() writes the dirty entries and clears the
 * flag. An empty id marks an entry with no row in the table yet, so it decides between INSERT and
 * UPDATE and whether a removal needs a DELETE. Both ways of adding give the new entry a tag one
 * past the highest.
 */
#include "RefcodeService.h"

#include "core/PinyinInitials.h"
#include "data/Identifiers.h"

namespace {
QString initialsOf(const QString &text)
{
    return PinyinInitials(text).toLower();
}

// COALESCE turns the null MAX of an empty domain into 0, so its first entry gets tag 1.
int maxTag(Database &db, const QString &domain)
{
    return db.scalar(QStringLiteral("SELECT COALESCE(MAX(tag), 0) FROM refcode WHERE domain_no = ?"), {domain}).toInt();
}
} // namespace

QString AddRefcodeEntry(Database &db, const QString &domain, const QString &parentId, const QString &text)
{
    Transaction tx(db);
    const QString id = NewId(db, QStringLiteral("refcode"));
    db.exec(QStringLiteral("INSERT INTO refcode (id, parent_id, domain_no, low_value, mid_value, meaning, tag, is_hidden) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, 1)"),
            {id, parentId.isEmpty() ? QStringLiteral("0") : parentId, domain, text, initialsOf(text), text,
             maxTag(db, domain) + 1});
    tx.commit();
    return id;
}

RefcodeModel::RefcodeModel(Database &db, const QString &domain, QObject *parent)
    : QAbstractTableModel(parent), db_(db), domain_(domain)
{
}

void RefcodeModel::load()
{
    beginResetModel();
    entries_.clear();
    QSqlQuery q = db_.exec(QStringLiteral("SELECT id, low_value, mid_value, meaning, tag FROM refcode "
                                          "WHERE domain_no = ? ORDER BY tag, id"),
                           {domain_});
    while (q.next()) {
        Entry e;
        e.id = q.value(0).toString();
        e.lowValue = q.value(1).toString();
        e.midValue = q.value(2).toString();
        e.meaning = q.value(3).toString();
        // A null tag is kept as an invalid QVariant; toInt() alone would make it 0, and posting
        // any edit of the entry would then write that 0.
        e.tag = q.value(4).isNull() ? QVariant() : QVariant(q.value(4).toInt());
        entries_.push_back(e);
    }
    endResetModel();
}

// Counts the entries in memory, unposted ones included, so that two appends in a row get different
// tags: 3, null and 7 give 8, then 9.
int RefcodeModel::nextTag() const
{
    int max = 0;
    for (const Entry &e : entries_)
        if (e.tag.isValid())
            max = qMax(max, e.tag.toInt());
    return max + 1;
}

int RefcodeModel::appendEntry()
{
    const int row = int(entries_.size());
    beginInsertRows({}, row, row);
    Entry e;
    e.tag = nextTag();
    e.dirty = true;
    entries_.push_back(e);
    endInsertRows();
    return row;
}

void RefcodeModel::removeEntry(int row)
{
    if (row < 0 || row >= entries_.size())
        return;
    // The database goes first: when the DELETE throws, the row stays in the model. An entry
    // without an id has nothing to delete there.
    if (!entries_[row].id.isEmpty())
        db_.exec(QStringLiteral("DELETE FROM refcode WHERE id = ? AND domain_no = ?"), {entries_[row].id, domain_});
    beginRemoveRows({}, row, row);
    entries_.remove(row);
    endRemoveRows();
}

bool RefcodeModel::hasPendingEdits() const
{
    for (const Entry &e : entries_)
        if (e.dirty)
            return true;
    return false;
}

void RefcodeModel::post()
{
    if (!hasPendingEdits())
        return;
    // New ids and derived initials go into this copy too, so after a failed write a new entry
    // still has an empty id and the next post() inserts it instead of updating a row that does not
    // exist.
    QVector<Entry> next = entries_;
    Transaction tx(db_);
    for (Entry &e : next) {
        if (!e.dirty)
            continue;
        // Initials are derived only when empty; existing ones stay as they are, even if the entry
        // text has changed.
        if (e.midValue.isEmpty())
            e.midValue = initialsOf(e.lowValue);
        if (e.id.isEmpty()) {
            e.id = NewId(db_, QStringLiteral("refcode"));
            db_.exec(QStringLiteral("INSERT INTO refcode (id, parent_id, domain_no, low_value, mid_value, meaning, tag, is_hidden) "
                                    "VALUES (?, '0', ?, ?, ?, ?, ?, 1)"),
                     {e.id, domain_, e.lowValue, e.midValue, e.meaning, e.tag});
        } else {
            db_.exec(QStringLiteral("UPDATE refcode SET low_value = ?, mid_value = ?, tag = ? WHERE id = ?"),
                     {e.lowValue, e.midValue, e.tag, e.id});
        }
        e.dirty = false;
    }
    tx.commit();
    // Only now, so a failed write leaves every edit pending.
    entries_ = next;
}

void RefcodeModel::fillInitials(int row)
{
    if (row < 0 || row >= entries_.size())
        return;
    Entry &e = entries_[row];
    if (!e.midValue.isEmpty())
        return;
    const QString mid = initialsOf(e.lowValue);
    if (mid.isEmpty())
        return;
    // Neither column shows the initials, so no dataChanged is emitted; the dirty flag is what
    // makes post() save them.
    e.midValue = mid;
    e.dirty = true;
}

int RefcodeModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(entries_.size());
}

int RefcodeModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant RefcodeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Entry &e = entries_[index.row()];
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return index.column() == TextColumn ? QVariant(e.lowValue) : (e.tag.isValid() ? e.tag : QVariant());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (index.column() == TagColumn ? Qt::AlignHCenter : Qt::AlignLeft));
    return {};
}

bool RefcodeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    Entry &e = entries_[index.row()];
    if (index.column() == TextColumn) {
        const QString text = value.toString();
        // Closing an editor without a change must not leave the entry pending.
        if (text == e.lowValue)
            return true;
        e.lowValue = text;
    } else {
        // Blank text clears the tag to null, " 12 " becomes the int 12, and "abc" is refused with
        // the entry untouched.
        const QString text = value.toString().trimmed();
        QVariant tag;
        if (!text.isEmpty()) {
            bool ok = false;
            const int n = text.toInt(&ok);
            if (!ok)
                return false;
            tag = n;
        }
        if (tag == e.tag)
            return true;
        e.tag = tag;
    }
    e.dirty = true;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags RefcodeModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
}

QVariant RefcodeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return section == TextColumn ? domain_ : QStringLiteral("排序码");
    return QAbstractTableModel::headerData(section, orientation, role);
}
