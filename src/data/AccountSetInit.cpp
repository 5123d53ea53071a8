/*
 * Builds a new account set in one transaction: tables first, then id counters, the operator, menu
 * objects, the numbering rule, dictionaries, the company row, options and the seed handed in from
 * above, with the version row last. The constant tables at the top hold the fixed content and the
 * small helpers turn them into rows. Later steps write into tables the first one made, so the
 * order matters, and nothing is committed before the last statement.
 */
#include "AccountSetInit.h"

#include "AccountSetContents.h"
#include "FormNames.h"
#include "Identifiers.h"
#include "MenuCatalogue.h"
#include "Options.h"
#include "Schema.h"
#include "core/PasswordHash.h"
#include "core/PinyinInitials.h"

namespace {

// Both members only refer to data held elsewhere, and copying an initializer_list does not copy
// its elements. Entries therefore belong in static tables such as kDictionaries, whose lists live
// as long as the program.
struct Domain {
    const char *name;
    std::initializer_list<const char *> entries;
};

// What a cashier expects to find ready in a new set.
const Domain kDictionaries[] = {
    {"凭证字", {"收", "付", "转", "记"}},
    {"常用摘要", {"提取现金", "现金存入银行", "支付货款", "收到货款", "报销差旅费", "支付工资", "银行手续费", "收到利息"}},
    {"结算方式", {"现金", "现金支票", "转账支票", "电汇", "信汇", "网上银行", "银行汇票", "银行本票", "商业汇票", "委托收款", "托收承付", "其他"}},
    {"币别资料", {"人民币", "美元", "欧元", "港币", "日元", "英镑"}},
    {"票据用途", {"支付货款", "差旅费", "办公费", "工资", "税费", "其他"}},
    {"支票类别", {"现金支票", "转账支票", "普通支票"}},
    {"借款事由", {"差旅借款", "采购借款", "备用金", "业务招待", "其他"}},
    {"辅助科目", {"手续费", "利息", "折扣"}},
    {"核算项目", {"日常经营", "工程项目", "研发项目"}},
    {"单据类型", {"销售单", "采购单", "费用单", "其他"}},
    {"发票种类", {"增值税专用发票", "增值税普通发票", "电子发票", "普通发票", "收据"}},
    {"业务类型", {"销售", "采购", "服务", "其他"}},
    {"经济类型", {"国有企业", "集体企业", "私营企业", "股份有限公司", "有限责任公司", "外资企业", "个体工商户", "其他"}},
    {"发货方式", {"自提", "送货", "快递", "物流托运"}},
    {"职务", {"总经理", "副总经理", "财务经理", "会计", "出纳", "业务员", "职员"}},
    {"文化程度", {"博士", "硕士", "本科", "大专", "中专", "高中", "初中", "其他"}},
    {"政治面貌", {"中共党员", "共青团员", "民主党派", "群众"}},
    {"婚姻状况", {"未婚", "已婚", "离异", "丧偶"}},
    {"收入科目", {"销售收入", "服务收入", "收回欠款", "利息收入", "投资收益", "其他收入"}},
    {"支出科目", {"采购支出", "工资支出", "办公费用", "差旅费用", "业务招待费", "税费支出", "房租水电", "银行手续费", "其他支出"}},
    {"内部转账科目", {"提取现金", "现金存入银行", "银行间转账"}},
};

// Adds one visible choice of a dictionary. The value itself goes into low_value and its
// lower-cased PinyinInitials into mid_value; tag carries its place in the list.
void addRefcode(Database &db, const QString &domain, const QString &value, int tag)
{
    db.exec(QStringLiteral("INSERT INTO refcode (id, parent_id, domain_no, low_value, mid_value, meaning, tag, is_hidden) "
                           "VALUES (?, '0', ?, ?, ?, '', ?, 1)"),
            {NewId(db, QStringLiteral("refcode")), domain, value, PinyinInitials(value).toLower(), tag});
}

void setOptions(Database &db)
{
    using namespace OptionNames;
    // An empty pair still writes its option, so a new set starts with a row for each name here.
    // PeriodEndDay 0 means the calendar month, and the loan text is the same as kLoanNotBooked in
    // AccountSetOptions.h; keep the two alike.
    const std::pair<QString, QString> defaults[] = {
        {FaxNo, {}}, {TaxNo, {}}, {Email, {}}, {Bank, {}}, {BankNo, {}},
        {RemindBackup, QStringLiteral("True")},
        {BackupInterval, QStringLiteral("7")},
        {LastBackup, {}},
        {PeriodEndDay, QStringLiteral("0")},
        {VoucherSubject, QStringLiteral("False")},
        {RemindOverdue, QStringLiteral("True")},
        {OpenOverdue, QStringLiteral("False")},
        {LoanBooking, QStringLiteral("借款报销部分不入账")},
    };
    for (const auto &[name, value] : defaults)
        SetOption(db, name, value);
}

} // namespace

