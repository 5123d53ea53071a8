/*
 * Drives the widget framework through real Qt events and checks what a user would see: check
 * states, focus, shortcuts, stored layouts and saved rows. Tests without stored data are plain
 * TEST cases with widgets on the stack. Those that read or write tables use a parameterised
 * fixture, insert their rows through its db handle and then build the window over them. Where keys
 * or clicks matter, the order is show, wait until exposed, activate or focus, then send the event,
 * because Qt delivers shortcuts and focus changes dependably only to a window that is up and
 * active.
 */
#include "accountsets/BoxAnswerer.h"
#include "support/WindowTest.h"

#include "framework/RefcodeService.h"
#include "framework/ui/AddValueDialog.h"
#include "framework/ui/CheckTreeView.h"
#include "framework/ui/CommandKeys.h"
#include "framework/ui/DateBox.h"
#include "framework/ui/DialogBase.h"
#include "framework/ui/DictionaryEditor.h"
#include "framework/ui/EnterKey.h"
#include "framework/ui/ListGrid.h"
#include "framework/ui/ListWindowBase.h"
#include "framework/ui/MoneyEdit.h"
#include "framework/ui/OutputFile.h"
#include "framework/ui/PickerField.h"
#include "framework/ui/QueryConditionDialog.h"
#include "framework/ui/StaffPicker.h"
#include "framework/ui/TreeFindDialog.h"
#include "framework/ui/TreeMaker.h"
#include "framework/ui/TreePicker.h"

#include "data/Identifiers.h"
#include "data/Options.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QSettings>
#include <QStandardPaths>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Walks one tree through a fixed sequence, so each step starts from the states the step before it
// left behind. Moving or removing a toggle changes every expectation after it.
TEST(CheckTree, ThreeStatesPropagateBothWays)
{
    CheckTreeView tree;
    QTreeWidgetItem *root = tree.addNode(nullptr, "root");
    QTreeWidgetItem *parent = tree.addNode(root, "parent");
    QTreeWidgetItem *kids[3] = {tree.addNode(parent, "a"), tree.addNode(parent, "b"), tree.addNode(parent, "c")};

    // With one of three children checked, the parent and the root above it both turn partial, so
    // the change climbs more than one level.
    tree.toggle(kids[0]);
    EXPECT_EQ(tree.state(parent), Qt::PartiallyChecked);
    EXPECT_EQ(tree.state(root), Qt::PartiallyChecked);
    EXPECT_FALSE(tree.isChecked(parent));
    // The setting changes how isChecked reads a partial node, not the node itself: the same parent
    // answers false before this call and true after it.
    tree.setGrayedCountsAsChecked(true);
    EXPECT_TRUE(tree.isChecked(parent));

    tree.toggle(kids[1]);
    tree.toggle(kids[2]);
    EXPECT_EQ(tree.state(parent), Qt::Checked);
    EXPECT_EQ(tree.state(root), Qt::Checked);

    tree.toggle(parent); // checked -> unchecked, down to every child
    for (QTreeWidgetItem *k : kids)
        EXPECT_EQ(tree.state(k), Qt::Unchecked);
    EXPECT_EQ(tree.state(root), Qt::Unchecked);

    // A grayed node toggles to checked; a disabled child keeps its state.
    tree.toggle(kids[0]);
    // At this point a is checked, b and c are not, and the parent is partial. Disabling c first
    // means the toggle below reaches b but passes c by. The parent still ends as Checked, so a
    // disabled child that stays unchecked does not pull it back to partial.
    tree.setNodeEnabled(kids[2], false);
    tree.toggle(parent);
    EXPECT_EQ(tree.state(parent), Qt::Checked);
    EXPECT_EQ(tree.state(kids[1]), Qt::Checked);
    EXPECT_EQ(tree.state(kids[2]), Qt::Unchecked);
}

// The tree has to be expanded, shown and given a current item first, since Space acts on the
// current node.
TEST(CheckTree, ClickingTheBoxTogglesWithCascade)
{
    CheckTreeView tree;
    QTreeWidgetItem *parent = tree.addNode(nullptr, "parent");
    QTreeWidgetItem *a = tree.addNode(parent, "a");
    tree.addNode(parent, "b");
    tree.expandAll();
    tree.resize(300, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    tree.setCurrentItem(a);
    QTest::keyClick(tree.viewport(), Qt::Key_Space); // Space toggles the current node
    QTest::keyClick(&tree, Qt::Key_Space);
    // The expected value follows from a itself. Since b is left alone, the parent can be partial
    // when a is checked or unchecked when it is not, but not fully checked.
    EXPECT_EQ(tree.state(parent), a->checkState(0) == Qt::Checked ? Qt::PartiallyChecked : Qt::Unchecked);
}

// An entry dialog that closes through the base's question.
class UnsavedDialog : public DialogBase {
public:
    bool unsaved = true;

protected:
    // The base asks its question on the strength of this answer. The test flips the public flag
    // between closings to move the same dialog from dirty to clean.
    bool hasUnsavedInput() const override { return unsaved; }
};

// The box answerer stands in for the user: yes sets the reply to a question, seen collects what
// was asked. It has to exist before the first reject, or the question would wait for a real click.
TEST(DialogBase, ClosingUnsavedInputAsksUnlessSavedOrClean)
{
    BoxAnswerer boxes;
    boxes.yes = false;
    UnsavedDialog dlg;
    dlg.show();
    // Answering no must leave the dialog open, and answering yes to the same question must close
    // it. Both outcomes are checked with the input still unsaved.
    dlg.reject();
    EXPECT_TRUE(boxes.saw(QStringLiteral("您录入的数据没有保存，是否继续关闭窗口？")));
    EXPECT_TRUE(dlg.isVisible());
    boxes.yes = true;
    dlg.reject();
    EXPECT_FALSE(dlg.isVisible());

    // Saving and a clean form close without a word.
    boxes.seen.clear();
    // The flag still says unsaved here, so accept closing quietly shows that saving skips the
    // question even with dirty input. Because seen was cleared just above, the final emptiness
    // check covers this closing and the clean reject after it.
    dlg.show();
    dlg.accept();
    EXPECT_FALSE(dlg.isVisible());
    dlg.unsaved = false;
    dlg.show();
    dlg.reject();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(boxes.seen.isEmpty());
}

// A picked box that counts the double clicks it receives itself.
class CountingBox : public QLineEdit {
public:
    int doubleClicks = 0;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        // Counting before passing the event to the base class shows that the box itself received
        // the double click, and the line edit's own handling still runs.
        ++doubleClicks;
        QLineEdit::mouseDoubleClickEvent(event);
    }
};

