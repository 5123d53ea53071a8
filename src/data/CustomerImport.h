#pragma once

#include "Database.h"
#include "SheetReader.h"

#include <functional>

// The initial import of customers from a spreadsheet whose first row names
// the columns ("客户名称" required; "地址", "联系电话", "传真", "联系人",
// "手机", "业务员" when present).
enum class DuplicateRule { Skip, Import }; // "忽略，不导入" / "作为新记录导入"

struct ImportSummary {
    int added = 0;
    int skipped = 0;
};

// The refusal for a sheet that cannot be imported, or empty.
QString CheckCustomerSheet(const Sheet &sheet);

// Appends the rows as customers in one transaction; progress gets the number
// of rows done. Salespeople are found by name, or created.
ImportSummary ImportCustomers(Database &db, const Sheet &sheet, DuplicateRule rule,
                              const std::function<void(int)> &progress = {});