void InitializeAccountSet(Database &db, const QString &companyName)
{
    Transaction tx(db);
    Schema::CreateAccountSetTables(db);

    // Counters for every keyed table up front, so prefixes follow the schema
    // and no writer later has to create one under contention.
    int prefix = 0;
    for (const Schema::Table &t : Schema::AccountSetTables()) {
        // Tables keyed by anything but id or rid get no counter. They are skipped before prefix is
        // raised, so they use up no number: the first keyed table gets 001, the twelfth 012.
        if (t.primaryKey != u"id" && t.primaryKey != u"rid")
            continue;
        db.exec(QStringLiteral("INSERT INTO keyinfo (table_name, table_prefix, key_field, num_step, curr_max_id) "
                               "VALUES (?, ?, ?, 1, 0)"),
                {t.name.toUpper(), QStringLiteral("%1").arg(++prefix, 3, 10, QLatin1Char('0')), t.primaryKey});
    }

    db.exec(QStringLiteral("INSERT INTO userinfo (id, user_no, user_name, gender, password, isvalid, tag, type, note) "
                           "VALUES (?, 'admin', ?, ?, ?, '1', 0, '1', '')"),
            {NewId(db, QStringLiteral("UserInfo")), QStringLiteral("系统管理员"), QStringLiteral("男"), HashPassword(QString())});

    SyncSecuObjects(db);

    db.exec(QStringLiteral("INSERT INTO billinfo (class_name, kind, code_pre, code_rule, code_max, code_sample, maxnum) "
                           "VALUES (?, '1', 'JZ', '1', '0000', ?, '')"),
            {FormName::VoucherNumbering, QStringLiteral("JZ-20080305-0001")});

    for (const Domain &d : kDictionaries) {
        // Numbering restarts for each domain, so the entries of 凭证字 get tags 1 to 4 in the order
        // they are written above.
        int tag = 0;
        for (const char *entry : d.entries)
            addRefcode(db, QString::fromUtf8(d.name), QString::fromUtf8(entry), ++tag);
    }

    // The company row shares refcode with the dictionaries but has tag 0, where their entries
    // count from 1.
    db.exec(QStringLiteral("INSERT INTO refcode (id, parent_id, domain_no, low_value, mid_value, high_value, meaning, tag, is_hidden) "
                           "VALUES (?, '0', ?, ?, '', '', '', 0, 1)"),
            {NewId(db, QStringLiteral("refcode")), QStringLiteral("使用用户"), companyName});

    setOptions(db);
    // Runs inside this transaction, when tables, counters and system rows already exist. If no
    // contents were handed in, the call throws DbError here, before the commit.
    RequiredAccountSetContents().seed(db);

    // The version row keeps the number in low_value, the same number as a date in mid_value and
    // the moment of creation in high_value. A version of 20240131, for example, gives 2024-01-31;
    // a number that is no valid date would leave mid_value empty.
    const QDateTime now = db.ServerNow();
    db.exec(QStringLiteral("INSERT INTO refcode (id, parent_id, domain_no, low_value, mid_value, high_value, meaning, tag, is_hidden) "
                           "VALUES (?, '0', ?, ?, ?, ?, ?, 0, 1)"),
            {NewId(db, QStringLiteral("refcode")), QStringLiteral("数据库版本"), QString::number(Schema::kVersion),
             QDate::fromString(QString::number(Schema::kVersion), QStringLiteral("yyyyMMdd")).toString(QStringLiteral("yyyy-MM-dd")),
             Database::toDbText(now), QStringLiteral("数据库版本")});
    tx.commit();
}