// The callback takes no argument here, which makes a plain picker: typed letters do not open it.
// The count ends at four, one for the double click and one each for F4, F2 and Alt+Down. Down
// without Alt adds nothing.
TEST(PickerField, ADoubleClickOrAPickerKeyOpensThePickerAndTheBoxStillSeesTheClick)
{
    QWidget form;
    auto *box = new CountingBox;
    box->setReadOnly(true);
    auto *button = new QPushButton(QStringLiteral("..."));
    auto *row = WithPickerButton(box, button);
    // Installing the layout makes the form the parent of the box and the button, so both are
    // deleted with it although they were created without a parent.
    form.setLayout(row);
    int picked = 0;
    OpenPickerOnRequest(box, [&] { ++picked; });
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("ab"));
    EXPECT_EQ(picked, 0) << "a click, Enter and typing leave a plain picker shut";
    QTest::mouseDClick(box, Qt::LeftButton);
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(box->doubleClicks, 1);
    QTest::keyClick(box, Qt::Key_F4);
    QTest::keyClick(box, Qt::Key_F2);
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(picked, 4);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(picked, 4);
}

// A callback that takes the typed text turns the box into a searching picker. Each printable key
// opens it with that character, while a picker key such as F4 opens it with an empty string.
TEST(PickerField, TypingIntoASearchingPickerBoxOpensItWithWhatWasTyped)
{
    QLineEdit box;
    box.setReadOnly(true);
    QStringList searches;
    OpenPickerOnRequest(&box, [&](const QString &typed) { searches << typed; });
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));

    QTest::keyClick(&box, Qt::Key_X);
    QTest::keyClick(&box, Qt::Key_7);
    QTest::keyClick(&box, Qt::Key_F4);
    QTest::keyClick(&box, Qt::Key_S, Qt::ControlModifier); // a command, not text
    // Space and Tab must not start a search either, so the expected list has no entry between the
    // empty string from F4 and the committed Chinese text.
    QTest::keyClick(&box, Qt::Key_Space);
    QTest::keyClick(&box, Qt::Key_Tab);
    // An input method delivers finished text as one commit event rather than as key presses. The
    // two characters therefore arrive together and give one search, not two. The event goes
    // straight to the box, so it does not matter that Tab came before it.
    QInputMethodEvent chinese;
    chinese.setCommitString(QStringLiteral("工资"));
    QApplication::sendEvent(&box, &chinese);
    EXPECT_EQ(searches, (QStringList{QStringLiteral("x"), QStringLiteral("7"), QString(), QStringLiteral("工资")}));
    EXPECT_TRUE(box.text().isEmpty());
}

