/*
 * Checks how flat rows with a key and a parent column become a nested forest, and the small rules
 * for level expansion and text search. Most forests are built from rows in memory; the last test
 * loads deptinfo to check how field names are resolved. Nodes refer to their row, so captions are
 * looked up in the TreeRows the forest was built from.
 */
#include "support/TestDb.h"

#include "framework/TreeRows.h"

#include "data/Identifiers.h"

namespace {

TreeRows rowsOf(std::initializer_list<std::array<const char *, 3>> list)
{
    TreeRows t;
    t.fields = QStringList{"id", "parent", "name"};
    for (const auto &r : list)
        t.rows.push_back(QStringList{r[0], r[1], r[2]});
    t.keyColumn = 0;
    t.parentColumn = 1;
    t.captionColumn = 2;
    return t;
}

// "name(child,child)" in tree order, to compare shapes at a glance.
QString shape(const TreeRows &t, const std::vector<TreeNodeSpec> &nodes)
{
    QStringList parts;
    for (const TreeNodeSpec &n : nodes) {
        QString s = t.caption(n.row);
        if (!n.children.empty())
            s += u'(' + shape(t, n.children) + u')';
        parts << s;
    }
    return parts.join(u',');
}

TEST(TreeForest, ChildrenFollowRowOrderAndOrphansAreLeftOut)
{
    // Row 2 comes before its parent 1 and still nests under it. The parent X of row 9 does not
    // exist, so 9 cannot be reached from root 0, and row 5 under it is left out too.
    const TreeRows t = rowsOf({{"2", "1", "b"},
                               {"1", "0", "a"},
                               {"9", "X", "orphan"},
                               {"3", "1", "c"},
                               {"4", "2", "d"},
                               {"5", "9", "under-orphan"},
                               {"6", "0", "e"}});
    EXPECT_EQ(shape(t, BuildForest(t, "0")), QStringLiteral("a(b(d),c),e"));
}

TEST(TreeForest, CyclesAndSelfParentsEndAndDuplicateKeysTakeTheFirst)
{
    // The first row has the root key as its own key and parent; it appears once and is not nested
    // in itself. Rows 1 and 2 point at each other and are never reached from 0. Both rows with key
    // 7 are shown, but the child goes to the first.
    const TreeRows t = rowsOf({{"0", "0", "self-root"},
                               {"1", "2", "loop1"},
                               {"2", "1", "loop2"},
                               {"7", "0", "first7"},
                               {"7", "0", "second7"},
                               {"8", "7", "child"}});
    EXPECT_EQ(shape(t, BuildForest(t, "0")), QStringLiteral("self-root,first7(child),second7"));
}

TEST(TreeForest, DeepChainsAndManyRowsBuild)
{
    TreeRows t = rowsOf({});
    const int n = 50000;
    for (int i = 1; i <= n; ++i)
        t.rows.push_back(QStringList{QString::number(i), QString::number(i - 1), QString::number(i)});
    const auto forest = BuildForest(t, "0");
    ASSERT_EQ(forest.size(), 1u);
    int depth = 0;
    // Walks down in a loop because a chain of 50000 nodes could exhaust the stack in a recursive
    // helper such as shape(). n nodes have n - 1 steps between them.
    for (const TreeNodeSpec *node = &forest[0]; !node->children.empty(); node = &node->children[0])
        ++depth;
    EXPECT_EQ(depth, n - 1);
}

// The arguments are N, the level of the selected node and the level of the node asked about. The
// cases fit level < selected + N - 1: for N = 2 and selected 0, level 0 opens and level 1 does
// not.
TEST(TreeLevels, NLevelsBelowTheSelectedNode)
{
    // N = 1 collapses the node itself, 2 shows its children, 3 its grandchildren
    EXPECT_FALSE(TreeLevelExpanded(1, 0, 0));
    EXPECT_TRUE(TreeLevelExpanded(2, 0, 0));
    EXPECT_FALSE(TreeLevelExpanded(2, 0, 1));
    EXPECT_TRUE(TreeLevelExpanded(3, 0, 1));
    EXPECT_TRUE(TreeLevelExpanded(2, 1, 1));
}

TEST(TreeFind, FuzzyAndExactMatching)
{
    // The third argument ignores case, and the fourth accepts a part of the caption instead of the
    // whole.
    EXPECT_TRUE(TreeTextMatches("财务部", "财务", true, true));
    EXPECT_FALSE(TreeTextMatches("财务部", "财务", true, false));
    EXPECT_TRUE(TreeTextMatches("财务", "财务", true, false));
    EXPECT_TRUE(TreeTextMatches("Sales", "sal", true, true));
    EXPECT_FALSE(TreeTextMatches("Sales", "sal", false, true));
}

class TreeRowsTest : public DbTest {};

TEST_P(TreeRowsTest, FieldsAreFoundInAnyCaseAndBadFieldsBuildNothing)
{
    db->exec("INSERT INTO deptinfo (id, dept_name, parent_deptid, tag) VALUES ('D1', '总部', '0', 1), ('D2', '财务部', 'D1', 2)");
    TreeRows t = LoadTreeRows(*db, "SELECT * FROM deptinfo ORDER BY tag", "ID", "Parent_DeptId", "dept_name");
    EXPECT_EQ(shape(t, BuildForest(t, "0")), QStringLiteral("总部(财务部)"));

    t = LoadTreeRows(*db, "SELECT * FROM deptinfo ORDER BY tag", "id", "parent_deptid", "no_such_field");
    EXPECT_EQ(shape(t, BuildForest(t, "0")), QStringLiteral("D1(D2)")); // caption falls back to the key

    EXPECT_TRUE(BuildForest(LoadTreeRows(*db, "SELECT * FROM deptinfo", "nokey", "parent_deptid", "dept_name"), "0").empty());
    EXPECT_TRUE(BuildForest(LoadTreeRows(*db, "SELECT * FROM deptinfo", "id", "noparent", "dept_name"), "0").empty());
    // id and ID name the same column, and using one column as both key and parent builds nothing,
    // just like a missing field.
    EXPECT_TRUE(BuildForest(LoadTreeRows(*db, "SELECT * FROM deptinfo", "id", "ID", "dept_name"), "0").empty());
}

KOVREL_ENGINES(TreeRowsTest);

} // namespace
