/*
 * Keeps a single process-wide AccountSetContents, which the setter replaces whole and the getter
 * hands out by reference once both its functions are filled.
 */
#include "AccountSetContents.h"

#include "Database.h"

namespace {
AccountSetContents &contents()
{
    static AccountSetContents c;
    return c;
}
} // namespace

void SetAccountSetContents(AccountSetContents c)
{
    contents() = std::move(c);
}

const AccountSetContents &RequiredAccountSetContents()
{
    const AccountSetContents &c = contents();
    if (!c.seed || !c.wrongBalances)
        throw DbError(QStringLiteral("程序没有装入帐套的初始内容（打印模板、参考数据），无法建立或恢复帐套。"));
    return c;
}