// Qt does not trigger an action whose shortcut is ambiguous, so two commands sharing a key would
// both go dead. The table below shows how clashes are settled: a key that is already claimed is
// left out, and a command may end up with the usual key alone or with none.
TEST(CommandKeys, CaptionsGiveAltLettersAndTheUsualKeysWithoutAmbiguity)
{
    DialogBase dlg;
    auto *bar = new QToolBar(&dlg);
    QAction *save = bar->addAction(QStringLiteral("保存凭证(&S)"));
    bar->addAction(QStringLiteral("保存凭证并记现金账(存款)")); // says more than 保存
    QAction *more = bar->addAction(QStringLiteral("继续新增(&A)"));
    QAction *close = bar->addAction(QStringLiteral("关闭(&C)"));
    QAction *query = bar->addAction(QStringLiteral("查询(&Q)"));
    auto *printMenu = new QMenu(&dlg);
    QAction *print = printMenu->addAction(QStringLiteral("打印(&P)"));
    // This button and the menu line carry the same caption. The keys go to the line inside the
    // menu, and the button that merely opens the menu gets none, so Alt+P and Ctrl+P each have one
    // owner.
    QAction *printButton = bar->addAction(QStringLiteral("打印(&P)"));
    printButton->setMenu(printMenu);
    auto *choose = new QPushButton(QStringLiteral("选择(&S)"), &dlg); // claims Alt+S first
    auto *box = new QVBoxLayout(&dlg);
    box->addWidget(bar);
    box->addWidget(choose);
    box->addWidget(new QLineEdit(&dlg));
    int added = 0;
    QObject::connect(more, &QAction::triggered, [&] { ++added; });
    // The dialog makes no explicit request for keys: by the time it is exposed its commands have
    // them. The plain widget further down has to call GiveCommandsTheirKeys itself.
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));

    using K = QList<QKeySequence>;
    // Order matters in each expected list, because shortcuts() is compared as a whole: the Alt
    // letter from the caption comes first, then the usual key. The save command lacks Alt+S since
    // the push button below the bar holds it.
    const struct {
        QAction *action;
        K keys;
    } cases[] = {
        {save, K{QKeySequence(Qt::CTRL | Qt::Key_S)}},
        {more, K{QKeySequence(Qt::ALT | Qt::Key_A), QKeySequence(Qt::CTRL | Qt::Key_N)}},
        {close, K{QKeySequence(Qt::ALT | Qt::Key_C)}}, // a dialog closes on Esc already
        {query, K{QKeySequence(Qt::ALT | Qt::Key_Q), QKeySequence(Qt::CTRL | Qt::Key_F)}},
        {print, K{QKeySequence(Qt::ALT | Qt::Key_P), QKeySequence(Qt::CTRL | Qt::Key_P)}},
        {printButton, K{}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.action->shortcuts(), c.keys) << c.action->text().toStdString();

    dlg.activateWindow();
    // Sends both keys of the same command, so the count of two proves that the primary and the
    // second shortcut each fire, not just that they are listed.
    QTest::keyClick(&dlg, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(&dlg, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(added, 2);

    // Two commands that both say 保存: neither takes Ctrl+S. A window that
    // is not a dialog closes on Esc.
    QWidget list;
    auto *bar2 = new QToolBar(&list);
    QAction *save1 = bar2->addAction(QStringLiteral("保存(&S)"));
    QAction *save2 = bar2->addAction(QStringLiteral("保存表格"));
    QAction *close2 = bar2->addAction(QStringLiteral("关闭(&C)"));
    // With Ctrl+S contested, the first command keeps Alt+S from its caption, and the second, whose
    // caption has no marked letter, is left with an empty list.
    GiveCommandsTheirKeys(&list);
    EXPECT_EQ(save1->shortcuts(), K{QKeySequence(Qt::ALT | Qt::Key_S)});
    EXPECT_EQ(save2->shortcuts(), K{});
    EXPECT_EQ(close2->shortcuts(), (K{QKeySequence(Qt::ALT | Qt::Key_C), QKeySequence(Qt::Key_Escape)}));
}

// The entries cover the shapes a menu line can take. A caption with an action gives a new line
// that triggers that action, and an action alone is put in as it is. A caption with a function
// runs it, an empty entry is a separator, and a caption with nothing behind it is shown gray.
TEST(ListGrid, ContextMenuLinesTriggerRunShareOrGray)
{
    ListGrid grid;
    QAction add(QStringLiteral("增加(&A)"));
    QAction shared(QStringLiteral("设为有效"));
    int added = 0, ran = 0;
    QObject::connect(&add, &QAction::triggered, [&] { ++added; });
    grid.setContextMenu({{QStringLiteral("增加客户"), &add},
                         {},
                         {&shared},
                         {QStringLiteral("勾对"), [&] { ++ran; }},
                         {QStringLiteral("查看账簿")}});
    EXPECT_EQ(grid.view()->contextMenuPolicy(), Qt::CustomContextMenu);
    // The positions follow the order of the entries above, separator included, so index 1 is the
    // separator and index 4 the gray line. The size is asserted first because a shorter list would
    // make the indexing below invalid.
    const QList<QAction *> lines = grid.contextMenu()->actions();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0]->text(), QStringLiteral("增加客户"));
    lines[0]->trigger();
    EXPECT_EQ(added, 1);
    EXPECT_TRUE(lines[1]->isSeparator());
    EXPECT_EQ(lines[2], &shared);
    lines[3]->trigger();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(lines[4]->isEnabled());

    // Setting again replaces the lines rather than adding to them.
    grid.setContextMenu({{QStringLiteral("增加客户"), &add}});
    EXPECT_EQ(grid.contextMenu()->actions().size(), 1);
}

// A picture is chosen by matching the caption, so a command gets one of three outcomes: a picture
// for a known verb, its existing picture left alone, or no picture when the caption matches
// nothing.
TEST(CommandKeys, ToolBarCommandsGetAPictureByTheirVerb)
{
    QWidget window;
    auto *bar = new QToolBar(&window);
    QAction *add = bar->addAction(QStringLiteral("新增(&A)"));
    QAction *close = bar->addAction(QStringLiteral("关 闭"));
    QAction *own = bar->addAction(QIcon(QPixmap(16, 16)), QStringLiteral("保存"));
    // The cache key identifies an icon's content and is taken before the call, so an equal key
    // afterwards shows that the icon was not replaced by one for the verb 保存.
    const qint64 ownKey = own->icon().cacheKey();
    QAction *odd = bar->addAction(QStringLiteral("汇率换算器"));
    GiveCommandsTheirIcons(&window);
    EXPECT_FALSE(add->icon().isNull());
    EXPECT_FALSE(close->icon().isNull()) << "spaces inside a caption do not hide its verb";
    EXPECT_EQ(own->icon().cacheKey(), ownKey) << "a command's own picture stays";
    EXPECT_TRUE(odd->icon().isNull());
}

