/*
 * Runs one dialog over three subject lists (income, expense and internal transfer) in one of two
 * modes. The constructor builds the widgets without loading rows; setup() then picks the mode,
 * loads the models and, for the picker, applies the starting filter, so it has to run before
 * exec(). In maintenance mode, edits sit in the models until postAll() posts them, on save or on
 * closing. In picker mode the lists are read-only, the search box hides rows, and BtnSelectClick()
 * keeps the chosen name for the caller to read after exec().
 */
#include "SubjectDialog.h"

#include "core/PinyinInitials.h"
#include "framework/ui/AddValueDialog.h"
#include "framework/ui/EnterKey.h"
#include "framework/ui/Notice.h"
#include "funds/SubjectService.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// What differs from page to page. The domain is held by address, so the table carries no copy of
// the string and the value is read when a page is built or a subject is added.
struct PageInfo {
    const QString *domain;
    QString title;
    QString emptyChoice;
    QString addCaption;
    QString addPrompt;
};

// Indexed by page number, so the order must stay that of SubjectDialog::Page: 0 income, 1 expense,
// 2 transfer. The table is built at the first call.
const std::array<PageInfo, 3> &pageInfo()
{
    static const std::array<PageInfo, 3> info = {{
        {&Subjects::Income, QStringLiteral("  收入类科目  "), QStringLiteral("请选择收入科目！"), QStringLiteral("新增收入科目"),
         QStringLiteral("请输入收入科目名称：")},
        {&Subjects::Expense, QStringLiteral("  支出类科目  "), QStringLiteral("请选择支出科目！"), QStringLiteral("新增支出科目"),
         QStringLiteral("请输入支出科目名称：")},
        {&Subjects::Transfer, QStringLiteral("内部账户转账科目"), QStringLiteral("请选择内部转账类科目！"),
         QStringLiteral("新增内部转账科目"), QStringLiteral("请输入转账科目名称：")},
    }};
    return info;
}
} // namespace

