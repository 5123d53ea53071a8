/*
 * Turns the rows of a sheet into customer records, creating the staff they name on the way.
 * CheckCustomerSheet() gives the refusal text a caller can show beforehand; ImportCustomers() uses
 * it again for a missing name column. The import reads the known customer names once, then takes
 * the rows in order and keeps that set current as it adds, all within one transaction.
 */
#include "CustomerImport.h"

#include "Identifiers.h"
#include "RowWriter.h"
#include "core/PinyinInitials.h"

#include <QHash>
#include <QSet>

namespace {
const QString kName = QStringLiteral("客户名称");
}

QString CheckCustomerSheet(const Sheet &sheet)
{
    if (sheet.rows.isEmpty())
        return QStringLiteral("您选择的Excel文件没有需要导入的数据！");
    if (sheet.column(kName) < 0)
        return QStringLiteral("没有在Excel文件中找到“客户名称”列，无法进行导入（请检查标题行是否是第一行）！");
    return {};
}

ImportSummary ImportCustomers(Database &db, const Sheet &sheet, DuplicateRule rule, const std::function<void(int)> &progress)
{
    ImportSummary summary;
    const int nameCol = sheet.column(kName);
    // CheckCustomerSheet() has a text for each case in which this column is missing. A sheet with
    // the column but no rows passes here and gives 0 added, 0 skipped.
    if (nameCol < 0)
        throw DbError(CheckCustomerSheet(sheet));
    const std::pair<const char *, QString> optional[] = {
        {"address", QStringLiteral("地址")},       {"telephone", QStringLiteral("联系电话")},
        {"fax", QStringLiteral("传真")},           {"linkman", QStringLiteral("联系人")},
        {"mobilephone", QStringLiteral("手机")},
    };
    const int salesCol = sheet.column(QStringLiteral("业务员"));

    // An exception further down undoes the whole import, including the staff it created.
    Transaction tx(db);
    QSet<QString> existing;
    {
        // Names are compared within type '2' alone, so a partner of another type with the same
        // name is no duplicate. The inner block ends the query before the writing starts.
        QSqlQuery q = db.exec(QStringLiteral("SELECT client_name FROM clientinfo WHERE type = '2'"));
        while (q.next())
            existing.insert(q.value(0).toString().trimmed());
    }
    QHash<QString, QString> staff; // name -> id, filled as names come up
    auto staffId = [&](const QString &name) {
        // The null text returned here is stored as '' by bindable().
        if (name.isEmpty())
            return QString();
        auto it = staff.constFind(name);
        if (it != staff.constEnd())
            return *it;
        // Where several people share the name, the first id in order is taken; the cache then
        // gives the same answer for later rows.
        QString id = db.scalar(QStringLiteral("SELECT id FROM userinfo WHERE user_name = ? ORDER BY id"), {name}).toString();
        if (id.isEmpty()) {
            id = NewId(db, QStringLiteral("UserInfo"));
            db.exec(QStringLiteral("INSERT INTO userinfo (id, user_name, isvalid) VALUES (?, ?, '1')"), {id, name});
        }
        staff.insert(name, id);
        return id;
    };

    int done = 0;
    for (const QStringList &row : sheet.rows) {
        const QString name = row[nameCol].trimmed();
        // Rows "A", "A" and a blank name give 1 added and 2 skipped under Skip, but 2 added and 1
        // skipped under Import. Nameless rows are left out under both rules.
        if (!name.isEmpty() && (rule == DuplicateRule::Import || !existing.contains(name))) {
            QStringList columns{QStringLiteral("id"), QStringLiteral("client_name"), QStringLiteral("client_pym"),
                                QStringLiteral("type"), QStringLiteral("if_valid")};
            // Columns and values are matched by position, so both lists must grow in step, here
            // and in the additions below.
            QVariantList values{NewId(db, QStringLiteral("ClientInfo")), name, PinyinInitials(name).toLower(),
                                QStringLiteral("2"), QStringLiteral("0")};
            for (const auto &[column, title] : optional) {
                const int c = sheet.column(title);
                if (c >= 0) {
                    columns << QString::fromLatin1(column);
                    values << row[c].trimmed();
                }
            }
            if (salesCol >= 0) {
                columns << QStringLiteral("busiuser_id");
                values << staffId(row[salesCol].trimmed());
            }
            db.exec(QStringLiteral("INSERT INTO clientinfo (%1) VALUES (%2)").arg(columns.join(u','), Placeholders(columns.size())),
                    values);
            // Makes a repeat further down the same sheet count as a duplicate too.
            existing.insert(name);
            ++summary.added;
        } else {
            ++summary.skipped;
        }
        // Skipped rows count as well, so the number ends at the sheet's row count. The call comes
        // before the commit, so an exception from it undoes the import.
        if (progress)
            progress(++done);
    }
    tx.commit();
    return summary;
}