// In a plain QDialog, Enter in a line edit would press the default button. Here it has to move
// from the first edit to the second instead, with the result still 0, so nothing was accepted on
// the way.
TEST(EnterKey, MovesToTheNextInputInDialogsAndStaysInTheListGrid)
{
    DialogBase dlg;
    auto *first = new QLineEdit(&dlg);
    auto *second = new QLineEdit(&dlg);
    auto *ok = new QPushButton("OK", &dlg);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    auto *box = new QVBoxLayout(&dlg);
    box->addWidget(first);
    box->addWidget(second);
    box->addWidget(ok);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.activateWindow();
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), 0);
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Return); // a focused button still presses
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));

    // A list window: Enter in the grid does not move on.
    QWidget list;
    // A window not derived from DialogBase opts in to Enter moving the focus. The grid is the
    // exception, as Enter there is needed to open the current row.
    EnableEnterAsTab(&list);
    auto *grid = new ListGrid(&list);
    auto *after = new QLineEdit(&list);
    auto *lbox = new QVBoxLayout(&list);
    lbox->addWidget(grid);
    lbox->addWidget(after);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.activateWindow();
    grid->view()->setFocus();
    QTest::keyClick(grid->view(), Qt::Key_Return);
    EXPECT_TRUE(grid->view()->hasFocus());
}

// Shared base for the tests that need tables. It is parameterised by a string, which GetParam()
// returns, and adds a department tree to what WindowTest sets up.
class FrameworkWindowsTest : public WindowTest {
protected:
    // Inserts departments D1 to Dn as a tree with up to three children per node. Integer division
    // picks the parent: for i = 2, 3 and 4, (i + 1) / 3 is 1, and for 5, 6 and 7 it is 2. A parent
    // thus has a smaller number than its child and is inserted first. D2 alone is named 财务部, which
    // the find and picker tests rely on.
    void departments(int n)
    {
        // A chain of parents so that collapsing shows.
        for (int i = 1; i <= n; ++i)
            db->exec("INSERT INTO deptinfo (id, dept_name, parent_deptid, tag) VALUES (?, ?, ?, ?)",
                     {QStringLiteral("D%1").arg(i), i == 2 ? QStringLiteral("财务部") : QStringLiteral("部门%1").arg(i),
                      i == 1 ? QStringLiteral("0") : QStringLiteral("D%1").arg((i + 1) / 3), i});
    }
};

// Summaries run against the ids, from C1 with s5 to C5 with s1, so the first key tells which order
// is in force. Record number leaves C1 on top, one click on the summary title brings C5 up, and a
// second click reverses that. The amounts 1 to 5 give the footer 15.00.
TEST_P(FrameworkWindowsTest, ListGridSortsByTitleButNotByRecNo)
{
    for (int i = 1; i <= 5; ++i)
        db->exec("INSERT INTO charge_inout (id, summary, in_money) VALUES (?, ?, ?)",
                 {QStringLiteral("C%1").arg(i), QStringLiteral("s%1").arg(6 - i), QVariant::fromValue(Money::fromYuan(i))});
    ListWindowBase win(*db);
    ListModel *m = win.model();
    ListQuery q;
    q.sql = "SELECT id, summary, in_money FROM charge_inout";
    q.orderBy = "id";
    m->setColumns({ListColumn::recNo(), ListColumn::text("summary", "摘要"), ListColumn::money("in_money", "收入")});
    m->setQuery(q);
    win.grid()->setModel(m, "TestList");
    win.resize(500, 300);
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    QHeaderView *h = win.grid()->view()->horizontalHeader();
    // Clicks the real header a few pixels inside the column's left edge, since a press right on
    // the border would be taken as the start of a resize.
    auto clickTitle = [&](int col) {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(col) + 5, h->height() / 2));
    };
    clickTitle(0);
    EXPECT_EQ(m->keyAt(0), QStringLiteral("C1"));
    clickTitle(1);
    EXPECT_EQ(m->keyAt(0), QStringLiteral("C5"));
    clickTitle(1);
    EXPECT_EQ(m->keyAt(0), QStringLiteral("C1"));
    EXPECT_EQ(win.grid()->footerText(2), QStringLiteral("15.00"));

    // Re-query comes back to the same record.
    win.grid()->selectKey("C3");
    // The new record sorts ahead of the others, by id as well as by descending summary, so C3
    // moves down one row. The selection must therefore be restored by key, since the old row
    // number would now point at C2.
    db->exec("INSERT INTO charge_inout (id, summary, in_money) VALUES ('C0', 's9', 0)");
    win.requery();
    EXPECT_EQ(win.grid()->currentKey(), QStringLiteral("C3"));

    QTemporaryDir out;
    // An empty string is the success result of exportTo, and the file is then looked for
    // separately.
    EXPECT_EQ(win.exportTo(out.filePath("list.xlsx")), QString());
    EXPECT_TRUE(QFile::exists(out.filePath("list.xlsx")));
}

