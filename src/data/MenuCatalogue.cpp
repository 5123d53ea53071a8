/*
 * Holds the main menu as one fixed table and copies it into the secuobject rows that rights refer
 * to. build() turns the table into a list once, the find functions search that list, and the sync
 * functions compare it with the database by component name. Table order matters twice: it gives
 * each object its stored position, and a menu must stand before its commands so that its id is
 * known when they are inserted.
 */
#include "MenuCatalogue.h"

#include "Identifiers.h"
#include "Rights.h"

#include <QHash>

namespace {
std::vector<MenuCommand> build()
{
    // Plain character pointers keep the table constant data; the conversion to QString happens
    // once, in the loop after it.
    struct Row { const char *name; const char *caption; int tag; const char *parent; bool r; };
    // A new command goes below the menu named as its parent, with a name and a nonzero tag that no
    // other entry has. Positions are counted from this order and later entries move down by one:
    // N4 is 1, N106 is 2 and N5 is 17.
    static const Row rows[] = {
        {"N4", "系统管理", 0, "", false},
        {"N106", "新建帐套", 101, "N4", true},
        {"N105", "打开帐套", 102, "N4", true},
        {"N109", "帐套选项设置", 103, "N4", true},
        {"N80", "帐套数据初始化", 108, "N4", true},
        {"N86", "导入邮政编码", 113, "N4", true},
        {"N50", "帐套数据库备份", 14, "N4", true},
        {"N51", "帐套数据库恢复", 15, "N4", true},
        {"N17", "操作员管理及授权", 105, "N4", true},
        {"N42", "操作员登录日志", 107, "N4", true},
        {"N87", "数据修改记录", 114, "N4", true},
        {"N88", "校验修改记录", 115, "N4", true},
        {"N89", "清除修改记录", 116, "N4", true},
        {"N71", "修改操作员密码", 16, "N4", false},
        {"N19", "更换操作员", 17, "N4", false},
        {"N21", "退出系统", 112, "N4", false},
        {"N5", "业务处理", 0, "", false},
        {"N3", "现金日记帐", 201, "N5", true},
        {"N7", "银行日记帐", 202, "N5", true},
        {"N25", "现金点验簿", 203, "N5", true},
        {"N22", "银行对账簿", 204, "N5", true},
        {"N46", "银行对账", 205, "N5", true},
        {"N47", "银行存款余额调节表", 215, "N5", true},
        {"N49", "支票管理", 210, "N5", true},
        {"N18", "承兑汇票管理", 211, "N5", true},
        {"N81", "发票管理", 212, "N5", true},
        {"N82", "销项发票管理", 213, "N81", true},
        {"N83", "进项发票管理", 214, "N81", true},
        {"N2", "应收款管理", 206, "N5", true},
        {"N12", "应付款管理", 207, "N5", true},
        {"N13", "个人借款管理", 208, "N5", true},
        {"N1", "期末结帐", 209, "N5", true},
        {"N6", "账簿报表", 0, "", false},
        {"N40", "现金账簿", 301, "N6", true},
        {"N39", "银行账簿", 302, "N6", true},
        {"N36", "资金日/月报表", 303, "N6", true},
        {"N34", "日记账汇总表", 304, "N6", true},
        {"N74", "日记账明细表", 310, "N6", true},
        {"N161", "综合汇总统计", 308, "N6", true},
        {"N73", "按往来单位汇总表", 3083, "N161", true},
        {"N72", "按收支科目汇总表", 3082, "N161", true},
        {"N79", "按辅助科目汇总表", 3084, "N161", true},
        {"N77", "按摘要汇总统计表", 3081, "N161", true},
        {"N84", "按核算科目汇总表", 3085, "N161", true},
        {"N41", "应收款汇总表", 305, "N6", true},
        {"N52", "应付款汇总表", 306, "N6", true},
        {"N54", "个人借款汇总", 307, "N6", true},
        {"N78", "应收应付超期提醒", 309, "N6", true},
        {"N9", "基础资料", 0, "", false},
        {"N59", "资金账户管理", 607, "N9", true},
        {"N16", "部门员工管理", 104, "N9", true},
        {"N32", "往来单位管理", 403, "N9", true},
        {"N35", "凭证字维护", 404, "N9", true},
        {"N45", "收支科目维护", 409, "N9", true},
        {"N31", "常用摘要维护", 405, "N9", true},
        {"N33", "结算方式维护", 406, "N9", true},
        {"N10", "币别资料维护", 407, "N9", true},
        {"N44", "票据用途维护", 408, "N9", true},
        {"N58", "支票类别维护", 412, "N9", true},
        {"N57", "借款事由维护", 411, "N9", true},
        {"N56", "辅助科目维护", 414, "N9", true},
        {"N62", "定期应收应付设置", 413, "N9", true},
        {"N11", "辅助工具", 0, "", false},
        {"N85", "系统界面设置", 0, "N11", false},
        {"N61", "迷你计算器", 89, "N11", false},
        {"N63", "系统记事本", 90, "N11", false},
        {"N67", "邮政编码查询", 86, "N11", false},
        {"N68", "身份证号查询", 87, "N11", false},
        {"N69", "手机位置查询", 88, "N11", false},
        {"N115", "电脑万年历查询", 85, "N11", false},
        {"N65", "纸牌游戏", 91, "N11", false},
        {"N66", "空当接龙", 92, "N11", false},
        {"N14", "窗口(&W)", 0, "", false},
        {"N139", "显示工具栏", 0, "N14", false},
        {"N140", "显示状态栏", 0, "N14", false},
        {"N141", "显示窗口栏", 0, "N14", false},
        {"N142", "显示功能导航窗", 0, "N14", false},
        {"N121", "最小化所有窗口", 905, "N14", false},
        {"N120", "关闭所有窗口", 906, "N14", false},
        {"N15", "帮助(&H)", 0, "", false},
        {"N27", "帮助主题", 801, "N15", false},
        {"N28", "技术支持", 803, "N15", false},
        {"N8", "升级更新", 802, "N15", false},
        {"N30", "关于本系统", 805, "N15", false},
    };
    std::vector<MenuCommand> out;
    // Names are plain ASCII, but captions hold Chinese text and must be read as UTF-8; fromLatin1
    // would turn each of their bytes into a character of its own.
    for (const Row &r : rows)
        out.push_back({QString::fromLatin1(r.name), QString::fromUtf8(r.caption), r.tag,
                       QString::fromLatin1(r.parent), r.r});
    return out;
}
} // namespace

