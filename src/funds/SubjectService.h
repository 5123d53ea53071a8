#pragma once

#include "data/Database.h"

#include <QAbstractTableModel>
#include <QVector>

// Income, expense and internal-transfer subjects: three flat lists of the
// dictionary, ordered by their sort code. Vouchers keep a subject's name as
// text, so renaming or deleting one never touches them.
namespace Subjects {
inline const QString Income = QStringLiteral("收入科目");
inline const QString Expense = QStringLiteral("支出科目");
inline const QString Transfer = QStringLiteral("内部转账科目");
inline const QString NameMissing = QStringLiteral("请录入科目名称，否则无法保存！");

// The names of a list in order.
QStringList Names(Database &db, const QString &domain);
// Adds a subject at the end of its list, as the picker's quick add does
// (name and remark the same text); returns its id.
QString QuickAdd(Database &db, const QString &domain, const QString &name);
} // namespace Subjects

// One list of subjects edited in place: "科目名称", "排序码", "备注". Edits
// stay in memory until post() writes them in one transaction; a removal is
// written at once.
class SubjectModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn = 0, TagColumn = 1, RemarkColumn = 2 };

    SubjectModel(Database &db, const QString &domain, QObject *parent = nullptr);

    const QString &domain() const { return domain_; }
    void setEditable(bool editable) { editable_ = editable; }
    void load();
    int appendRow(); // a new row of the maintenance grid; returns it
    void removeSubject(int row);
    bool hasPendingEdits() const;
    // Writes pending rows; empty on success, else the refusal (a row without
    // a name, whose row is given). DbError on a database failure.
    QString post(int *badRow = nullptr);

    QString idAt(int row) const { return rows_[row].id; }
    QString nameAt(int row) const { return rows_[row].name; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        QString id; // empty until first posted
        QString name;
        QVariant tag; // int or null
        QString meaning;
        int isHidden = 1;
        bool dirty = false;
    };

    Database &db_;
    QString domain_;
    QVector<Row> rows_;
    bool editable_ = true;
};