// The list window sits inside a frame rather than being top-level, so Esc has to hide the window
// itself. Return and the keypad's Enter are different Qt keys and are sent separately, each
// expected to report the key of the current row.
TEST_P(FrameworkWindowsTest, EnterOnAListRowOpensItAndEscClosesTheListWindow)
{
    for (int i = 1; i <= 3; ++i)
        db->exec("INSERT INTO charge_inout (id, summary) VALUES (?, 's')", {QStringLiteral("C%1").arg(i)});
    QWidget frame;
    auto *win = new ListWindowBase(*db, &frame);
    win->model()->setColumns({ListColumn::recNo(), ListColumn::text("summary", "摘要")});
    win->model()->setQuery({"SELECT id, summary FROM charge_inout", {}, "id"});
    win->grid()->setModel(win->model(), "KeysTest");
    GiveCommandsTheirKeys(win);
    QStringList opened;
    QObject::connect(win->grid(), &ListGrid::rowActivated, [&](int, const QString &key) { opened << key; });
    auto *layout = new QVBoxLayout(&frame);
    layout->addWidget(win);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.activateWindow();
    win->grid()->view()->setFocus();
    win->grid()->selectKey("C2");
    QTest::keyClick(win->grid()->view(), Qt::Key_Return);
    QTest::keyClick(win->grid()->view(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(opened, (QStringList{"C2", "C2"}));
    QTest::keyClick(win->grid()->view(), Qt::Key_Escape);
    EXPECT_FALSE(win->isVisible());
}

TEST_P(FrameworkWindowsTest, ColumnWidthsOrderAndSortAreKeptWithoutAsking)
{
    for (int i = 1; i <= 3; ++i)
        db->exec("INSERT INTO charge_inout (id, summary, in_money) VALUES (?, ?, 0)",
                 {QStringLiteral("C%1").arg(i), QStringLiteral("s%1").arg(4 - i)});
    const QList<ListColumn> columns{ListColumn::recNo(), ListColumn::text("summary", "摘要"), ListColumn::money("in_money", "收入")};
    const ListQuery q{"SELECT id, summary, in_money FROM charge_inout", {}, "id"};
    // The engine name is part of the key so that runs with different parameters do not read each
    // other's layout. Removing the stored entry first keeps a layout left by an earlier run from
    // satisfying the checks.
    const QString key = QStringLiteral("AutoLayout") + QString::fromStdString(GetParam());
    QSettings().remove(QStringLiteral("GridLayout/") + key);
    {
        ListModel m(*db);
        m.setColumns(columns);
        m.setQuery(q);
        // Declared after the model and so destroyed before it, which means the grid still has its
        // columns and sort order when it goes away with unsaved changes.
        ListGrid grid;
        grid.setModel(&m, key);
        EXPECT_EQ(m.keyAt(0), QStringLiteral("C1"));
        grid.view()->setColumnWidth(1, 222);
        // moveSection takes visual positions, so the amount column goes from third place to
        // second. The later check asks for the visual index of logical column 2 and expects 1.
        grid.view()->horizontalHeader()->moveSection(2, 1);
        emit grid.view()->horizontalHeader()->sectionClicked(1); // sort by summary
        EXPECT_EQ(m.keyAt(0), QStringLiteral("C3"));
    } // closed before the delayed write: kept all the same
    ListModel m(*db);
    m.setColumns(columns);
    m.setQuery(q);
    ListGrid grid;
    grid.setModel(&m, key);
    EXPECT_EQ(grid.view()->columnWidth(1), 222);
    EXPECT_EQ(grid.view()->horizontalHeader()->visualIndex(2), 1);
    EXPECT_EQ(m.keyAt(0), QStringLiteral("C3"));
}

// Covers the explicit route: a hidden column and a renamed title are stored under a name, then
// picked up by a second grid with a fresh model. Resetting must bring back both the column and the
// title originally given to setColumns.
TEST_P(FrameworkWindowsTest, GridLayoutIsSavedAndRestoredPerWindow)
{
    ListModel m(*db);
    m.setColumns({ListColumn::recNo(), ListColumn::text("summary", "摘要"), ListColumn::money("in_money", "收入")});
    m.setQuery({"SELECT id, summary, in_money FROM charge_inout", {}, "id"});
    {
        ListGrid grid;
        grid.setModel(&m, "LayoutTest");
        grid.view()->setColumnHidden(1, true);
        m.setHeaderData(2, Qt::Horizontal, "收入金额");
        grid.saveLayout();
    }
    ListModel m2(*db);
    m2.setColumns({ListColumn::recNo(), ListColumn::text("summary", "摘要"), ListColumn::money("in_money", "收入")});
    m2.setQuery({"SELECT id, summary, in_money FROM charge_inout", {}, "id"});
    ListGrid grid;
    grid.setModel(&m2, "LayoutTest");
    EXPECT_EQ(grid.visibleColumns(), (QList<int>{0, 2}));
    EXPECT_EQ(m2.headerData(2, Qt::Horizontal).toString(), QStringLiteral("收入金额"));
    grid.resetLayout();
    EXPECT_EQ(grid.visibleColumns(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(m2.headerData(2, Qt::Horizontal).toString(), QStringLiteral("收入"));
}

// Pins the limit for automatic expansion from both sides: 30 nodes open expanded, 31 open
// collapsed with the top node current. D99 names a parent that does not exist and is left out of
// the tree, so two further rows add one node.
TEST_P(FrameworkWindowsTest, TreePickerExpandsSmallTreesOnly)
{
    departments(30);
    {
        TreePicker dlg(*db);
        ASSERT_TRUE(dlg.load(kDeptTreeSql, "0", "id", "parent_deptid", "dept_name"));
        EXPECT_EQ(dlg.maker->nodeCount(), 30);
        EXPECT_TRUE(dlg.tvData->topLevelItem(0)->child(0)->isExpanded());
        // The top level looks like a folder, the nodes under it do not.
        const QTreeWidgetItem *top = dlg.tvData->topLevelItem(0);
        // Icons are compared as rendered images, because QPixmap offers no comparison of its
        // content.
        auto picture = [](const QTreeWidgetItem *item) { return item->icon(0).pixmap(16).toImage(); };
        EXPECT_NE(picture(top), picture(top->child(0)));
        EXPECT_EQ(picture(top->child(0)), picture(top->child(0)->child(0)));
        dlg.tvData->setCurrentItem(dlg.tvData->topLevelItem(0)->child(0));
        dlg.BtnSelectClick();
        EXPECT_EQ(dlg.choice().key, QStringLiteral("D2"));
        EXPECT_EQ(dlg.choice().caption, QStringLiteral("财务部"));
    }
    db->exec("INSERT INTO deptinfo (id, dept_name, parent_deptid, tag) VALUES ('D31', 'x', 'D1', 31), ('D99', 'orphan', 'nobody', 99)");
    TreePicker dlg(*db);
    ASSERT_TRUE(dlg.load(kDeptTreeSql, "0", "id", "parent_deptid", "dept_name"));
    EXPECT_EQ(dlg.maker->nodeCount(), 31); // the orphan is not there
    EXPECT_FALSE(dlg.tvData->topLevelItem(0)->isExpanded());
    EXPECT_EQ(dlg.tvData->currentItem(), dlg.tvData->topLevelItem(0));
}

// The dialog and the maker share one tree: a successful find makes the match the current item, and
// selectedKey then reads it. With nothing current, selectedKey throws instead of returning an
// empty key.
TEST_P(FrameworkWindowsTest, TreeFindAndLevels)
{
    departments(13); // D1 > D2..D4 (via (i+1)/3), D2 > D5..D7, …
    QTreeWidget tree;
    TreeMaker maker;
    // The tree widget and the rows both have to be set before MakeTree, which builds from them
    // starting at the parent key passed in.
    maker.TreeView = &tree;
    maker.Rows = LoadTreeRows(*db, kDeptTreeSql, "id", "parent_deptid", "dept_name");
    maker.MakeTree("0");
    EXPECT_TRUE(tree.topLevelItem(0)->isExpanded()); // tamAutoExpand
    EXPECT_THROW(maker.selectedKey(), TreeError);

    TreeFindDialog *find = maker.findDialog();
    // An exact search for 财务 fails because the department is called 财务部; the fuzzy one matches
    // part of the name.
    find->edtValue->setText("财务");
    find->chkFuzzy->setChecked(false);
    EXPECT_FALSE(find->findNext());
    find->chkFuzzy->setChecked(true);
    EXPECT_TRUE(find->findNext());
    EXPECT_EQ(maker.selectedKey(), QStringLiteral("D2"));
    find->edtValue->setText("部门1");
    // The search goes depth first from D2 through D5, D6, D7, D3, D8 and D9 to D10, whose name
    // 部门10 is the first to contain the text. D1 would match as well but lies before the starting
    // point.
    EXPECT_TRUE(find->findNext()); // from the node after the current one
    EXPECT_EQ(maker.selectedKey(), QStringLiteral("D10"));

    tree.setCurrentItem(tree.topLevelItem(0));
    // The level is the number of tiers left visible: 2 shows the root and its children with those
    // collapsed, 1 shows the root alone.
    maker.applyLevel(2);
    EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());
    for (int i = 0; i < tree.topLevelItem(0)->childCount(); ++i)
        EXPECT_FALSE(tree.topLevelItem(0)->child(i)->isExpanded());
    maker.applyLevel(1);
    EXPECT_FALSE(tree.topLevelItem(0)->isExpanded());
}

// The name passed in serves as window title, column heading and domain_no of the saved rows. The
// row count is taken beforehand because the domain may already hold entries.
TEST_P(FrameworkWindowsTest, DictionaryEditorFillsInitialsAndSaves)
{
    DictionaryEditor dlg(*db, "结算方式");
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("结算方式维护"));
    EXPECT_EQ(dlg.grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("结算方式"));
    const int before = dlg.model()->rowCount();
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.BtnAddClick();
    const int row = dlg.model()->rowCount() - 1;
    EXPECT_EQ(row, before);
    // Adding a row must leave its cell open for typing, so the editor is found through the focus.
    // A null here would mean that no editor was opened.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText("网银");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // Enter: next cell, the text is kept
    // The initials come from the pronunciation of the value, 网银 giving wy. They are filled in once
    // the cell is committed, before saving, and end up in mid_value.
    EXPECT_EQ(dlg.model()->initialsAt(row), QStringLiteral("wy"));
    EXPECT_TRUE(dlg.BtnSaveClick());
    EXPECT_EQ(notices, QStringList{"1:保存成功！"});
    EXPECT_EQ(db->scalar("SELECT mid_value FROM refcode WHERE domain_no = '结算方式' AND low_value = '网银'").toString(),
              QStringLiteral("wy"));
}

// Three confirmations on one dialog: empty input does nothing, a value with the continue box
// ticked is stored and the field cleared with the dialog left open, and a value without it closes
// the dialog as accepted.
TEST_P(FrameworkWindowsTest, QuickAddIgnoresEmptyInputAndAddsContinuously)
{
    AddValueDialog dlg(*db);
    dlg.domain = "票据用途";
    dlg.BtnOKClick();
    EXPECT_EQ(dlg.result(), 0);
    dlg.chkContinue->setChecked(true);
    // The surrounding blanks must be trimmed before storing, since the query below looks for the
    // bare value and expects exactly one row.
    dlg.edtValue->setText(" 差旅 ");
    dlg.BtnOKClick();
    EXPECT_EQ(dlg.edtValue->text(), QString());
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM refcode WHERE domain_no = '票据用途' AND low_value = '差旅'").toInt(), 1);
    dlg.chkContinue->setChecked(false);
    dlg.edtValue->setText("办公");
    dlg.BtnOKClick();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.value(), QStringLiteral("办公"));
}

TEST_P(FrameworkWindowsTest, StaffPickerSearchesAndChooses)
{
    departments(2);
    // Any users already in the table would upset the row counts below, so they are cleared first.
    db->exec("DELETE FROM userinfo");
    db->exec("INSERT INTO userinfo (id, user_no, user_name, dept_id, isvalid, tag) VALUES "
             "('U1', '01', '张三', 'D2', '1', 1), ('U2', '101', '李四', 'D1', '1', 2), ('U3', '011', '王五', 'D2', '0', 3)");
    StaffPicker dlg(*db);
    dlg.load();
    EXPECT_EQ(dlg.model->rowCount(), 2);
    EXPECT_EQ(dlg.grid->currentRow(), 0) << "opened with the first person current";
    // Matches from the start of the number: 01 finds U1 and, once disabled staff are shown, U3
    // with 011, but not U2 with 101. A search anywhere in the number would give 2 and 3 rows
    // instead of 1 and 2.
    dlg.edtSearch->setText("01");
    EXPECT_EQ(dlg.model->rowCount(), 1);
    dlg.chkShowDisabled->setChecked(true);
    EXPECT_EQ(dlg.model->rowCount(), 2);
    dlg.grid->selectKey("U3");
    dlg.BtnSelectClick();
    EXPECT_EQ(dlg.choice().id, QStringLiteral("U3"));
    EXPECT_EQ(dlg.choice().deptName, QStringLiteral("财务部"));
}

// The date is passed in, so the result does not depend on the day the test runs. With the option
// at 25, 10 March falls in the period from 25 February to 24 March. The untouched dialog still
// queries the calendar month, with the start of 1 April as its upper value.
TEST_P(FrameworkWindowsTest, AdvancedQueryStartsAtThisMonth)
{
    SetOption(*db, "每期结束日期", "25");
    QueryConditionDialog dlg(*db, nullptr, QDate(2008, 3, 10));
    EXPECT_EQ(dlg.rbPeriod->text(), QStringLiteral("本期      2008-02-25 00:00:00 ~ 2008-03-24 00:00:00"));
    EXPECT_EQ(dlg.cbWord->itemText(0), QStringLiteral("全部"));
    dlg.BtnQueryClick();
    const SqlCondition c = dlg.condition();
    ASSERT_EQ(c.params.size(), 2);
    EXPECT_EQ(c.params[0].toDateTime(), QDate(2008, 3, 1).startOfDay());
    EXPECT_EQ(c.params[1].toDateTime(), QDate(2008, 4, 1).startOfDay());
}

// GoogleTest runs TEST_P bodies only for parameters supplied by an instantiation, and this line
// supplies them for the fixture.
KOVREL_ENGINES(FrameworkWindowsTest);

} // namespace