const std::vector<MenuCommand> &MenuCatalogue()
{
    // Built on the first call and never changed afterwards, so the pointers the find functions
    // return stay valid until the program ends.
    static const std::vector<MenuCommand> commands = build();
    return commands;
}

const MenuCommand *FindMenuCommand(const QString &name)
{
    // The comparison is exact, including case; an unknown name gives nullptr, which callers have
    // to expect.
    for (const MenuCommand &c : MenuCatalogue())
        if (c.name == name)
            return &c;
    return nullptr;
}

const MenuCommand *FindMenuCommandByTag(int tag)
{
    // Many entries share tag 0: the menus themselves, but also N85 and N139 to N142. A search for
    // 0 would return N4, simply because it comes first; those entries can only be found by name.
    if (tag == 0)
        return nullptr;
    for (const MenuCommand &c : MenuCatalogue())
        if (c.tag == tag)
            return &c;
    return nullptr;
}

bool SyncMissingSecuObjects(Database &db)
{
    // Only names are compared. A changed caption or a new order of known commands does not start a
    // sync from here; SyncSecuObjects() has to be called directly for that.
    QSet<QString> present;
    QSqlQuery q = db.exec(QStringLiteral("SELECT objectname FROM secuobject"));
    while (q.next())
        present.insert(q.value(0).toString());
    for (const MenuCommand &c : MenuCatalogue())
        if (!present.contains(c.name)) {
            // One missing name is enough, because the sync goes through the whole catalogue and
            // not just this command.
            SyncSecuObjects(db);
            return true;
        }
    return false;
}

void SyncSecuObjects(Database &db)
{
    // Objects and grants are committed together, so a failure on the way does not leave new
    // commands in the set that the administrator lacks.
    Transaction tx(db);
    QHash<QString, QString> idByName;
    {
        // The inner block ends the query before the first write to the same table.
        QSqlQuery q = db.exec(QStringLiteral("SELECT id, objectname FROM secuobject"));
        while (q.next())
            idByName.insert(q.value(1).toString(), q.value(0).toString());
    }
    int position = 0;
    for (const MenuCommand &c : MenuCatalogue()) {
        ++position;
        // The parent's id is either read above or added by an earlier turn of this loop. For N82
        // the parent is N81, which the catalogue lists just before it.
        const QString parentId = c.parent.isEmpty() ? QStringLiteral("0") : idByName.value(c.parent);
        auto it = idByName.constFind(c.name);
        if (it == idByName.constEnd()) {
            const QString id = NewId(db, QStringLiteral("SecuObject"));
            // The tag column of secuobject receives the position in the menu, not the dispatcher
            // tag: N106 is stored with 2, not 101.
            db.exec(QStringLiteral("INSERT INTO secuobject (id, parent_id, objectname, objectcaption, tag) VALUES (?, ?, ?, ?, ?)"),
                    {id, parentId, c.name, c.caption, position});
            // Makes the new id known to the commands further down that name this one as their
            // parent.
            idByName.insert(c.name, id);
        } else {
            // The id and objectname stay as they are, so rights already granted still point to the
            // same object; parent_id is not rewritten.
            db.exec(QStringLiteral("UPDATE secuobject SET objectcaption = ?, tag = ? WHERE id = ?"),
                    {c.caption, position, it.value()});
        }
    }

    // The number is matched in any case, as IsAdminOperator() does, so more than one row may be
    // found and each is served.
    QSqlQuery admins = db.exec(QStringLiteral("SELECT id FROM userinfo WHERE upper(user_no) = 'ADMIN'"));
    QStringList adminIds;
    while (admins.next())
        adminIds << admins.value(0).toString();
    for (const QString &adminId : adminIds) {
        // Rights already held are collected first, so GrantRight() is called only for objects
        // without a secuuser row for this user.
        QSet<QString> held;
        QSqlQuery q = db.exec(QStringLiteral("SELECT object_id FROM secuuser WHERE user_id = ?"), {adminId});
        while (q.next())
            held.insert(q.value(0).toString());
        // Reads the table and not the catalogue, so the administrator also receives objects that
        // have left the menu but are still stored.
        QSqlQuery objects = db.exec(QStringLiteral("SELECT id FROM secuobject ORDER BY tag"));
        QStringList missing;
        while (objects.next())
            if (!held.contains(objects.value(0).toString()))
                missing << objects.value(0).toString();
        for (const QString &objectId : missing)
            GrantRight(db, adminId, objectId);
    }
    tx.commit();
}
