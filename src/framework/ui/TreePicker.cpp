/*
 * Shows a tree of database rows in a modal dialog and hands back the key and caption of the chosen
 * node. Callers go through SelectFromTree, which builds the dialog on the stack, fills it with
 * load, runs it and reads choice(). Rows go from the SQL statement into the TreeMaker, which
 * builds the nodes in tvData; the same TreeMaker later turns the current node back into its key.
 */
#include "TreePicker.h"

#include "TreeMaker.h"
#include "framework/StaffSearch.h"

#include "data/Database.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

TreePicker::TreePicker(Database &db, QWidget *parent)
    : DialogBase(parent), tvData(new QTreeWidget(this)), lblPrompt(new QLabel(QStringLiteral("请选择人员："), this)),
      maker(new TreeMaker(this)), db_(db)
{
    setWindowTitle(QStringLiteral("选择部门或人员"));
    tvData->setHeaderHidden(true);
    maker->TreeView = tvData;
    // Set before load, because MakeTree calls it as each node is added. Level 0 nodes get the
    // folder icon and deeper ones the file icon, whether or not they have children.
    maker->AfterAddNode = [this](TreeMaker &, QTreeWidgetItem *item, int) {
        item->setIcon(0, style()->standardIcon(TreeMaker::levelOf(item) == 0 ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
    };
    auto *btnSelect = new QPushButton(QStringLiteral("选择(&S)"), this);
    auto *btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnSelect->setDefault(true);
    connect(btnSelect, &QPushButton::clicked, this, &TreePicker::BtnSelectClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(tvData, &QTreeWidget::itemDoubleClicked, this, &TreePicker::BtnSelectClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnCancel);
    auto *box = new QVBoxLayout(this);
    box->addWidget(lblPrompt);
    box->addWidget(tvData, 1);
    box->addLayout(buttons);
    box->addWidget(new QLabel(QStringLiteral("     请双击树图中的节点，或选择节点后点击选择按纽，选择相应记录"), this));
    resize(360, 460);
}

bool TreePicker::load(const QString &sql, const QString &rootValue, const QString &keyField,
                           const QString &parentField, const QString &captionField)
{
    // A failed query returns before MakeTree, so a tree built earlier stays as it was.
    try {
        maker->Rows = LoadTreeRows(db_, sql, keyField, parentField, captionField);
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return false;
    }
    maker->MakeTree(rootValue);
    if (tvData->topLevelItemCount() > 0)
        tvData->setCurrentItem(tvData->topLevelItem(0));
    // With the limit at 31, a tree of 30 nodes opens fully expanded and one of 31 opens collapsed.
    if (maker->nodeCount() < kExpandBelow)
        tvData->expandAll();
    else
        tvData->collapseAll();
    return true;
}

void TreePicker::BtnSelectClick()
{
    QTreeWidgetItem *item = tvData->currentItem();
    if (!item)
        return;
    // When keyOf throws, choice_ has not been assigned yet, so the earlier choice stands and the
    // dialog stays open.
    try {
        choice_ = {maker->keyOf(item), item->text(0)};
    } catch (const TreeError &) {
        return;
    }
    accept();
}

// The field names arrive as caption, key, parent, while load takes key, parent, caption. All are
// strings, so a swapped pair would still compile.
TreeChoice SelectFromTree(QWidget *parent, Database &db, const QString &title, const QString &rootValue,
                          const QString &captionField, const QString &keyField, const QString &parentField,
                          const QString &sql, const QString &prompt)
{
    TreePicker dlg(db, parent);
    if (!title.isEmpty())
        dlg.setWindowTitle(title);
    if (!prompt.isEmpty())
        dlg.lblPrompt->setText(prompt);
    // A failed load skips exec, so the dialog is never shown and the caller gets the same empty
    // choice as on cancel.
    if (!dlg.load(sql, rootValue, keyField, parentField, captionField) || dlg.exec() != QDialog::Accepted)
        return {};
    return dlg.choice();
}

TreeChoice SelectDepartment(QWidget *parent, Database &db)
{
    return SelectFromTree(parent, db, QStringLiteral("选择部门"), QStringLiteral("0"), QStringLiteral("dept_name"),
                          QStringLiteral("id"), QStringLiteral("parent_deptid"), kDeptTreeSql, QStringLiteral("请选择部门"));
}
