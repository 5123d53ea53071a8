#pragma once

#include "data/Database.h"

#include <QString>
#include <QStringList>
#include <vector>

// Flat rows that point to their parent (departments, securable objects),
// read once and turned into a forest.
struct TreeRows {
    QStringList fields;           // every column of the statement
    std::vector<QStringList> rows; // values in field order
    int keyColumn = -1;
    int parentColumn = -1;
    int captionColumn = -1;

    int size() const { return int(rows.size()); }
    QString key(int i) const { return rows[i][keyColumn]; }
    QString parent(int i) const { return parentColumn >= 0 ? rows[i][parentColumn] : QString(); }
    QString caption(int i) const { return rows[i][captionColumn]; }
    int fieldIndex(const QString &field) const;
};

// Runs the statement and names the key, parent and caption fields (any case).
// The caption falls back to the key when it is not a field. Returns rows with
// keyColumn -1 when the fields do not allow a tree: key unknown, parent
// given but unknown, or both the same field.
TreeRows LoadTreeRows(Database &db, const QString &sql, const QString &keyField, const QString &parentField,
                      const QString &captionField, const QVariantList &params = {});

// One node of the forest: the row it shows and its children in row order.
struct TreeNodeSpec {
    int row = -1;
    std::vector<TreeNodeSpec> children;
};

// The rows whose parent is the root value become the top level, each row
// goes under the first row whose key is its parent, children keep row order.
// Rows that cannot be reached from the root (orphans, cycles) are left out.
std::vector<TreeNodeSpec> BuildForest(const TreeRows &rows, const QString &rootValue);

// "显示层次": with N levels asked on a node at level selLevel (0 = top),
// a node at nodeLevel under it is expanded exactly when this holds.
inline bool TreeLevelExpanded(int n, int selLevel, int nodeLevel)
{
    return n + selLevel - 2 >= nodeLevel;
}

// The find dialog's test: contains (fuzzy) or equals, optionally ignoring case.
bool TreeTextMatches(const QString &text, const QString &value, bool ignoreCase, bool fuzzy);