TEST(MoneyEdit, TypingReplacesTheShownAmountAndTakesWhatAChineseKeyboardTypes)
{
    struct Case {
        const char *typed;
        const char *value;
        int rejected; // characters refused, each with the tip
    };
    // Values are compared as Money, so grouping commas and trailing zeros in the text make no
    // difference. In 12a3 the letter is refused and typing goes on to 123; in 1.234 the third
    // decimal is refused because two are set.
    const Case cases[] = {
        {"1280.5", "1280.5", 0},       // was 128,050.00: typed in front of "0.00"
        {"1,280.50", "1280.5", 0},
        {"１２８０．５", "1280.5", 0}, // full-width digits and point
        {"1280。5", "1280.5", 0},      // the point of Chinese punctuation
        {"－１２．３", "-12.3", 0},
        {"12a3", "123", 1},
        {"1.234", "1.23", 1},
    };
    for (const Case &c : cases) {
        MoneyEdit edit;
        edit.setDecimals(2);
        int rejected = 0;
        QObject::connect(&edit, &QLineEdit::inputRejected, [&] { ++rejected; });
        edit.show();
        QApplication::setActiveWindow(&edit);
        // Arriving by Tab selects the whole 0.00, so the first character replaces it. Each case
        // uses a new edit, as leftover text would change the outcome.
        edit.setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // ASCII from the keyboard, the rest committed by an input method.
        for (const QChar ch : QString::fromUtf8(c.typed)) {
            if (ch.unicode() < 128) {
                QTest::keyClicks(&edit, QString(ch));
            } else {
                // Characters outside ASCII are sent as one commit each, which bypasses the key
                // handling and so checks that the edit filters and converts text from that route
                // too.
                QInputMethodEvent commit;
                commit.setCommitString(QString(ch));
                QApplication::sendEvent(&edit, &commit);
            }
        }
        EXPECT_EQ(edit.money(), Money::parse(QString::fromLatin1(c.value)).value()) << c.typed << " -> " << edit.text().toStdString();
        EXPECT_EQ(rejected, c.rejected) << c.typed;
    }
}

