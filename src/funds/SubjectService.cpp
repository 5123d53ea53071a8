/*
 * Reads and edits the subject lists kept in refcode, one list per domain_no. The functions in
 * Subjects work straight on the table, while SubjectModel loads a list into rows_, marks edited
 * rows dirty and writes them together in post(). Both store the pinyin initials in mid_value,
 * derived from the name on each write.
 */
#include "SubjectService.h"

#include "core/PinyinInitials.h"
#include "data/Identifiers.h"

namespace {
// MAX skips null sort codes and COALESCE covers an empty list, so the first tag is 1. Gaps stay
// open: tags 1, 2 and 5 give 6.
int nextTag(Database &db, const QString &domain)
{
    return db.scalar(QStringLiteral("SELECT COALESCE(MAX(tag), 0) FROM refcode WHERE domain_no = ?"), {domain}).toInt() + 1;
}
} // namespace

QStringList Subjects::Names(Database &db, const QString &domain)
{
    // The id settles equal sort codes; load() uses the same order, so picker and grid agree.
    // Hidden subjects are listed too.
    QSqlQuery q = db.exec(QStringLiteral("SELECT low_value FROM refcode WHERE domain_no = ? ORDER BY tag, id"), {domain});
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QString Subjects::QuickAdd(Database &db, const QString &domain, const QString &name)
{
    // The new id, the highest tag and the insert belong to one transaction. The row is stored with
    // is_hidden 0, whereas one started by appendRow carries 1.
    Transaction tx(db);
    const QString id = NewId(db, QStringLiteral("refcode"));
    // Placed after the last subject, so the list order is the same on both engines.
    db.exec(QStringLiteral("INSERT INTO refcode (id, parent_id, domain_no, low_value, mid_value, meaning, tag, is_hidden) "
                           "VALUES (?, '0', ?, ?, ?, ?, ?, 0)"),
            {id, domain, name, PinyinInitials(name).toLower(), name, nextTag(db, domain)});
    tx.commit();
    return id;
}

SubjectModel::SubjectModel(Database &db, const QString &domain, QObject *parent)
    : QAbstractTableModel(parent), db_(db), domain_(domain)
{
}

void SubjectModel::load()
{
    // The reset replaces all rows, so edits not yet posted are dropped.
    beginResetModel();
    rows_.clear();
    QSqlQuery q = db_.exec(QStringLiteral("SELECT id, low_value, tag, meaning, is_hidden FROM refcode "
                                          "WHERE domain_no = ? ORDER BY tag, id"),
                           {domain_});
    while (q.next()) {
        Row r;
        r.id = q.value(0).toString();
        r.name = q.value(1).toString();
        // A null sort code stays null instead of becoming 0, so the cell shows blank and post()
        // writes null back.
        r.tag = q.value(2).isNull() ? QVariant() : QVariant(q.value(2).toInt());
        r.meaning = q.value(3).toString();
        r.isHidden = q.value(4).toInt();
        rows_.push_back(r);
    }
    endResetModel();
}

int SubjectModel::appendRow()
{
    const int row = rows_.size();
    beginInsertRows({}, row, row);
    Row r;
    // Dirty from the start, so post() refuses the new row until it has a name.
    r.dirty = true;
    rows_.push_back(r);
    endInsertRows();
    return row;
}

void SubjectModel::removeSubject(int row)
{
    if (row < 0 || row >= rows_.size())
        return;
    // A row without an id was never stored and only leaves the grid. The delete comes first, so if
    // it throws the row is still shown.
    if (!rows_[row].id.isEmpty())
        db_.exec(QStringLiteral("DELETE FROM refcode WHERE id = ?"), {rows_[row].id});
    beginRemoveRows({}, row, row);
    rows_.remove(row);
    endRemoveRows();
}

bool SubjectModel::hasPendingEdits() const
{
    for (const Row &r : rows_)
        if (r.dirty)
            return true;
    return false;
}

QString SubjectModel::post(int *badRow)
{
    // All dirty rows are checked before anything is written; the first one without a name stops
    // the whole post. Untouched rows are not checked.
    for (int i = 0; i < rows_.size(); ++i) {
        if (rows_[i].dirty && rows_[i].name.trimmed().isEmpty()) {
            if (badRow)
                *badRow = i;
            return Subjects::NameMissing;
        }
    }
    if (!hasPendingEdits())
        return {};
    Transaction tx(db_);
    // Works on a copy, so new ids and cleared dirty flags reach rows_ only after the commit. If a
    // statement throws, the edits are still pending and post() can be called again.
    QVector<Row> next = rows_;
    for (Row &r : next) {
        if (!r.dirty)
            continue;
        // The order must match low_value, mid_value, tag, meaning in both statements below. The
        // update leaves is_hidden as stored.
        const QVariantList values = {r.name, PinyinInitials(r.name).toLower(), r.tag, r.meaning};
        if (r.id.isEmpty()) {
            r.id = NewId(db_, QStringLiteral("refcode"));
            db_.exec(QStringLiteral("INSERT INTO refcode (id, parent_id, domain_no, low_value, mid_value, tag, meaning, is_hidden) "
                                    "VALUES (?, '0', ?, ?, ?, ?, ?, ?)"),
                     QVariantList{r.id, domain_} + values + QVariantList{r.isHidden});
        } else {
            db_.exec(QStringLiteral("UPDATE refcode SET low_value = ?, mid_value = ?, tag = ?, meaning = ? WHERE id = ?"),
                     values + QVariantList{r.id});
        }
        r.dirty = false;
    }
    tx.commit();
    rows_ = next;
    return {};
}

int SubjectModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: Qt asks for children of valid cells as well, and these have none.
    return parent.isValid() ? 0 : rows_.size();
}

int SubjectModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant SubjectModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const Row &r = rows_[index.row()];
    switch (index.column()) {
    case NameColumn: return r.name;
    case TagColumn: return r.tag;
    case RemarkColumn: return r.meaning;
    }
    return {};
}

bool SubjectModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !editable_)
        return false;
    Row &r = rows_[index.row()];
    switch (index.column()) {
    case NameColumn: r.name = value.toString().trimmed(); break;
    case TagColumn: {
        bool ok = false;
        const int tag = value.toString().trimmed().toInt(&ok);
        // Blank clears the code to null, "12" stores 12, and "a1" is refused before the row is
        // changed or marked dirty.
        if (!ok && !value.toString().trimmed().isEmpty())
            return false; // a sort code is a number
        r.tag = ok ? QVariant(tag) : QVariant();
        break;
    }
    case RemarkColumn: r.meaning = value.toString(); break;
    default: return false;
    }
    // Set even when the value equals the old one, so such a row is written again by post().
    r.dirty = true;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags SubjectModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // setData() tests editable_ as well, so calls that bypass the view's flags are refused too.
    if (editable_)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant SubjectModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn: return QStringLiteral("科目名称");
    case TagColumn: return QStringLiteral("排序码");
    case RemarkColumn: return QStringLiteral("备注");
    }
    return {};
}
