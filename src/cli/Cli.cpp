/*
 * Runs one command of the command line and turns its outcome into an exit code. RunCli parses the
 * words, checks the options against optionsOf, and passes control to a cmd function, which opens
 * the set through the shared CliSession, has the operator authenticated and calls the services.
 * The exceptions are init and demo-set, which create sets and use no session. Failures are thrown,
 * mostly as CliError, and caught in RunCli alone, which prints them on the error stream.
 */
#include "Cli.h"

#include "BankCommands.h"
#include "CliSupport.h"

#include "core/Money.h"
#include "data/AccountRegistry.h"
#include "data/AccountSetBackup.h"
#include "data/AccountSetInit.h"
#include "data/AccountSetManager.h"
#include "data/AccountSetStore.h"
#include "data/AppSettings.h"
#include "data/Lookups.h"
#include "data/OutputPath.h"
#include "data/Rights.h"
#include "data/RowReader.h"
#include "funds/AccountService.h"
#include "funds/BookCheck.h"
#include "funds/DemoBooks.h"
#include "funds/JournalQuery.h"
#include "funds/LedgerExport.h"
#include "funds/VoucherService.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <memory>

namespace {
using namespace cli;

// Bank and cash journals have separate rights, so the account has to be known before the right can
// be checked. The voucher and journal commands both use this.
QString journalRight(const FundAccount &a)
{
    return a.isBankAccount() ? QStringLiteral("N7") : QStringLiteral("N3");
}

void requireOk(const VoucherCheck &c)
{
    // Turns a refused check into the exception RunCli reports; simplified() brings a message of
    // several lines onto one.
    if (!c.ok())
        throw CliError{c.message.simplified()};
}

int cmdInit(const Args &args, CliIo &io)
{
    if (args.has("--pg")) {
        PgParams p = serverOf(args);
        // The name is kept before dbName is overwritten: the new database doesn't exist yet, so
        // the connection goes to the server's "postgres" database. With dbname=books, books is
        // created over a connection to postgres.
        const QString name = p.dbName;
        p.dbName = QStringLiteral("postgres");
        PostgresStore(p).create(name, args.value("--company", QStringLiteral("本公司")));
        return 0;
    }
    const QString file = args.value("--set");
    if (file.isEmpty())
        throw CliError{QStringLiteral("name the new account set with --set FILE or --pg …"), 2};
    // Creating a set must not replace one, so a file that is already there stops the command.
    if (QFileInfo::exists(file))
        throw CliError{QStringLiteral("already exists: %1").arg(file)};
    const QString company = args.value("--company", QStringLiteral("本公司"));
    BuildSqliteSetFile(file, [&](Database &db) { InitializeAccountSet(db, company); });
    io.out << file << '\n';
    return 0;
}

int cmdAccount(const Args &args, CliIo &io, CliSession &session)
{
    // Opened before the second word is looked at, so a wrong subcommand is reported only once the
    // set has opened.
    auto db = session.open();
    const QString what = args.words.value(1);
    if (what == u"add") {
        session.login(*db, QStringLiteral("N59"));
        const QString kind = args.required("--kind");
        if (kind != u"cash" && kind != u"bank")
            throw CliError{QStringLiteral("--kind is cash or bank"), 2};
        AccountService s(*db);
        // The company in the books is the default holder; when it is empty, the account's own name
        // takes its place below.
        const QString company = db->scalar(QStringLiteral("SELECT low_value FROM refcode WHERE domain_no = '使用用户'")).toString();
        FundAccount a = s.newAccount(kind == u"bank", company);
        a.bankName = args.required("--name");
        a.beginMoney = parseMoney(args.value("--opening", QStringLiteral("0")), "--opening");
        // A bank account's accountMoney starts at the opening amount, a cash account's at a
        // default Money. With --opening 500 both have a beginMoney of 500, but only the bank
        // account has 500 in accountMoney.
        a.accountMoney = a.isBankAccount() ? a.beginMoney : Money();
        // Without --start the date newAccount set is kept.
        a.beginDate = args.has("--start") ? parseDate(args.value("--start")) : a.beginDate;
        a.bankNo = args.value("--bank-no");
        a.accountName = args.value("--holder", company.isEmpty() ? a.bankName : company);
        // Other commands pick an account by its name, so a second one with the same name is
        // refused before saving.
        if (s.findByName(a.bankName))
            throw CliError{QStringLiteral("account exists: %1").arg(a.bankName)};
        const AccountService::Result r = s.save(a);
        if (!r.ok())
            throw CliError{r.message};
        io.out << a.id << '\n';
        return 0;
    }
    if (what == u"list") {
        session.login(*db, QStringLiteral("N59"));
        for (const FundAccount &a : AccountService(*db).list(AccountService::Filter::All))
            io.out << a.id << '\t' << (a.isBankAccount() ? "bank" : "cash") << '\t' << a.bankName << '\t'
                   << a.beginDate.toString(QStringLiteral("yyyy-MM-dd")) << '\t' << a.beginMoney.toString() << '\t'
                   << (a.isEnabled() ? "enabled" : "disabled") << '\n';
        return 0;
    }
    throw CliError{QStringLiteral("account add|list"), 2};
}

int cmdDemo(const Args &args, CliIo &io, CliSession &session)
{
    auto db = session.open();
    session.login(*db, QStringLiteral("N59"));
    DemoOptions o;
    bool ok = true;
    o.accounts = args.value("--accounts", QStringLiteral("3")).toInt(&ok);
    // There must be at least one account, while zero vouchers are allowed. toInt clears ok on text
    // that isn't a number, so "abc" isn't taken as 0.
    if (!ok || o.accounts < 1)
        throw CliError{QStringLiteral("bad --accounts"), 2};
    o.vouchers = args.value("--vouchers", QStringLiteral("2000")).toInt(&ok);
    if (!ok || o.vouchers < 0)
        throw CliError{QStringLiteral("bad --vouchers"), 2};
    // Read as unsigned, so a negative seed is refused as well.
    o.seed = args.value("--seed", QStringLiteral("1")).toUInt(&ok);
    if (!ok)
        throw CliError{QStringLiteral("bad --seed"), 2};
    if (args.has("--from"))
        o.from = parseDate(args.value("--from"));
    const DemoSummary s = BuildDemoBooks(*db, o);
    io.out << "accounts " << s.accounts << ", vouchers " << s.vouchers << ", statement lines " << s.statementLines << '\n';
    return 0;
}

int cmdVoucher(const Args &args, CliIo &io, CliSession &session)
{
    auto db = session.open();
    VoucherService s(*db);
    const QString what = args.words.value(1);
    if (what == u"add") {
        const OperatorInfo op = session.authenticate(*db);
        const FundAccount account = accountNamed(*db, args.required("--account"));
        CliSession::requireRight(*db, op, journalRight(account));
        // Equal answers mean both options or neither, so this one test covers both mistakes.
        if (args.has("--in") == args.has("--out"))
            throw CliError{QStringLiteral("give exactly one of --in AMOUNT and --out AMOUNT"), 2};
        Voucher v = s.newVoucher(op.id);
        v.bankId = account.id;
        v.inoutDate = parseMoment(args.required("--date"));
        v.voucherWord = args.required("--word");
        // Worked out from the account and the date, so both have to be set before it.
        v.voucherNo = s.nextVoucherNo(v.bankId, v.inoutDate);
        v.summary = args.required("--summary");
        v.chargeType = args.required("--subject");
        v.payType = args.value("--pay-type");
        if (args.has("--in"))
            v.inMoney = parseMoney(args.value("--in"), "--in");
        else
            v.outMoney = parseMoney(args.value("--out"), "--out");
        // The handler is optional and is looked up as an operator; the department comes from that
        // record and not from an option.
        if (args.has("--handler")) {
            OperatorInfo handler;
            if (!LoadOperator(*db, args.value("--handler"), handler))
                throw CliError{QStringLiteral("unknown handler: %1").arg(args.value("--handler"))};
            v.busiuserId = handler.id;
            v.deptId = handler.deptId;
        }
        requireOk(s.save(v, account.isBankAccount()));
        io.out << v.id << '\n';
        return 0;
    }
    const QString id = args.words.value(2);
    // Delete and move both need an ID. This is checked before the password, so wrong usage fails
    // early.
    if (id.isEmpty() || (what != u"delete" && what != u"move"))
        throw CliError{QStringLiteral("voucher add|delete ID|move ID"), 2};
    // Whether a voucher exists is the books' business: password first.
    const OperatorInfo op = session.authenticate(*db);
    const auto v = s.load(id);
    if (!v)
        throw CliError{QStringLiteral("unknown voucher: %1").arg(id)};
    const auto account = AccountService(*db).load(v->bankId);
    // If the voucher's account can't be loaded, the cash right N3 is asked for, so the command
    // never goes on without a check.
    CliSession::requireRight(*db, op, account ? journalRight(*account) : QStringLiteral("N3"));
    if (what == u"delete") {
        // An empty text means the voucher was removed; otherwise it holds the reason for refusing.
        const QString refusal = s.remove(id);
        if (!refusal.isEmpty())
            throw CliError{refusal};
        return 0;
    }
    // Only "move" is left.
    Voucher moved = *v;
    // Only the date changes. The rest, the voucher number included, goes to save as it was loaded.
    moved.inoutDate = parseMoment(args.required("--date"));
    requireOk(s.save(moved, false));
    return 0;
}

int cmdJournal(const Args &args, CliIo &io, CliSession &session)
{
    auto db = session.open();
    // The password first: whether an account exists is the books' business.
    const OperatorInfo op = session.authenticate(*db);
    const FundAccount account = accountNamed(*db, args.required("--account"));
    CliSession::requireRight(*db, op, journalRight(account));
    const QDateTime from = args.has("--from") ? parseDate(args.value("--from")).startOfDay() : QDateTime();
    // The day given counts in full: --to 2024-03-31 becomes 2024-04-01 00:00, and the whole of the
    // 31st lies before that. Without the option the bound is an invalid QDateTime, meaning none
    // was given.
    const QDateTime to = args.has("--to") ? parseDate(args.value("--to")).addDays(1).startOfDay() : QDateTime();
    const QString format = args.value("--format", QStringLiteral("table"));
    if (format != u"table" && format != u"csv")
        throw CliError{QStringLiteral("--format is table or csv"), 2};
    // Rows go straight from the set to the output a piece at a time: a whole
    // account of hundreds of thousands is never held.
    RowReader rows(*db, JournalRowsSql(from, to), JournalRowsParams(account.id, from, to));
    QByteArray buffer;
    buffer.reserve(1 << 17);
    // Writes out what has gathered and empties the buffer, so memory use follows the size of a
    // piece and not that of the journal.
    auto flush = [&] {
        writeUtf8(io.out, buffer);
        buffer.clear();
    };
    const bool csv = format == u"csv";
    if (csv)
        buffer += "id,inout_date,voucher_word,voucher_no,summary,in_money,out_money,end_money,io_type\n";
    // Indexed by io_type: "1" gives 借, "2" gives 贷, and anything else falls to 平 at index 0.
    static const char *const direction[] = {"平", "借", "贷"};
    while (rows.next()) {
        // Columns: id, inout_date, voucher_word, voucher_no, summary, charge_type,
        // in_money, out_money, end_money, io_type, state.
        const Money in = Money::fromUnits(rows.integer(6)), out = Money::fromUnits(rows.integer(7)),
                    end = Money::fromUnits(rows.integer(8));
        const QByteArrayView ioType = rows.text(9);
        if (csv) {
            // The fields have to follow the header's order. Word, number and summary can hold
            // commas or quotes and go through appendCsvField; the id, time, amounts and type are
            // added as they are.
            buffer += rows.text(0);
            buffer += ',';
            buffer += rows.moment(1);
            buffer += ',';
            appendCsvField(buffer, rows.text(2));
            buffer += ',';
            appendCsvField(buffer, rows.text(3));
            buffer += ',';
            appendCsvField(buffer, rows.text(4));
            buffer += ',';
            in.appendText(buffer);
            buffer += ',';
            out.appendText(buffer);
            buffer += ',';
            end.appendText(buffer);
            buffer += ',';
            buffer += ioType;
        } else {
            buffer += rows.moment(1);
            buffer += "  ";
            buffer += rows.text(2);
            buffer += '-';
            buffer += rows.text(3);
            buffer += "  ";
            buffer += rows.text(4);
            buffer += "  ";
            in.appendText(buffer, true);
            buffer += "  ";
            out.appendText(buffer, true);
            buffer += "  ";
            end.appendText(buffer, true);
            buffer += ' ';
            buffer += direction[ioType == "1" ? 1 : ioType == "2" ? 2 : 0];
        }
        buffer += '\n';
        // Tested between rows, so a piece ends with a full line and no multi-byte character is
        // split between two writes. The buffer may pass 65,536 bytes by up to one row.
        if (buffer.size() > (1 << 16))
            flush();
    }
    // Writes the rest, which for a short journal is all of it, and for an empty one in csv the
    // header alone.
    flush();
    return 0;
}

int cmdCheck(CliIo &io, CliSession &session)
{
    auto db = session.open();
    session.login(*db, QString());
    const QStringList problems = CheckBooks(*db);
    for (const QString &p : problems)
        io.out << p << '\n';
    // Problems found give 1, so a script can act on them. A database error also ends with 1, but
    // its text goes to the error stream while problems go to the output.
    return problems.isEmpty() ? 0 : 1;
}

// An output file is never an account set or its journal, and a database file
// of any kind is only overwritten with --force.
void requireOutputFile(const Args &args, const QString &file, bool backupMayBeReplaced)
{
    // With --pg the open set is no file, so there is no path of its own to protect.
    const QString openSet = args.has("--pg") ? QString() : args.value("--set");
    // Comes before the test for --force, so that option can't lift this refusal.
    if (const QString refusal = SetFileRefusal(file, KnownSetFiles(openSet)); !refusal.isEmpty())
        throw CliError{refusal};
    if (args.has("--force") || !IsSqliteFile(file))
        return;
    if (backupMayBeReplaced) {
        try {
            // Used as a test: if the header reads, the file is a backup and may go. A DbError
            // means some other database file, and control falls through to the refusal below.
            ReadBackupHeader(file);
            return; // an older backup, replaced as a backup
        } catch (const DbError &) {
        }
    }
    throw CliError{QStringLiteral("%1 is a database file, not one this command writes; add --force to overwrite it").arg(file)};
}

int cmdExportLedger(const Args &args, CliSession &session)
{
    const QString file = args.words.value(1);
    if (file.isEmpty())
        throw CliError{QStringLiteral("export-ledger FILE"), 2};
    // Has to come before the file is opened, because opening it truncates it.
    requireOutputFile(args, file, false);
    auto db = session.open();
    session.login(*db, QStringLiteral("N74"));
    QFile f(file);
    // Opened after the login, so a wrong password or a missing right leaves an existing file as it
    // was.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw CliError{QStringLiteral("cannot write %1: %2").arg(file, f.errorString())};
    QTextStream out(&f);
    ExportLedger(*db, out);
    // The stream holds text back, so a full disk may show only once it is flushed; testing the
    // file's error before that would miss it.
    out.flush();
    if (f.error() != QFile::NoError)
        throw CliError{QStringLiteral("cannot write %1: %2").arg(file, f.errorString())};
    return 0;
}

QString setNameOf(const Args &args)
{
    if (args.has("--pg"))
        return serverOf(args).dbName;
    // Drops the folder and the last suffix only: /data/books.2024.db gives books.2024.
    return QFileInfo(args.value("--set")).completeBaseName();
}

int cmdBackup(const Args &args, CliIo &io, CliSession &session)
{
    const QString file = args.words.value(1);
    if (file.isEmpty())
        throw CliError{QStringLiteral("backup FILE"), 2};
    // True lets an older backup be replaced without --force, which export-ledger doesn't allow.
    requireOutputFile(args, file, true);
    auto db = session.open();
    session.login(*db, QStringLiteral("N50"));
    WriteBackup(*db, file, setNameOf(args));
    io.out << file << '\n';
    return 0;
}

int cmdRestore(const Args &args, CliIo &io, CliSession &session)
{
    const QString file = args.words.value(1);
    if (file.isEmpty())
        throw CliError{QStringLiteral("restore FILE"), 2};
    auto db = session.open();
    session.login(*db, QStringLiteral("N51"));
    const BackupHeader header = ReadBackupHeader(file); // a bad file stops here, untouched
    // A safety copy of what is about to be replaced.
    const QString safety = QFileInfo(file).absoluteDir().filePath(
        QStringLiteral("%1-before-restore-%2.zbk").arg(setNameOf(args), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"))));
    // Must finish before the restore, since afterwards the old state is gone; if it throws, the
    // restore isn't reached. The copy lies beside the backup file, and the time in its name keeps
    // copies from different seconds apart, such as books-before-restore-20240331180509.zbk.
    WriteBackup(*db, safety, setNameOf(args));
    RestoreBackupInto(*db, file);
    io.out << "restored " << header.setName << " (" << header.sourceEngine << ", "
           << header.created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << "); previous state kept in " << safety << '\n';
    return 0;
}

// A demo set in the embedded data folder, registered so the account-set
// dialog offers it. Does nothing when it exists.
int cmdDemoSet(const Args &args, CliIo &io)
{
    const ConnectionSettings settings = ConnectionSettings::read();
    SqliteStore store(args.value("--folder", settings.dataFolder));
    const QString name = args.value("--name", QStringLiteral("demo"));
    // The name becomes part of the set's location, so it is checked before the store uses it.
    if (!IsValidAccountSetName(name))
        throw CliError{QStringLiteral("bad set name: %1").arg(name), 2};
    if (store.exists(name)) {
        io.out << "exists: " << store.location(name) << '\n';
        return 0;
    }
    // On a fresh machine the program's own first set comes first, so the demo
    // is never taken for a set that was chosen and went missing.
    if (!args.options.contains(QStringLiteral("--folder")) && settings.engine == Engine::Embedded) {
        AccountSetManager manager(settings);
        manager.connect(settings);
        manager.createFirstSet();
    }
    bool ok = true;
    DemoOptions o;
    // Read before build, so a bad number leaves no half-made demo set behind. The first set may
    // have been created by then.
    o.vouchers = args.value("--vouchers", QStringLiteral("5000")).toInt(&ok);
    if (!ok || o.vouchers < 0)
        throw CliError{QStringLiteral("bad --vouchers"), 2};
    o.accounts = 3;
    // The callback fills the new set in two steps: InitializeAccountSet prepares it, and the demo
    // books then go into it.
    store.build(name, [&](Database &db) {
        InitializeAccountSet(db, QStringLiteral("示例商贸有限公司"));
        BuildDemoBooks(db, o);
    });
    auto registry = store.openRegistry();
    AccountRegistry r(*registry);
    r.prepare();
    // The registry may still list the name of a set that is no longer in the store, so the entry
    // is added only when missing. prepare() comes first because both calls use the registry.
    if (!r.contains(name))
        r.add(AppParm::appName(), name, args.value("--description", QStringLiteral("示例帐套（演示数据）")), store.location(name));
    io.out << store.location(name) << '\n';
    return 0;
}

// RunCli puts the bank commands' lines in place of %1 with QString::arg. Another percent sign
// followed by a digit in this text would be taken as a place marker too.
const char *kUsage =
    "usage: kovrel-cli (--set FILE | --pg \"host=… dbname=… user=…\") [--operator NO] COMMAND\n"
    "  init [--company NAME]\n"
    "  account add --name NAME --kind cash|bank --opening AMOUNT --start YYYY-MM-DD [--bank-no NO]\n"
    "  account list\n"
    "  demo --accounts N --vouchers M [--seed S] [--from YYYY-MM-DD]\n"
    "  voucher add --account NAME --date \"yyyy-MM-dd HH:mm:ss\" --word W --summary S --subject S (--in A | --out A)"
    " [--pay-type P] [--handler NO]\n"
    "  voucher delete ID\n"
    "  voucher move ID --date \"yyyy-MM-dd HH:mm:ss\"\n"
    "  journal --account NAME [--from D] [--to D] [--format table|csv]\n"
    "  check                  (balances, keys, references, rules and the change log's chain)\n"
    "  export-ledger FILE [--force]\n"
    "  demo-set [--folder DIR] [--name NAME] [--vouchers N]   (no --set: a registered demo set)\n"
    "  backup FILE [--force]\n"
    "  restore FILE\n"
    "%1"
    "The operator's password comes from KOVREL_PASSWORD or a prompt; the server's from PGPASSWORD,\n"
    "~/.pgpass or a prompt, never from --pg. --pg takes libpq's keywords (sslmode, sslrootcert, …).\n";

} // namespace

namespace {
// The options each command takes besides --set, --pg and --operator.
QStringList optionsOf(const QString &command, const QString &what)
{
    // Turns the plain literals below into a QStringList, so each command's options fit on one
    // line.
    auto list = [](std::initializer_list<const char *> names) {
        QStringList out;
        for (const char *n : names)
            out << QString::fromLatin1(n);
        return out;
    };
    if (command == u"init")
        return list({"--company"});
    if (command == u"demo-set")
        return list({"--folder", "--name", "--vouchers", "--description"});
    if (command == u"account")
        return what == u"add" ? list({"--name", "--kind", "--opening", "--start", "--bank-no", "--holder"}) : QStringList();
    if (command == u"demo")
        return list({"--accounts", "--vouchers", "--seed", "--from"});
    if (command == u"voucher") {
        if (what == u"add")
            return list({"--account", "--date", "--word", "--summary", "--subject", "--in", "--out", "--pay-type", "--handler"});
        return what == u"move" ? list({"--date"}) : QStringList();
    }
    if (command == u"journal")
        return list({"--account", "--from", "--to", "--format"});
    if (command == u"export-ledger" || command == u"backup")
        return list({"--force"});
    // Commands not named above end here. The bank commands get their options; check, restore and
    // unknown words get an empty list.
    return BankCommandOptions(command, what);
}
} // namespace

int RunCli(const QStringList &argv, CliIo io)
{
    try {
        const Args args = Args::parse(argv);
        const QString command = args.words.value(0);
        CliSession session(args, io);
        // Asking for help ends with 0. Giving no command prints the same text but ends with 2, so
        // a script notices the mistake.
        if (command.isEmpty() || command == u"help" || args.has("--help")) {
            io.out << QString::fromUtf8(kUsage).arg(QString::fromUtf8(kBankUsage));
            return command.isEmpty() && !args.has("--help") ? 2 : 0;
        }
        // Done before any command runs, so a mistyped option can't be passed over while the
        // command changes the books.
        args.allowOnly(optionsOf(command, args.words.value(1)));
        if (command == u"init")
            return cmdInit(args, io);
        if (command == u"demo-set")
            return cmdDemoSet(args, io);
        if (command == u"account")
            return cmdAccount(args, io, session);
        if (command == u"demo")
            return cmdDemo(args, io, session);
        if (command == u"voucher")
            return cmdVoucher(args, io, session);
        if (command == u"journal")
            return cmdJournal(args, io, session);
        if (command == u"check")
            return cmdCheck(io, session);
        if (command == u"export-ledger")
            return cmdExportLedger(args, session);
        if (command == u"backup")
            return cmdBackup(args, io, session);
        if (command == u"restore")
            return cmdRestore(args, io, session);
        if (command == u"statement")
            return cmdStatement(args, io, session);
        if (command == u"reconcile")
            return cmdReconcile(args, io, session);
        if (command == u"reconciliation")
            return cmdReconciliation(args, io, session);
        throw CliError{QStringLiteral("unknown command: %1").arg(command), 2};
    } catch (const CliError &e) {
        io.err << "kovrel-cli: " << e.message << '\n';
        // The thrower picks the code: 2 marks wrong usage, as in the throws above that pass it.
        // The other handlers return 1.
        return e.code;
    } catch (const DbError &e) {
        io.err << "kovrel-cli: " << e.message().simplified() << '\n';
        return 1;
    } catch (const std::exception &e) {
        io.err << "kovrel-cli: " << QString::fromUtf8(e.what()).simplified() << '\n';
        return 1;
    }
}
