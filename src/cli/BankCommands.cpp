/*
 * Runs the bank commands of the command line: importing a statement file, automatic matching and
 * the reconciliation statement. Each command checks its words, opens the set and goes through
 * bankAccountFor, which settles operator, account and right, before it calls the service that does
 * the work. Refusals leave as CliError, with code 2 for wrong usage, and results go to io.out.
 * BankCommandOptions and kBankUsage describe the same commands to the caller and have to change
 * with them.
 */
#include "BankCommands.h"

#include "reconcile/ReconcileService.h"
#include "reconcile/ReconciliationStatement.h"
#include "reconcile/StatementImportService.h"

namespace cli {

namespace {

const QString kStatementBookRight = QStringLiteral("N22"); // the import is a command of the statement book
const QString kReconcileRight = QStringLiteral("N46");
const QString kStatementRight = QStringLiteral("N47");

// The password first, then the account: whether an account exists is the
// books' business.
std::pair<OperatorInfo, FundAccount> bankAccountFor(const Args &args, CliSession &session, Database &db, const QString &right)
{
    const OperatorInfo op = session.authenticate(db);
    const FundAccount account = accountNamed(db, args.required("--account"));
    // Checked before the account's kind, so an operator without the right isn't told whether it is
    // a bank account.
    CliSession::requireRight(db, op, right);
    if (!account.isBankAccount())
        throw CliError{QStringLiteral("not a bank account: %1").arg(account.bankName)};
    return {op, account};
}

// Maps the --format word to a reader's format. No word and "auto" both give Unknown, which names
// no format; csv and xlsx share Sheet. Another word is a usage error, not a fallback to auto.
StatementFormat formatOf(const QString &text)
{
    if (text.isEmpty() || text == u"auto")
        return StatementFormat::Unknown;
    if (text == u"csv" || text == u"xlsx")
        return StatementFormat::Sheet;
    if (text == u"ofx")
        return StatementFormat::Ofx;
    if (text == u"camt")
        return StatementFormat::Camt053;
    throw CliError{QStringLiteral("--format is auto, csv, xlsx, ofx or camt"), 2};
}

QString day(QDate d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Columns as a terminal shows them: ideographs take two.
int displayWidth(const QString &text)
{
    // Counts code units from U+1100 upwards as two columns and the rest as one, so "加：" is 4 wide
    // although its length is 2.
    int w = 0;
    for (QChar c : text)
        w += c.unicode() >= 0x1100 ? 2 : 1;
    return w;
}

QString padded(const QString &text, int width)
{
    // Pads by columns, not characters: "银行对账单余额" has 7 characters and takes 14 columns, so a width
    // of 26 adds 12 spaces. A text already too wide comes back whole, without padding.
    return text + QString(qMax(0, width - displayWidth(text)), u' ');
}

int importStatement(const Args &args, CliIo &io, CliSession &session)
{
    // Words 0 and 1 are "statement" and "import", so the file is word 2; value() gives an empty
    // string when it is missing.
    const QString file = args.words.value(2);
    if (file.isEmpty())
        throw CliError{QStringLiteral("statement import FILE --account NAME"), 2};
    // Parsed before the set is opened, so a mistyped format fails without a password being asked
    // for.
    const StatementFormat asked = formatOf(args.value("--format"));
    auto db = session.open();
    const auto [op, account] = bankAccountFor(args, session, *db, kStatementBookRight);
    if (!QFileInfo(file).isFile())
        throw CliError{QStringLiteral("file not found: %1").arg(file)};

    StatementImportService s(*db);
    SheetRows rows;
    const StatementFile read = s.readForAccount(file, account.id, asked, &rows);
    if (!read.ok())
        throw CliError{read.error.simplified()};
    qsizetype held = 0;
    // Lines marked as duplicates are counted, not removed: with 30 lines read and 12 marked, held
    // is 12 and fresh is 18.
    for (qsizetype i = 0; i < read.lines.size(); ++i)
        held += read.lines.duplicate(i);
    const qsizetype fresh = read.lines.size() - held;
    // Captures by reference, so it prints the value held has at the time of the call. The last
    // call relies on this after held is worked out anew.
    auto counts = [&](const char *last, qsizetype n) {
        io.out << "read " << read.lines.size() << ", already imported " << held << ", " << last << ' ' << n << '\n';
    };
    // Nothing new is a success with code 0, so a script may run the same file twice. It comes
    // before the warnings, so --force isn't needed for such a file.
    if (fresh == 0) {
        counts("imported", 0);
        io.out << QStringLiteral("文件中的对账单都已经导入过，没有需要导入的记录！") << '\n';
        return 0;
    }
    // The dialog asks before importing such a file; a script has to say so.
    if (!read.warnings.isEmpty() && !args.has("--force"))
        throw CliError{read.warnings.join(QStringLiteral(" ")).simplified() + QStringLiteral(" (--force imports it anyway)")};

    // The sheet rows help to find a remembered layout only for csv and xlsx; the other formats
    // pass an empty set of rows.
    StatementColumns remembered = read.format == StatementFormat::Sheet
        ? s.columnsFor(account.id, rows)
        : s.columnsFor(account.id, SheetRows());
    // The method comes from the option, then from what the account remembers, then from 网上银行 if
    // the books have it. A value of blanks is trimmed to nothing and falls through to that last
    // choice.
    QString payType = args.value("--pay-type", remembered.payType).trimmed();
    if (payType.isEmpty() && s.payTypes().contains(QStringLiteral("网上银行")))
        payType = QStringLiteral("网上银行");
    if (payType.isEmpty())
        throw CliError{QStringLiteral("请填写或选择结算方式，否则无法导入对账单！")};
    // Stops after the warnings and the payment method have been checked, so a dry run meets those
    // refusals too, but before import and rememberColumns write.
    if (args.has("--dry-run")) {
        counts("to import", fresh);
        return 0;
    }

    const StatementImportResult r = s.import(account.id, op.id, read, payType);
    if (!r.ok())
        throw CliError{QStringLiteral("导入对账单失败，没有导入任何记录！") + r.error.simplified()};
    // As the dialog does: the account remembers the layout and the method.
    remembered.payType = payType;
    s.rememberColumns(account.id, remembered, rows);
    // Taken from what was really added, not from the earlier count: 30 lines read and 17 added
    // gives 13.
    held = read.lines.size() - r.added;
    counts("imported", r.added);
    // The lines are in by now, so a differing balance is reported on the error stream and the
    // command still ends with 0.
    if (!r.balanceWarning.isEmpty())
        io.err << "kovrel-cli: " << QStringLiteral("对账单余额与文件不符：") << r.balanceWarning.simplified() << '\n';
    return 0;
}

} // namespace

int cmdStatement(const Args &args, CliIo &io, CliSession &session)
{
    if (args.words.value(1) != u"import")
        throw CliError{QStringLiteral("statement import FILE --account NAME"), 2};
    return importStatement(args, io, session);
}

int cmdReconcile(const Args &args, CliIo &io, CliSession &session)
{
    if (args.words.value(1) != u"auto")
        throw CliError{QStringLiteral("reconcile auto --account NAME [--from DATE]"), 2};
    auto db = session.open();
    const auto [op, account] = bankAccountFor(args, session, *db, kReconcileRight);
    ReconcileService s(*db);
    // The account's saved matching conditions apply; only the two dates are replaced below.
    ReconcileService::MatchOptions o = s.savedOptions(account.id);
    // The window's range: from a month back, or the day given, to today.
    o.to = db->ServerNow().date();
    o.from = args.has("--from") ? parseDate(args.value("--from")) : o.to.addMonths(-1);
    // Happens when --from lies after today, since the end can't be given.
    if (o.from > o.to)
        throw CliError{QStringLiteral("对账的起始日期大于终止日期，请重新设置！")};
    const ReconcileService::MatchResult r = s.autoMatch(o, op.userName);
    if (r.candidates == 0) {
        io.out << QStringLiteral("系统没有找到需要自动对账的数据，请检查您设置的自动对账条件！") << '\n';
        return 0;
    }
    for (const ReconcileService::MatchPair &p : r.pairs) {
        // A pair with 0 in and 250 out is printed as minus 250.
        const Money amount = p.in - p.out; // the company's side: receipts positive
        io.out << day(p.voucherDate) << '\t' << day(p.lineDate) << '\t' << amount.toString() << '\t' << p.number << '\t'
               << p.voucherId << '\t' << p.lineId << '\n';
    }
    io.out << QStringLiteral("系统已经自动对账！") << " paired " << r.paired << " of " << r.candidates << " vouchers\n";
    return 0;
}

int cmdReconciliation(const Args &args, CliIo &io, CliSession &session)
{
    const QString format = args.value("--format", QStringLiteral("table"));
    // The format and the date are checked before the set is opened, so usage errors come ahead of
    // the password.
    if (format != u"table" && format != u"csv")
        throw CliError{QStringLiteral("--format is table or csv"), 2};
    const QDate cutoff = parseDate(args.required("--date"));
    auto db = session.open();
    const auto [op, account] = bankAccountFor(args, session, *db, kStatementRight);
    const ReconciliationStatement s = ReconciliationStatementService(*db).statement(account.id, cutoff);
    using K = OutstandingKind;
    if (format == u"csv") {
        QByteArray out = "account,cutoff,journal_balance,statement_balance,bank_received,bank_paid,books_received,books_paid,"
                         "books_adjusted,bank_adjusted,difference,agrees\n";
        appendCsvField(out, s.accountName.toUtf8());
        out += ',' + day(cutoff).toUtf8();
        // The amounts must keep the order of the header above, as nothing else ties a figure to
        // its column.
        for (Money m : {s.journalBalance, s.statementBalance, s.subtotal(K::BankReceived), s.subtotal(K::BankPaid),
                        s.subtotal(K::BooksReceived), s.subtotal(K::BooksPaid), s.booksAdjusted(), s.bankAdjusted(),
                        s.difference()}) {
            out += ',';
            m.appendText(out);
        }
        out += s.agrees() ? ",yes\n" : ",no\n";
        writeUtf8(io.out, out);
        return 0;
    }
    io.out << QStringLiteral("银行存款余额调节表  %1  截止日期：%2").arg(s.accountName, day(cutoff)) << '\n';
    // Two halves of four rows: the journal's balance and the bank's, each with its additions and
    // deductions, ending in the adjusted balances that should agree.
    const QList<std::pair<QString, Money>> rows = {
        {QStringLiteral("企业银行存款日记账余额"), s.journalBalance},
        {QStringLiteral("加：") + OutstandingCaption(K::BankReceived), s.subtotal(K::BankReceived)},
        {QStringLiteral("减：") + OutstandingCaption(K::BankPaid), s.subtotal(K::BankPaid)},
        {QStringLiteral("调节后余额"), s.booksAdjusted()},
        {QStringLiteral("银行对账单余额"), s.statementBalance},
        {QStringLiteral("加：") + OutstandingCaption(K::BooksReceived), s.subtotal(K::BooksReceived)},
        {QStringLiteral("减：") + OutstandingCaption(K::BooksPaid), s.subtotal(K::BooksPaid)},
        {QStringLiteral("调节后余额"), s.bankAdjusted()},
    };
    for (const auto &[label, amount] : rows) {
        const QString figure = amount.toGroupedString();
        // Labels fill 26 columns and figures are set right in 16, so a figure of 9 characters gets
        // 7 spaces in front. A longer figure isn't cut; it pushes the line wider.
        io.out << padded(label, 26) << QString(qMax(0, 16 - figure.size()), u' ') << figure << '\n';
    }
    if (s.agrees()) {
        io.out << QStringLiteral("调节后余额相符") << '\n';
    } else {
        // A difference is a finding, not a failure: it is shown with the hints and the code stays
        // 0.
        io.out << QStringLiteral("调节后余额不符，相差 %1").arg(s.difference().toGroupedString()) << '\n';
        for (const QString &hint : s.hints)
            io.out << "  " << hint << '\n';
    }
    return 0;
}

// A const at namespace scope is local to its source file by default; the extern declaration in the
// included header is what lets other files link to it.
const char *const kBankUsage =
    "  statement import FILE --account NAME [--format auto|csv|xlsx|ofx|camt] [--pay-type P] [--dry-run] [--force]\n"
    "  reconcile auto --account NAME [--from YYYY-MM-DD]\n"
    "  reconciliation --account NAME --date YYYY-MM-DD [--format table|csv]\n";

QStringList BankCommandOptions(const QString &command, const QString &what)
{
    if (command == u"statement" && what == u"import")
        return {QStringLiteral("--account"), QStringLiteral("--format"), QStringLiteral("--pay-type"),
                QStringLiteral("--dry-run"), QStringLiteral("--force")};
    if (command == u"reconcile" && what == u"auto")
        return {QStringLiteral("--account"), QStringLiteral("--from")};
    if (command == u"reconciliation")
        return {QStringLiteral("--account"), QStringLiteral("--date"), QStringLiteral("--format")};
    // Also the answer for a known command with the wrong second word, which the command itself
    // then refuses.
    return {};
}

} // namespace cli
