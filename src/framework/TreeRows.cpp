/*
 * Reads a query's rows as text and arranges them as a forest of row numbers. LoadTreeRows() copies
 * the whole result and finds the key, parent and caption columns by name; BuildForest() then links
 * rows by key and parent text, starting from those whose parent equals rootValue. Nodes refer to
 * rows by index, so a forest has meaning only with the TreeRows it was built from.
 */
#include "TreeRows.h"

#include <QHash>
#include <QSqlRecord>

int TreeRows::fieldIndex(const QString &field) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TreeRows LoadTreeRows(Database &db, const QString &sql, const QString &keyField, const QString &parentField,
                      const QString &captionField, const QVariantList &params)
{
    TreeRows out;
    QSqlQuery q = db.exec(sql, params);
    // Taken before the first next(), so an empty result still has its field names.
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        out.fields << rec.fieldName(i);
    const int n = rec.count();
    while (q.next()) {
        QStringList values;
        values.reserve(n);
        for (int i = 0; i < n; ++i)
            values << q.value(i).toString();
        out.rows.push_back(std::move(values));
    }
    const int key = out.fieldIndex(keyField);
    const int parent = parentField.isEmpty() ? -1 : out.fieldIndex(parentField);
    // Returns before any column number is assigned, though fields and rows are already filled. An
    // empty parentField is accepted, a missing one is not.
    if (key < 0 || (!parentField.isEmpty() && parent < 0) || keyField.compare(parentField, Qt::CaseInsensitive) == 0)
        return out;
    out.keyColumn = key;
    out.parentColumn = parent;
    const int caption = out.fieldIndex(captionField);
    out.captionColumn = caption >= 0 ? caption : key;
    return out;
}

std::vector<TreeNodeSpec> BuildForest(const TreeRows &rows, const QString &rootValue)
{
    std::vector<TreeNodeSpec> forest;
    if (rows.keyColumn < 0 || rows.rows.empty())
        return forest;
    const int n = rows.size();
    QHash<QString, int> firstOfKey;
    firstOfKey.reserve(n);
    // When a key repeats, its first row receives all the children.
    for (int i = 0; i < n; ++i)
        if (!firstOfKey.contains(rows.key(i)))
            firstOfKey.insert(rows.key(i), i);

    std::vector<std::vector<int>> children(n);
    std::vector<int> top;
    for (int i = 0; i < n; ++i) {
        const QString p = rows.parent(i);
        if (p == rootValue) {
            top.push_back(i);
            continue;
        }
        // A row whose parent is neither rootValue nor a known key is left out of the forest.
        const auto it = firstOfKey.constFind(p);
        if (it != firstOfKey.constEnd())
            children[*it].push_back(i);
    }

    // Depth-first without recursion, so a deep chain cannot exhaust the stack;
    // a row is placed once, which also ends any cycle.
    std::vector<char> placed(n, 0);
    struct Frame {
        TreeNodeSpec *node;
        size_t next;
    };
    // Frames hold pointers into forest and into the children vectors. Both are reserved to full
    // size before use, since a reallocation in push_back would leave those pointers dangling.
    forest.reserve(top.size());
    for (int t : top) {
        if (placed[t])
            continue;
        placed[t] = 1;
        forest.push_back(TreeNodeSpec{t, {}});
        std::vector<Frame> stack{{&forest.back(), 0}};
        while (!stack.empty()) {
            Frame &f = stack.back();
            const std::vector<int> &kids = children[f.node->row];
            if (f.next == 0)
                f.node->children.reserve(kids.size());
            if (f.next >= kids.size()) {
                stack.pop_back();
                continue;
            }
            const int c = kids[f.next++];
            if (placed[c])
                continue;
            placed[c] = 1;
            f.node->children.push_back(TreeNodeSpec{c, {}});
            // This may move the frames, so f must not be used after it.
            stack.push_back(Frame{&f.node->children.back(), 0});
        }
    }
    return forest;
}

bool TreeTextMatches(const QString &text, const QString &value, bool ignoreCase, bool fuzzy)
{
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // An empty value matches every text when fuzzy, but only an empty text otherwise.
    return fuzzy ? text.contains(value, cs) : text.compare(value, cs) == 0;
}
