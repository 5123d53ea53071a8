#pragma once

#include "data/Database.h"

#include <QAbstractTableModel>
#include <QVector>

// Adds one dictionary entry (the quick-add dialog): new key, the text as
// entry and remark, pinyin initials, placed after the domain's last entry.
// Returns the new id.
QString AddRefcodeEntry(Database &db, const QString &domain, const QString &parentId, const QString &text);

// The entries of one dictionary domain, edited in place: column 0 the entry
// text (titled with the domain name), column 1 "排序码". Edits stay in memory
// until post() writes them in one transaction; a removal is written at once.
class RefcodeModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TextColumn = 0, TagColumn = 1 };

    RefcodeModel(Database &db, const QString &domain, QObject *parent = nullptr);

    const QString &domain() const { return domain_; }
    void load();                 // re-reads the domain, dropping unposted edits
    int appendEntry();           // returns the new row
    void removeEntry(int row);   // deletes the entry (DbError on failure)
    void post();                 // writes every pending edit (DbError on failure)
    bool hasPendingEdits() const;
    // Fills empty pinyin initials from the entry text (leaving a column).
    void fillInitials(int row);

    QString idAt(int row) const { return entries_[row].id; }
    QString initialsAt(int row) const { return entries_[row].midValue; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Entry {
        QString id; // empty until first posted
        QString lowValue;
        QString midValue;
        QString meaning;
        QVariant tag; // int or null
        bool dirty = false;
    };
    int nextTag() const;

    Database &db_;
    QString domain_;
    QVector<Entry> entries_;
};