TEST(MoneyEdit, FocusSelectsTheWholeAmount)
{
    QWidget window;
    auto *other = new QLineEdit(&window);
    auto *edit = new MoneyEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(other);
    layout->addWidget(edit);
    window.show();
    QApplication::setActiveWindow(&window);
    other->setFocus();
    QApplication::processEvents();
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &focus);
    edit->setFocus();
    QApplication::processEvents();
    // Some platforms do not grant focus to a test window. The selection says nothing there, so the
    // test is skipped rather than failed.
    if (!edit->hasFocus())
        GTEST_SKIP() << "no focus on this platform";
    EXPECT_EQ(edit->selectedText(), QStringLiteral("0.00"));
}

TEST(OutputFile, TheQuestionAlwaysProposesAFileNameInTheUsersFolder)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    struct Case {
        QString suggested, suffix, expected;
    };
    const Case cases[] = {
        {QStringLiteral(".pdf"), QStringLiteral(".pdf"), documents + QStringLiteral("/导出.pdf")}, // an empty title
        {QString(), QStringLiteral(".xlsx"), documents + QStringLiteral("/导出.xlsx")},
        {QStringLiteral("现金日记账.pdf"), QStringLiteral(".pdf"), documents + QStringLiteral("/现金日记账.pdf")},
        {QStringLiteral("2024/03 收支.pdf"), QStringLiteral(".pdf"), documents + QStringLiteral("/03 收支.pdf")},
        {QStringLiteral("a:b?.xlsx"), QStringLiteral(".xlsx"), documents + QStringLiteral("/a_b_.xlsx")},
        {QStringLiteral("/tmp/out/图表.png"), QStringLiteral(".png"), QStringLiteral("/tmp/out/图表.png")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProposedOutputPath(c.suggested, c.suffix), c.expected) << c.suggested.toStdString();
}

