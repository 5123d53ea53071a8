/*
 * Describes the tables of an account set once, in a short notation, and turns that description
 * into SQL for SQLite or PostgreSQL. col(), table() and idx() parse the notation, build() lists
 * the tables and then adds what several of them share, and AccountSetTables() keeps the result for
 * the life of the program. CreateStatements() writes the SQL for one table, with typeName()
 * choosing each column type, and CreateAccountSetTables() runs it for all of them in one
 * transaction. A change to the list therefore reaches both engines.
 */
#include "Schema.h"

namespace Schema {
namespace {

// Compact column notation: "name:type" where type is id (varchar 18),
// vN (varchar N), text, money, dt, int, bigint, float, blob.
Column col(const char *spec)
{
    // Splits at the first colon: "user_no:v50" gives the name user_no and the type v50, which
    // becomes a Varchar of length 50.
    const QString s = QString::fromLatin1(spec);
    const int colon = s.indexOf(u':');
    const QString name = s.left(colon);
    const QString type = s.mid(colon + 1);
    // An id column and a column that refers to one both use this type, so keys and references have
    // the same length of 18.
    if (type == u"id")
        return {name, ColumnType::Varchar, 18};
    // Any type starting with v is taken as a length, so a new type word must not begin with that
    // letter unless it is tested before this line.
    if (type.startsWith(u'v'))
        return {name, ColumnType::Varchar, type.mid(1).toInt()};
    if (type == u"text")
        return {name, ColumnType::Text};
    if (type == u"money")
        return {name, ColumnType::Money};
    if (type == u"dt")
        return {name, ColumnType::DateTime};
    if (type == u"int")
        return {name, ColumnType::Int};
    if (type == u"bigint")
        return {name, ColumnType::BigInt};
    if (type == u"float")
        return {name, ColumnType::Float};
    if (type == u"blob")
        return {name, ColumnType::Blob};
    // qFatal ends the program, so a mistyped column type shows up the first time the table list is
    // built and not later as a broken statement.
    qFatal("unknown column type %s", spec);
}

// The primary key is named, not marked in the column list. CreateStatements() looks for a column
// of exactly that name, and a table where none matches is created without a key.
Table table(const char *name, std::initializer_list<const char *> columns, const char *pk = "id",
            std::vector<Index> indexes = {})
{
    Table t;
    t.name = QString::fromLatin1(name);
    for (const char *c : columns)
        t.columns.push_back(col(c));
    t.primaryKey = QString::fromLatin1(pk);
    t.indexes = std::move(indexes);
    return t;
}

// No index in build() asks for uniqueness, so the database enforces it through primary keys only.
// Two charge_inout rows with the same bill_no would be accepted; keeping numbers apart is the work
// of ClaimBillNo.
Index idx(const char *name, QStringList columns, bool unique = false)
{
    return {QString::fromLatin1(name), std::move(columns), unique};
}

// The tables are created in the order they are pushed. Column order is kept as well, and
// row_version is appended to the stamped tables at the end, behind the columns written here.
std::vector<Table> build()
{
    std::vector<Table> t;
    t.push_back(table("bankinfo",
        {"id:id", "bank_name:v200", "is_bank:v1", "state:v1", "begin_date:dt", "begin_money:money",
         "begin_inmoney:money", "begin_outmoney:money", "account_money:money", "end_money:money",
         "currency_name:v50", "account_name:v300", "opening_bank:v300", "bank_no:v50", "bank_desc:v1000",
         "account_year:int", "account_month:int", "account_year_last:int", "account_month_last:int",
         "last_date:dt"}));
    // The first index starts with bank_id, so it finds the rows of one account and can narrow or
    // sort them by inout_date; it also serves the first probe of AccountHasVouchers(). That index
    // does not help a search on outbank_id or on the date alone, which is why both have their own.
    // The one on client_id serves PartnerInUse().
    t.push_back(table("charge_inout",
        {"id:id", "bill_no:v50", "bank_id:id", "outbank_id:id", "inout_date:dt", "voucher_word:v300",
         "voucher_no:v50", "summary:v400", "charge_type:v255", "in_money:money", "out_money:money",
         "end_money:money", "io_type:v1", "inout_money:money", "derate_money:money", "ought_money:money",
         "subject:v255", "project:v400", "pay_type:v255", "pay_source:v255", "invoice_no:v50",
         "client_id:id", "client_name:v300", "busiuser_id:id", "dept_id:id", "handleuser_id:id",
         "handledate:dt", "state:v1", "check_state:v1", "check_date:dt", "check_user:v100", "check_id:id",
         "note:v2000"},
        "id",
        {idx("ix_charge_inout_bank_date", {"bank_id", "inout_date"}),
         idx("ix_charge_inout_outbank", {"outbank_id"}),
         idx("ix_charge_inout_client", {"client_id"}),
         idx("ix_charge_inout_date", {"inout_date"}),
         idx("ix_charge_inout_check", {"check_id"}),
         idx("ix_charge_inout_bill", {"bill_no"})}));
    // These rows have no id column; they are reached through ci_id, which the index covers.
    t.push_back(table("charge_inout_rel", {"ci_id:id", "pay_money:money", "haved_money:money", "note:text"}, "",
        {idx("ix_charge_inout_rel_ci", {"ci_id"})}));
    // The index on bank_id and trans_id finds a transaction within one account. It is not unique,
    // so it speeds up a search for duplicates but does not refuse them.
    t.push_back(table("check_bank",
        {"id:id", "bank_id:id", "inout_date:dt", "summary:v400", "pay_type:v255", "invoice_no:v50",
         "client_id:id", "client_name:v300", "in_money:money", "out_money:money", "end_money:money",
         "io_type:v1", "handleuser_id:id", "handledate:dt", "state:v1", "check_state:v1", "check_date:dt",
         "check_user:v100", "check_id:id", "note:v2000", "trans_id:v255"},
        "id", {idx("ix_check_bank_bank_date", {"bank_id", "inout_date"}),
               idx("ix_check_bank_trans", {"bank_id", "trans_id"}),
               idx("ix_check_bank_check", {"check_id"})}));
    t.push_back(table("check_cash",
        {"id:id", "bank_id:id", "check_date:dt", "coin1000:int", "coin500:int", "coin100:int", "coin50:int",
         "coin20:int", "coin10:int", "coin5:int", "coin2:int", "coin1:int", "coin05:int", "coin02:int",
         "coin01:int", "coin005:int", "coin002:int", "coin001:int", "check_endmoney:money",
         "notin_money:money", "notout_money:money", "ought_money:money", "end_money:money", "ci_id:id",
         "handleuser_id:id", "handledate:dt", "state:v1", "note:v2000"},
        "id", {idx("ix_check_cash_bank_date", {"bank_id", "check_date"})}));
    t.push_back(table("checkout",
        {"id:id", "bank_id:id", "checkout_date:dt", "checkout_user:v100", "account_year:int",
         "account_month:int", "account_date:v50"},
        "id", {idx("ix_checkout_bank", {"bank_id"})}));
    t.push_back(table("account_money",
        {"id:id", "io_type:v1", "client_id:id", "client_name:v300", "busiuser_id:id", "dept_id:id",
         "pay_type:v255", "bill_type:v255", "rel_billid:id", "bill_no:v100", "inout_date:dt", "summary:v400",
         "ought_money:money", "derate_money:money", "inout_money:money", "haved_money:money", "state:v10",
         "handleuser_id:id", "handledate:dt", "note:v2000"},
        "id",
        {idx("ix_account_money_client", {"client_id"}),
         idx("ix_account_money_type_date", {"io_type", "inout_date"}),
         idx("ix_account_money_busiuser", {"busiuser_id"})}));
    t.push_back(table("account_money_rel",
        {"id:id", "rel_id:id", "rel_io_id:id", "happen_date:dt", "pay_type:v255", "pay_money:money",
         "haved_money:money", "handleuser_id:v255", "handledate:dt", "note:v2000"},
        "id",
        {idx("ix_account_money_rel_rel", {"rel_id"}), idx("ix_account_money_rel_io", {"rel_io_id"})}));
    t.push_back(table("account_period",
        {"id:id", "io_type:v6", "period_type:v20", "client_id:id", "client_name:v300", "pay_type:v255",
         "dept_id:id", "busiuser_id:id", "inout_day:int", "summary:v400", "inout_money:money", "note:v2000"}));
    t.push_back(table("clientinfo",
        {"id:id", "type:v1", "client_name:v300", "client_pym:v100", "address:v500", "telephone:v100",
         "fax:v50", "linkman:v200", "mobilephone:v200", "link_date:dt", "artificial_person:v20", "bank:v200",
         "account_no:v50", "register_money:float", "economy_type:v50", "credit_level:v20", "busiuser_id:id",
         "busiuser_name:v10", "send_type:v30", "receive_money:money", "pay_money:money", "region:id",
         "pay_day:int", "if_valid:v1", "note:v2000"},
        "id", {idx("ix_clientinfo_type", {"type"})}));
    t.push_back(table("clientinfo_money", {"client_id:id", "dept_id:id", "receive_money:money"}, "",
        {idx("ix_clientinfo_money_client", {"client_id"})}));
    t.push_back(table("cheque",
        {"id:id", "bank_id:id", "bank_name:v300", "currency_name:v50", "opening_bank:v300",
         "account_name:v300", "bank_no:v50", "register_date:dt", "register_user:v100", "cheque_type:v255",
         "indate:int", "cheque_no:v100", "getuser:v100", "getdate:dt", "client_name:v300", "cheque_use:v255",
         "limit_money:money", "refunduser:v100", "refunddate:dt", "refund_money:money", "rel_id:id",
         "state:v6", "note:v2000"},
        "id", {idx("ix_cheque_bank", {"bank_id"})}));
    t.push_back(table("draft",
        {"id:id", "bill_no:v50", "accept_bank:v300", "hold_user:v300", "create_user:v300",
         "receive_user:v300", "endorse_user:v300", "create_date:dt", "expire_date:dt", "create_money:money",
         "register_date:dt", "register_user:v20", "summary:v500", "accept_user:v300", "accept_date:dt",
         "accept_money:money", "handleuser:v100", "rel_id:id", "state:v20", "note:v2000"}));
    t.push_back(table("invoiceinfo",
        {"id:id", "io_type:v1", "get_year:int", "get_month:int", "invoice_type:v100", "invoice_word:v100",
         "invoice_no:v100", "set_date:dt", "client_id:id", "client_name:v300", "address:v500",
         "telephone:v100", "taxno:v50", "rel_type:v50", "rel_billid:id", "rel_billno:v50",
         "bill_money:money", "tax_rate:float", "tax_money:money", "summary:v600", "register_date:dt",
         "register_user:v100", "state:v20", "note:v600"},
        "id", {idx("ix_invoiceinfo_type", {"io_type"})}));
    t.push_back(table("userinfo",
        {"id:id", "user_no:v50", "user_name:v100", "gender:v2", "password:v255", "birthday:dt",
         "farmday:dt", "job_role:v255", "dept_id:id", "home_phone:v50", "mobile_phone:v50",
         "other_phone:v50", "nation_state:v255", "address:v255", "post_code:v6", "abode:v200",
         "card_no:v18", "polity_things:v255", "comein_date:dt", "culture:v255", "marriage:v255",
         "finish_school:v300", "isvalid:v1", "tag:int", "type:v1", "note:v2000"},
        "id", {idx("ix_userinfo_user_no", {"user_no"}), idx("ix_userinfo_dept", {"dept_id"})}));
    t.push_back(table("deptinfo",
        {"id:id", "dept_name:v100", "parent_deptid:id", "tag:int", "type:v1", "note:text"}));
    // SyncSecuObjects() fills these rows: parent_id is the id of another row here, or 0 at the
    // top, and tag is the position in the menu.
    t.push_back(table("secuobject",
        {"id:id", "parent_id:id", "objectname:text", "objectcaption:text", "tag:int"}));
    // With user_id first, the index finds all rights of one user, as SyncSecuObjects() reads them,
    // and with object_id added it answers whether a user holds one object.
    t.push_back(table("secuuser", {"id:id", "object_id:id", "user_id:id"}, "id",
        {idx("ix_secuuser_user", {"user_id", "object_id"})}));
    t.push_back(table("loginfo",
        {"id:id", "log_userno:text", "log_username:text", "log_time:dt", "logout_time:dt", "log_ip:text"},
        "id", {idx("ix_loginfo_time", {"log_time"})}));
    // The index follows the dictionary look-ups, which select one domain_no and sort by tag.
    t.push_back(table("refcode",
        {"id:id", "parent_id:id", "domain_no:v255", "low_value:v255", "mid_value:v255", "high_value:v255",
         "meaning:v255", "tag:int", "is_hidden:int"},
        "id", {idx("ix_refcode_domain", {"domain_no", "tag"})}));
    // Keyed by the table's name and not by an id, so there is at most one counter row for each
    // table.
    t.push_back(table("keyinfo",
        {"table_name:v100", "table_prefix:v3", "key_field:v100", "num_step:int", "curr_max_id:bigint"},
        "table_name"));
    // The class name is the key, so a class has at most one numbering rule.
    t.push_back(table("billinfo",
        {"class_name:v100", "kind:v10", "code_pre:v50", "code_rule:v10", "code_max:v50",
         "code_sample:v100", "maxnum:v50"},
        "class_name"));
    t.push_back(table("reportinfo",
        {"rid:id", "class_name:v100", "report_name:v200", "note:v2000", "report_content:blob", "type:v10",
         "kind:v10", "is_default:v1", "modify_date:dt"},
        "rid", {idx("ix_reportinfo_class", {"class_name"})}));
    t.push_back(table("filedata",
        {"id:id", "rel_id:id", "num:int", "doc_name:v300", "file_name:v500", "file_type:v10",
         "content:blob"},
        "id", {idx("ix_filedata_rel", {"rel_id"})}));
    t.push_back(table("postcode", {"province:v100", "county:v200", "postcode:v10", "areano:v10"}, "",
        {idx("ix_postcode_code", {"postcode"})}));
    // back() is the table pushed last, so a line like this must stay directly behind its own
    // push_back; a table inserted in between would receive the mark instead.
    t.back().lookup = true;
    // Ranges of the first seven digits, compared as numbers; one range per start.
    t.push_back(table("mobile",
        {"beginno:bigint", "endno:bigint", "area:v100", "city:v100", "type:v100", "areano:v10"}, "beginno"));
    t.back().lookup = true;
    // The codes are kept as text of up to 6 characters, so a leading zero would survive.
    t.push_back(table("idcard", {"bm:v6", "dq:v200"}, "bm"));
    t.back().lookup = true;
    // Update scripts run on this set, once each, by their number; the
    // program's own schema version stays in the "数据库版本" row.
    t.push_back(table("update_script", {"script_no:bigint", "file_name:v500", "run_date:dt"}, "script_no"));
    t.back().sinceVersion = 20261216;
    // Who changed what and when (ChangeLog.h): a hash chain in seq order; the
    // head row holds the last seq and hash, so rows cut off the end show too.
    t.push_back(table("change_log",
        {"seq:bigint", "changed_at:dt", "operator_id:id", "operator_no:v50", "operator_name:v100", "workstation:v255",
         "change_kind:v20", "table_name:v50", "record_id:id", "bank_id:id", "doc_word:v300", "doc_no:v100",
         "before_values:text", "after_values:text", "prev_hash:v64", "row_hash:v64"},
        "seq", {idx("ix_change_log_record", {"record_id"}), idx("ix_change_log_time", {"changed_at"})}));
    t.back().sinceVersion = kChangeLogVersion;
    t.push_back(table("change_log_head", {"id:v10", "last_seq:bigint", "last_hash:v64"}));
    t.back().sinceVersion = kChangeLogVersion;
    // Records an operator edits in a window carry a change stamp, so a copy
    // another workstation changed meanwhile is refused (RowWriter.h).
    const QStringList stamped = {"bankinfo", "charge_inout", "check_bank", "check_cash", "account_money", "account_period",
                                 "clientinfo", "cheque", "draft", "invoiceinfo", "userinfo"};
    // Runs after the last push_back so that it sees the whole list. Names are compared exactly,
    // and a table whose rows are to be written through UpdateStampedRow() must be in stamped or it
    // lacks the column. The column has no default: a row inserted without a stamp holds NULL,
    // which RowVersionOf() reads as 0.
    for (Table &x : t) {
        if (stamped.contains(x.name))
            x.columns.push_back(col("row_version:int"));
        // Both tables store an end_money in each row. On PostgreSQL an update writes a new version
        // of the row, and a fill factor below 100 leaves room for it on the same page. Since
        // end_money is in none of their indexes, an update of that column alone can then do
        // without new index entries. Indexing it would lose that.
        if (x.name == u"charge_inout" || x.name == u"check_bank")
            x.fillFactor = kBalanceFillFactor;
    }
    return t;
}

QString typeName(const Column &c, Dialect d)
{
    const bool pg = d == Dialect::Postgres;
    // There is no default branch, so a compiler that checks enum switches can point out a new
    // ColumnType that has no SQL type yet.
    switch (c.type) {
    // PostgreSQL refuses a text longer than the length, while SQLite accepts the declaration but
    // does not enforce it. A value that is too long can therefore be stored in one engine and fail
    // in the other.
    case ColumnType::Varchar: return QStringLiteral("VARCHAR(%1)").arg(c.length);
    case ColumnType::Text: return QStringLiteral("TEXT");
    // Whole numbers keep sums exact, which floating point would not. An amount of 12.34 yuan is
    // stored as 123400, so values have to be scaled on the way in and out.
    case ColumnType::Money: return QStringLiteral("BIGINT"); // 1/10000 yuan
    // TIMESTAMP(0) keeps whole seconds. SQLite has no date type of its own; text in the form
    // yyyy-MM-dd HH:mm:ss sorts in the order of time, so comparisons and indexes work on it as
    // long as every writer uses that form.
    case ColumnType::DateTime: return pg ? QStringLiteral("TIMESTAMP(0)") : QStringLiteral("TEXT");
    case ColumnType::Int: return QStringLiteral("INTEGER");
    case ColumnType::BigInt: return QStringLiteral("BIGINT");
    case ColumnType::Float: return pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    case ColumnType::Blob: return pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    }
    return {};
}

} // namespace

const std::vector<Table> &AccountSetTables()
{
    // Initialised once, on first use, and constant from then on. FindTable() hands out pointers
    // into this vector, which stay valid because nothing is added to it later.
    static const std::vector<Table> tables = build();
    return tables;
}

const Table *FindTable(const QString &name)
{
    // The case of the name does not matter, though the tables are listed in lower case; an unknown
    // name gives nullptr.
    for (const Table &t : AccountSetTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QStringList CreateStatements(const Table &table, Dialect dialect)
{
    QStringList columns;
    for (const Column &c : table.columns) {
        // The type depends on the engine: check_date becomes TIMESTAMP(0) on PostgreSQL and TEXT
        // on SQLite.
        QString def = c.name + u' ' + typeName(c, dialect);
        // NOT NULL is written out because SQLite otherwise allows NULL in a primary key that is
        // not an INTEGER one. For the same reason a BIGINT key such as change_log's seq is not
        // numbered by SQLite itself: the writer has to supply the value.
        if (c.name == table.primaryKey)
            def += QStringLiteral(" NOT NULL PRIMARY KEY");
        columns << def;
    }
    QStringList out;
    // The table's statement comes first in the list and its indexes follow, so the statements must
    // be run in this order. The fill factor is a PostgreSQL storage option that SQLite would
    // reject as a syntax error, so it is added for that dialect only.
    out << QStringLiteral("CREATE TABLE %1 (%2)").arg(table.name, columns.join(QStringLiteral(", ")))
               + (table.fillFactor > 0 && dialect == Dialect::Postgres
                      ? QStringLiteral(" WITH (fillfactor = %1)").arg(table.fillFactor)
                      : QString());
    for (const Index &i : table.indexes)
        out << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), i.name, table.name,
                        i.columns.join(QStringLiteral(", ")));
    return out;
}

void CreateAccountSetTables(Database &db)
{
    // Both engines can roll back CREATE statements, so a failure before commit() does not leave
    // half of the tables committed. The statements have no IF NOT EXISTS: a set that already has
    // one of these tables makes the run fail rather than being completed.
    Transaction tx(db);
    for (const Table &t : AccountSetTables())
        for (const QString &sql : CreateStatements(t, db.dialect()))
            db.exec(sql);
    tx.commit();
}

} // namespace Schema
