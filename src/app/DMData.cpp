/*
 * Holds one account set connection; connect stores a new database only after it passes the account
 * set check.
 */
#include "DMData.h"

#include "data/LoginService.h"

void TDMData::connect(const ConnectionSettings &settings)
{
    close();
    auto db = settings.open(QStringLiteral("ADoConn"));
    if (!LooksLikeAccountSet(*db))
        throw DbError(QStringLiteral("『%1』不是本系统的帐套").arg(settings.dbName));
    db_ = std::move(db);
}

void TDMData::close()
{
    db_.reset();
}
