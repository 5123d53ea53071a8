#pragma once

#include "funds/JournalQuery.h"

#include <optional>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

// A node of the account tree of the journals and books.
struct AccountNode {
    enum class Level { None, Root, Account, Year, Month };
    Level level = Level::None;
    QString accountId;                // empty at the root
    std::optional<PeriodRange> range; // years and months only
};

// Fills the tree: a root ("所有现金账户", "所有银行账户" or "所有资金账户" by
// kind "0", "1" or anything else), one node per account, under each account
// its years from the earliest to the latest voucher, under each year its
// twelve months. With an account id only that account is shown. The root
// is expanded. Returns the accounts shown.
std::vector<AccountYears> BuildAccountTree(QTreeWidget *tree, Database &db, const QString &kind,
                                           const QString &accountId = QString());

AccountNode AccountNodeOf(const QTreeWidgetItem *item);
// The account's node, its year node or its month node (by the range's
// first day and length); null when the tree has none.
QTreeWidgetItem *FindAccountNode(QTreeWidget *tree, const QString &accountId,
                                 const std::optional<PeriodRange> &range = std::nullopt);
// Adds the year (and the years between) to the account's node when a
// voucher was saved outside the years shown.
void EnsureYearNode(QTreeWidget *tree, const QString &accountId, int year);
