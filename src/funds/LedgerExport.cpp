/*
 * Turns the fund tables into plain-text double-entry transactions on a text stream. ExportLedger
 * first reads subjects and accounts into two lookup tables, writing each account's opening entry
 * on the way, then walks the vouchers in balance order and resolves both sides of each through
 * those tables. A transaction carries one amount, on the fund account; the counter posting has
 * none, which such formats read as the balancing amount.
 */
#include "LedgerExport.h"

#include "core/Money.h"

#include <QHash>

QString LedgerAccountName(const QString &prefix, const QString &name)
{
    QString clean = name.simplified();
    // The prefix is not cleaned, so it may bring colons of its own, as "Equity:Transfers" does.
    clean.replace(u':', u'：'); // ':' would start a sub-account
    clean.replace(u';', u'；');
    if (clean.isEmpty())
        clean = QStringLiteral("未命名");
    return prefix + u':' + clean;
}

namespace {
QString amount(Money m)
{
    return m.toString() + QStringLiteral(" CNY");
}

void posting(QTextStream &out, const QString &account, const QString &value)
{
    // At least two spaces must part account and amount, because an account name may itself hold
    // single spaces.
    out << "    " << account << "  " << value << '\n';
}
} // namespace

void ExportLedger(Database &db, QTextStream &out)
{
    // Subjects by list, so receipts and payments land under the right root.
    QHash<QString, QString> subjectRoot;
    QSqlQuery subjects = db.exec(QStringLiteral("SELECT domain_no, low_value FROM refcode WHERE domain_no IN (?, ?, ?)"),
                                 {QStringLiteral("收入科目"), QStringLiteral("支出科目"), QStringLiteral("内部转账科目")});
    while (subjects.next()) {
        const QString domain = subjects.value(0).toString();
        subjectRoot.insert(subjects.value(1).toString(),
                           domain == u"收入科目" ? QStringLiteral("Income") : domain == u"支出科目" ? QStringLiteral("Expenses")
                                                                                                    : QStringLiteral("Equity:Transfers"));
    }

    QHash<QString, QString> accountName;
    QSqlQuery accounts = db.exec(QStringLiteral("SELECT id, bank_name, begin_date, begin_money FROM bankinfo ORDER BY id"));
    while (accounts.next()) {
        // The end of the id tells accounts of one bank apart: name "工行" with id "00125678" gives
        // "Assets:工行 5678".
        const QString name = LedgerAccountName(QStringLiteral("Assets"), accounts.value(1).toString() + u' ' + accounts.value(0).toString().right(4));
        accountName.insert(accounts.value(0).toString(), name);
        const QDate start = Database::toDate(accounts.value(2));
        out << (start.isValid() ? start : QDate(1900, 1, 1)).toString(QStringLiteral("yyyy-MM-dd")) << " * 期初余额\n";
        posting(out, name, amount(Money::fromDb(accounts.value(3))));
        out << "    Equity:Opening Balances\n\n";
    }

    QSqlQuery q = db.exec(QStringLiteral("SELECT id, bank_id, inout_date, voucher_word, voucher_no, summary, charge_type, "
                                         "in_money, out_money FROM charge_inout ORDER BY inout_date ASC, id DESC"));
    while (q.next()) {
        const QString account = accountName.value(q.value(1).toString());
        // LedgerAccountName never returns an empty text, so empty here means the voucher's account
        // is not in bankinfo.
        if (account.isEmpty())
            continue;
        const QString subject = q.value(6).toString();
        const QString counter = LedgerAccountName(subjectRoot.value(subject, QStringLiteral("Equity:Other")), subject);
        // One signed amount per voucher: a receipt of 100 gives 100, a payment of 30 gives -30,
        // and the counter side takes the opposite sign.
        const Money delta = Money::fromDb(q.value(7)) - Money::fromDb(q.value(8));
        QString payee = (q.value(3).toString() + u'-' + q.value(4).toString() + u' ' + q.value(5).toString()).simplified();
        // simplified() above folds line breaks, keeping the header on one line; a ';' left in the
        // summary would open the comment ahead of the id.
        payee.replace(u';', u'；');
        out << Database::toDate(q.value(2)).toString(QStringLiteral("yyyy-MM-dd")) << " * " << payee
            << "  ; id:" << q.value(0).toString() << '\n';
        posting(out, account, amount(delta));
        out << "    " << counter << '\n' << '\n';
    }
}