// The database is kept by reference and must outlive the dialog.
SubjectDialog::SubjectDialog(Database &db, QWidget *parent)
    : DialogBase(parent), lblSearch(new QLabel(QStringLiteral("请输入科目名称或拼音码："), this)), edtSearch(new QLineEdit(this)),
      pages(new QTabWidget(this)), toolBar(new QToolBar(this)), db_(db)
{
    setWindowTitle(QStringLiteral("收支科目(对方科目)设置"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbSelect = toolBar->addAction(QStringLiteral("选择科目"));
    tbAdd = toolBar->addAction(QStringLiteral("增加科目(&A)"));
    tbDel = toolBar->addAction(QStringLiteral("删除科目(&D)"));
    tbSave = toolBar->addAction(QStringLiteral("保存科目(&S)"));
    tbQuickAdd = toolBar->addAction(QStringLiteral("新增科目(&J)"));
    toolBar->addSeparator();
    tbClose = toolBar->addAction(QStringLiteral("关闭(&C)"));
    connect(tbSelect, &QAction::triggered, this, &SubjectDialog::BtnSelectClick);
    connect(tbAdd, &QAction::triggered, this, &SubjectDialog::BtnAddClick);
    connect(tbDel, &QAction::triggered, this, &SubjectDialog::BtnDelClick);
    connect(tbSave, &QAction::triggered, this, &SubjectDialog::BtnSaveClick);
    connect(tbQuickAdd, &QAction::triggered, this, &SubjectDialog::BtnQuickAddClick);
    connect(tbClose, &QAction::triggered, this, &QDialog::reject);

    // The loop index serves as model, grid and tab index at once. activePage() returns the tab
    // index and uses it on these arrays, so the tabs have to be added in this order and stay
    // there.
    for (int i = 0; i < 3; ++i) {
        models[i] = new SubjectModel(db, *pageInfo()[i].domain, this);
        grids[i] = new QTableView(pages);
        grids[i]->setModel(models[i]);
        grids[i]->horizontalHeader()->setStretchLastSection(true);
        grids[i]->setColumnWidth(0, 200);
        grids[i]->setColumnWidth(1, 70);
        grids[i]->verticalHeader()->setDefaultSectionSize(24);
        pages->addTab(grids[i], pageInfo()[i].title);
        // picker_ is read at the time of the double click, because setup() sets the mode after
        // this connection is made. In maintenance mode a double click is left to the cell editor.
        connect(grids[i], &QTableView::doubleClicked, this, [this] {
            if (picker_)
                BtnSelectClick();
        });
        grids[i]->installEventFilter(this);
    }
    edtSearch->setToolTip(QStringLiteral("不需要输全，支持模糊查询"));
    edtSearch->installEventFilter(this);
    KeepOwnEnter(edtSearch);
    connect(edtSearch, &QLineEdit::textChanged, this, &SubjectDialog::filterRows);
    connect(edtSearch, &QLineEdit::returnPressed, this, &SubjectDialog::BtnSelectClick);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(6, 4, 6, 0);
    searchRow->addWidget(lblSearch);
    searchRow->addWidget(edtSearch, 1);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(toolBar);
    box->addLayout(searchRow);
    box->addWidget(pages, 1);
    resize(560, 460);
}

// Call it once, between construction and exec(). Commands of the other mode are hidden, and the
// same flag decides whether the models accept edits.
void SubjectDialog::setup(bool picker, const QString &preferredPage, const QString &search)
{
    picker_ = picker;
    lblSearch->setVisible(picker);
    edtSearch->setVisible(picker);
    if (picker)
        setWindowTitle(QStringLiteral("请选择收支科目（您可在基础资料->收支科目中维护）"));
    tbSelect->setVisible(picker);
    tbQuickAdd->setVisible(picker);
    tbAdd->setVisible(!picker);
    tbDel->setVisible(!picker);
    tbSave->setVisible(!picker);
    for (int i = 0; i < 3; ++i) {
        models[i]->setEditable(!picker);
        // A list that cannot be read shows its error and the loop goes on, so the other pages can
        // still be used.
        try {
            models[i]->load();
        } catch (const DbError &e) {
            QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        }
        if (picker) {
            grids[i]->setSelectionBehavior(QAbstractItemView::SelectRows);
            grids[i]->setSelectionMode(QAbstractItemView::SingleSelection);
            grids[i]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        } else {
            grids[i]->setSelectionBehavior(QAbstractItemView::SelectItems);
            grids[i]->setEditTriggers(QAbstractItemView::AllEditTriggers);
        }
        if (models[i]->rowCount() > 0)
            grids[i]->setCurrentIndex(models[i]->index(0, 0));
    }
    // Just "2" opens the expense page; an empty or different value opens income. In the picker,
    // filterRows() may then move on: with "2" and a search text found solely among the income
    // subjects, the dialog opens on page 0.
    pages->setCurrentIndex(preferredPage == u"2" ? ExpensePage : IncomePage);
    if (picker) {
        // Enter on a row chooses it rather than moving across the cells.
        for (QTableView *g : grids)
            KeepOwnEnter(g);
        // setText() sends no textChanged when the text stays empty, so filterRows() is called
        // explicitly to set the first row and page in that case too.
        edtSearch->setText(search);
        filterRows();
        edtSearch->setFocus();
    }
}

// Filters the three pages at once and notes the first hit on each. If page 0 is showing and the
// first hits are {-1, 2, 0}, the dialog moves to page 1 and makes row 2 current.
void SubjectDialog::filterRows()
{
    const QString typed = edtSearch->text();
    std::array<int, 3> firstFound = {-1, -1, -1};
    for (int p = 0; p < 3; ++p) {
        for (int row = 0; row < models[p]->rowCount(); ++row) {
            const bool found = MatchesNameOrInitials(models[p]->nameAt(row), typed);
            grids[p]->setRowHidden(row, !found);
            if (found && firstFound[p] < 0)
                firstFound[p] = row;
        }
    }
    int page = activePage();
    // A blank search does not change the page, even when the current list is empty. Otherwise the
    // lowest page with a hit wins, but solely when the current page has none.
    if (firstFound[page] < 0 && !typed.trimmed().isEmpty())
        for (int p = 0; p < 3; ++p)
            if (firstFound[p] >= 0) {
                page = p;
                break;
            }
    // Without a hit the current index is cleared, so BtnSelectClick() sees row -1 and refuses
    // instead of taking a row that is now hidden.
    pages->setCurrentIndex(page);
    if (firstFound[page] >= 0)
        grids[page]->setCurrentIndex(models[page]->index(firstFound[page], 0));
    else
        grids[page]->setCurrentIndex(QModelIndex());
}

// Serves the picker's keyboard: Down or Page Down leads from the search box into the visible list,
// and Enter on that list chooses. Returning true consumes the key, so the grid does not act on it
// as well.
bool SubjectDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (picker_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        QTableView *grid = grids[activePage()];
        if (watched == edtSearch && (key == Qt::Key_Down || key == Qt::Key_PageDown)) {
            grid->setFocus();
            return true;
        }
        if (watched == grid && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            BtnSelectClick();
            return true;
        }
    }
    return DialogBase::eventFilter(watched, event);
}

int SubjectDialog::activePage() const
{
    return pages->currentIndex();
}

// Appends a row and opens its name cell for typing at once. The row goes through post() with the
// rest on save or close.
void SubjectDialog::BtnAddClick()
{
    if (picker_)
        return;
    const int page = activePage();
    const int row = models[page]->appendRow();
    grids[page]->setCurrentIndex(models[page]->index(row, 0));
    grids[page]->setFocus();
    grids[page]->edit(models[page]->index(row, 0));
}

// Cancel is the default button, so a hasty Enter deletes nothing. The row is checked first because
// an empty list has no current cell and gives -1.
void SubjectDialog::BtnDelClick()
{
    if (picker_)
        return;
    const int page = activePage();
    const int row = grids[page]->currentIndex().row();
    if (row < 0 || row >= models[page]->rowCount())
        return;
    if (QMessageBox::information(this, QStringLiteral("提示信息"), QStringLiteral("您真的要删除当前收支科目？"),
                                 QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    try {
        models[page]->removeSubject(row);
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
}

// Posts in page order and stops at the first refusal or database error, so later pages are not
// posted in that round, while earlier ones already have been. A refusal leads the operator to its
// page and to the row returned in bad.
bool SubjectDialog::postAll()
{
    for (int i = 0; i < 3; ++i) {
        int bad = -1;
        try {
            const QString refusal = models[i]->post(&bad);
            if (!refusal.isEmpty()) {
                Notice(refusal, 1);
                pages->setCurrentIndex(i);
                grids[i]->setCurrentIndex(models[i]->index(bad, 0));
                return false;
            }
        } catch (const DbError &e) {
            pages->setCurrentIndex(i);
            QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
            return false;
        }
    }
    return true;
}

// Moving the focus from an open cell editor to its grid makes Qt commit the typed text to the
// model, which must happen before postAll() reads it.
bool SubjectDialog::BtnSaveClick()
{
    if (picker_)
        return false;
    // A cell still being typed in counts as an edit.
    if (QWidget *w = QApplication::focusWidget())
        if (grids[activePage()]->isAncestorOf(w))
            grids[activePage()]->setFocus();
    if (!postAll()) {
        Notice(QStringLiteral("保存收支科目失败！请检查数据填写是否完整！"), 0);
        return false;
    }
    Notice(QStringLiteral("保存收支科目成功！"), 1);
    return true;
}

// Hidden rows are refused as well as missing ones. The name is stored before accept(), since the
// caller reads it once exec() returns.
void SubjectDialog::BtnSelectClick()
{
    const int page = activePage();
    const int row = grids[page]->currentIndex().row();
    if (models[page]->rowCount() == 0 || row < 0 || grids[page]->isRowHidden(row)) {
        QMessageBox::information(this, QStringLiteral("提示信息"), pageInfo()[page].emptyChoice);
        return;
    }
    chosen_ = models[page]->nameAt(row);
    accept();
}

// Adds one subject to the domain of the page in view. The option to continue is switched off and
// hidden because the dialog is run once per click and one value is read from it.
void SubjectDialog::BtnQuickAddClick()
{
    const int page = activePage();
    const PageInfo &info = pageInfo()[page];
    AddValueDialog dlg(db_, this);
    dlg.domain = *info.domain;
    dlg.chkContinue->setChecked(false);
    dlg.chkContinue->setVisible(false);
    dlg.setWindowTitle(info.addCaption);
    dlg.lblCaption->setText(info.addCaption);
    dlg.lblPrompt->setText(info.addPrompt);
    if (dlg.exec() != QDialog::Accepted)
        return;
    try {
        Subjects::QuickAdd(db_, *info.domain, dlg.value());
        models[page]->load();
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
}

// accept() and reject() both end here, so the close button and Esc pass through the same posting.
// Returning without calling the base keeps the window open. The picker skips this, having nothing
// to post.
void SubjectDialog::done(int result)
{
    // Leaving the maintenance window keeps what was typed; a nameless row stops it.
    if (!picker_) {
        if (QWidget *w = QApplication::focusWidget())
            if (pages->isAncestorOf(w))
                pages->setFocus();
        if (!postAll())
            return;
    }
    DialogBase::done(result);
}

// subject is written only on acceptance, so after a cancel the caller's value is unchanged.
bool SelectSubject(QWidget *parent, Database &db, const QString &preferredPage, QString &subject, const QString &search)
{
    SubjectDialog dlg(db, parent);
    dlg.setup(true, preferredPage, search);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    subject = dlg.chosenSubject();
    return true;
}

// The result of exec() is not needed, because done() has posted the edits by then.
void OpenSubjects(QWidget *parent, Database &db)
{
    SubjectDialog dlg(db, parent);
    dlg.setup(false);
    dlg.exec();
}