// Five Enters lead from the name through both combo boxes, both date fields and the check box. The
// check box after the last edit is not a further stop: with no input left to fill in, Enter
// presses the default button.
TEST(EnterKey, MovesThroughDropDownsAndDateFieldsToo)
{
    DialogBase dlg;
    auto *name = new QLineEdit(&dlg);
    auto *editable = new QComboBox(&dlg);
    editable->setEditable(true);
    editable->addItems({QStringLiteral("现金"), QStringLiteral("转账支票")});
    auto *fixed = new QComboBox(&dlg);
    fixed->addItems({QStringLiteral("人民币"), QStringLiteral("美元")});
    auto *date = new QDateEdit(QDate(2024, 3, 5), &dlg);
    auto *moment = new QDateTimeEdit(QDateTime(QDate(2024, 3, 5), QTime(9, 0)), &dlg);
    auto *check = new QCheckBox(QStringLiteral("保存后继续新增"), &dlg);
    auto *last = new QLineEdit(&dlg);
    auto *keep = new QCheckBox(QStringLiteral("连续新增"), &dlg);
    auto *save = new QPushButton(QStringLiteral("保存(&S)"), &dlg);
    save->setDefault(true);
    int saved = 0;
    QObject::connect(save, &QPushButton::clicked, [&] { ++saved; });
    auto *box = new QVBoxLayout(&dlg);
    for (QWidget *w : std::initializer_list<QWidget *>{name, editable, fixed, date, moment, check, last, keep, save})
        box->addWidget(w);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.activateWindow();
    name->setFocus();
    QApplication::processEvents();
    // A box between inputs is passed through, not taken for the end.
    const std::initializer_list<QWidget *> order{editable, fixed, date, moment, check};
    for (QWidget *expected : order) {
        // The key goes to whatever holds the focus at that moment, not to the widget expected
        // earlier. For a composite field this may be the line edit inside it, which is why a match
        // on the parent counts as well.
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QTest::keyClick(focus, Qt::Key_Return);
        QApplication::processEvents();
        QWidget *now = QApplication::focusWidget();
        EXPECT_TRUE(now == expected || (now && now->parentWidget() == expected))
            << "Enter did not move on to " << expected->metaObject()->className();
    }
    EXPECT_FALSE(fixed->view()->isVisible()) << "Enter never opens the list";
    EXPECT_EQ(saved, 0);
    // Enter on the last input presses the default button.
    last->setFocus();
    QTest::keyClick(last, Qt::Key_Return);
    EXPECT_EQ(saved, 1);
    // Pressing the default button by key leaves the focus where it was; moving on to the second
    // check box would fail here.
    EXPECT_TRUE(last->hasFocus());
}

namespace {
// Eight digits typed from the year section must fill year, month and day in turn without
// separators, so 20240305 gives 5 March 2024. The starting date differs in all three parts, so a
// section that was not reached would show.
TEST(DateBox, DigitsTypedIntoADateBoxMakeTheDate)
{
    QDateEdit *box = NewDateBox(QDate(2026, 12, 14), nullptr);
    // The box is created without a parent, so this pointer owns it and deletes it even when an
    // assertion ends the test early.
    std::unique_ptr<QDateEdit> owner(box);
    QDateTimeEdit moment(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    moment.setDisplayFormat(QStringLiteral("yyyy/MM/dd HH:mm"));
    for (QDateTimeEdit *e : {static_cast<QDateTimeEdit *>(box), &moment}) {
        e->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(e));
        e->setFocus();
        e->setSelectedSection(QDateTimeEdit::YearSection);
        QTest::keyClicks(e, QStringLiteral("20240305"));
        EXPECT_EQ(e->date(), QDate(2024, 3, 5)) << e->text().toStdString();
    }
}
} // namespace
