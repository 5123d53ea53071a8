/*
 * Builds the account tree shown beside the journals and books, and translates between its items
 * and plain account and period values. Each item carries its level, account id and, for years and
 * months, its first and last day in item data. AccountNodeOf reads that data back, and the
 * searches here compare it instead of the visible text. BuildAccountTree has to run first: on a
 * tree without a root, FindAccountNode returns null and EnsureYearNode does nothing.
 */
#include "AccountTree.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

namespace {

// Data roles under which makeNode stores a node's values in column 0. AccountNodeOf must read the
// same roles.
constexpr int kLevelRole = Qt::UserRole + 1;
constexpr int kAccountRole = Qt::UserRole + 2;
constexpr int kFirstRole = Qt::UserRole + 3;
constexpr int kLastRole = Qt::UserRole + 4;

QIcon icon(QStyle::StandardPixmap normal, QStyle::StandardPixmap selected)
{
    QStyle *style = QApplication::style();
    QIcon i = style->standardIcon(normal);
    if (selected != normal) {
        // Adds the second picture for the selected state, in each size the style offers, so the
        // folder of a selected year or month appears open.
        const QIcon s = style->standardIcon(selected);
        for (const QSize &size : s.availableSizes())
            i.addPixmap(s.pixmap(size), QIcon::Selected);
    }
    return i;
}

QTreeWidgetItem *makeNode(AccountNode::Level level, const QString &text, const QString &accountId,
                          const std::optional<PeriodRange> &range)
{
    auto *item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, kLevelRole, int(level));
    item->setData(0, kAccountRole, accountId);
    // Root and account nodes get no dates at all. AccountNodeOf relies on this to leave their
    // range empty.
    if (range) {
        item->setData(0, kFirstRole, range->start);
        item->setData(0, kLastRole, range->end);
    }
    switch (level) {
    case AccountNode::Level::Root:
        item->setIcon(0, icon(QStyle::SP_DirHomeIcon, QStyle::SP_DirHomeIcon));
        break;
    case AccountNode::Level::Account:
        item->setIcon(0, icon(QStyle::SP_DriveHDIcon, QStyle::SP_DriveHDIcon));
        break;
    default:
        item->setIcon(0, icon(QStyle::SP_DirClosedIcon, QStyle::SP_DirOpenIcon));
        break;
    }
    return item;
}

QTreeWidgetItem *yearNode(const QString &accountId, int year)
{
    QTreeWidgetItem *y = makeNode(AccountNode::Level::Year, QStringLiteral("%1年").arg(year), accountId, YearRange(year));
    QList<QTreeWidgetItem *> months;
    for (int m = 1; m <= 12; ++m)
        months << makeNode(AccountNode::Level::Month, QStringLiteral("%1月").arg(m), accountId, MonthRange(year, m));
    y->addChildren(months);
    return y;
}

QString rootText(const QString &kind)
{
    if (kind == u"0")
        return QStringLiteral("所有现金账户");
    if (kind == u"1")
        return QStringLiteral("所有银行账户");
    return QStringLiteral("所有资金账户");
}

} // namespace

std::vector<AccountYears> BuildAccountTree(QTreeWidget *tree, Database &db, const QString &kind, const QString &accountId)
{
    std::vector<AccountYears> accounts = JournalAccounts(db, kind, accountId);
    tree->setUpdatesEnabled(false);
    tree->clear();
    // The whole branch is built detached and joins the tree in one step, while repainting is off.
    QTreeWidgetItem *root = makeNode(AccountNode::Level::Root, rootText(kind), QString(), std::nullopt);
    QList<QTreeWidgetItem *> nodes;
    for (const AccountYears &a : accounts) {
        QTreeWidgetItem *node = makeNode(AccountNode::Level::Account, a.account.bankName, a.account.id, std::nullopt);
        QList<QTreeWidgetItem *> years;
        // An account whose last year lies before its first gets no year nodes.
        for (int y = a.firstYear; y <= a.lastYear; ++y)
            years << yearNode(a.account.id, y);
        node->addChildren(years);
        nodes << node;
    }
    root->addChildren(nodes);
    tree->addTopLevelItem(root);
    root->setExpanded(true);
    tree->setUpdatesEnabled(true);
    return accounts;
}

AccountNode AccountNodeOf(const QTreeWidgetItem *item)
{
    AccountNode n;
    if (!item)
        return n;
    n.level = AccountNode::Level(item->data(0, kLevelRole).toInt());
    n.accountId = item->data(0, kAccountRole).toString();
    const QDate first = item->data(0, kFirstRole).toDate();
    // A missing date role reads as an invalid date, which marks a node without a period.
    if (first.isValid())
        n.range = PeriodRange{first, item->data(0, kLastRole).toDate()};
    return n;
}

QTreeWidgetItem *FindAccountNode(QTreeWidget *tree, const QString &accountId, const std::optional<PeriodRange> &range)
{
    QTreeWidgetItem *root = tree->topLevelItem(0);
    if (!root)
        return nullptr;
    for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem *account = root->child(i);
        if (AccountNodeOf(account).accountId != accountId)
            continue;
        if (!range)
            return account;
        for (int y = 0; y < account->childCount(); ++y) {
            QTreeWidgetItem *year = account->child(y);
            const AccountNode yn = AccountNodeOf(year);
            // Both ends must match, because a year and its January start on the same day.
            if (yn.range && yn.range->start == range->start && yn.range->end == range->end)
                return year;
            for (int m = 0; m < year->childCount(); ++m) {
                const AccountNode mn = AccountNodeOf(year->child(m));
                if (mn.range && mn.range->start == range->start && mn.range->end == range->end)
                    return year->child(m);
            }
        }
        // The account exists but shows no such period, so the account node itself is the answer.
        return account;
    }
    return nullptr;
}

void EnsureYearNode(QTreeWidget *tree, const QString &accountId, int year)
{
    QTreeWidgetItem *account = FindAccountNode(tree, accountId);
    // Without a year node there is no first or last year to extend from.
    if (!account || account->childCount() == 0)
        return;
    const int first = AccountNodeOf(account->child(0)).range->start.year();
    const int last = AccountNodeOf(account->child(account->childCount() - 1)).range->start.year();
    // Inserting downwards at position 0 keeps the years ascending: with 2021 to 2023 shown and
    // 2019 wanted, 2020 goes in first and 2019 then lands above it. A year already shown runs
    // neither loop.
    for (int y = first - 1; y >= year; --y)
        account->insertChild(0, yearNode(accountId, y));
    for (int y = last + 1; y <= year; ++y)
        account->addChild(yearNode(accountId, y));
}
