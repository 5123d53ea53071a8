/*
 * Checks the invoice rules beneath the windows: exact tax arithmetic, the rates suggested by kind,
 * and the life of an invoice from blank through used to void. The database tests build their input
 * with the fixture's helpers, pass it to InvoiceService and read the outcome back through load, a
 * list query or plain SQL. Voiding and deleting take the state the caller last saw, so a change
 * made over a second connection comes back as stale. Within a test the steps build on each other,
 * and their order matters.
 */
#include "support/TestDb.h"

#include "FailingInsert.h"
#include "bills/InvoiceService.h"
#include "framework/ListModel.h"

TEST(TaxRate, ReadsTypedRatesExactlyAndTaxesHalfAwayFromZero)
{
    // A rate is held as whole millionths, so 0.17 becomes 170000 and comparisons need no
    // tolerance.
    EXPECT_EQ(TaxRate::parse(QStringLiteral("0.17"))->millionths(), 170000);
    EXPECT_EQ(TaxRate::parse(QStringLiteral(" .04 "))->millionths(), 40000);
    EXPECT_EQ(TaxRate::parse(QStringLiteral("1"))->millionths(), 1000000);
    // Six decimals are the finest a rate can hold, so the seven of 0.1234567 are refused rather
    // than rounded. Signs, exponents and a lone point are refused too.
    for (const char *bad : {"", ".", "-0.1", "0.1234567", "abc", "1e-2"})
        EXPECT_FALSE(TaxRate::parse(QString::fromLatin1(bad)).has_value()) << bad;
    EXPECT_EQ(TaxRate::fromMillionths(170000).toString(), QStringLiteral("0.17"));
    EXPECT_EQ(TaxRate().toString(), QStringLiteral("0"));
    // The stored floating value reads back to the same rate.
    for (int64_t n : {170000, 40000, 130000, 60000, 1, 999999})
        EXPECT_EQ(TaxRate::fromDb(TaxRate::fromMillionths(n).toDb()).millionths(), n);

    struct Case {
        const char *amount, *rate, *tax;
    };
    // Money keeps four decimals. 0.0001 at 0.17 is 0.000017, which rounds to 0. In the last row
    // the amount in ten-thousandths times 170000 is about 1.7e21, more than a 64-bit integer
    // holds, so that row guards against overflow in the product.
    const Case cases[] = {
        {"333.33", "0.17", "56.6661"},  // exact at the money scale
        {"0.0003", "0.5", "0.0002"},    // 0.00015 rounds up
        {"-0.0003", "0.5", "-0.0002"},  // and away from zero below it
        {"0.0001", "0.17", "0"},
        {"999999999999.99", "0.17", "169999999999.9983"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TaxRate::parse(QString::fromLatin1(c.rate))->taxOn(M(c.amount)), M(c.tax)) << c.amount;
}

TEST(InvoiceKinds, SuggestARateOnlyWhereNoneIsGiven)
{
    struct Case {
        const char *kind;
        int64_t before, after;
        // Empty means the kind says nothing about the tax number, which differs from false, where
        // it is to be hidden.
        std::optional<bool> showTaxNo;
    };
    const Case cases[] = {
        {"增值税专用发票", 0, 170000, true},
        {"普通发票", 0, 40000, false},
        {"增值税专用发票", 130000, 130000, true}, // a rate already there stays
        {"普通发票", 60000, 60000, false},
        {"增值税普通发票", 0, 40000, true},       // both words: the ordinary rate, the tax number shown
        {"收据", 0, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        // The rate goes in by reference and may be replaced by the call. A zero counts as "none
        // given", so 0 becomes 170000 for the first kind while 130000 comes back unchanged.
        TaxRate rate = TaxRate::fromMillionths(c.before);
        EXPECT_EQ(InvoiceService::ApplyKindDefaults(QString::fromUtf8(c.kind), rate), c.showTaxNo) << c.kind;
        EXPECT_EQ(rate.millionths(), c.after) << c.kind;
    }
}

// Supplies a valid run, a blank invoice and the data needed for issuing, so that a test has to
// spell out just what it varies.
class InvoiceServiceTest : public DbTest {
protected:
    // Start and count are text, as typed into the dialog, which lets a test pass something like
    // "x". The spaces around the code are deliberate: the stored code is expected without them.
    InvoiceRun run(const char *start, const char *count)
    {
        InvoiceRun r;
        r.registerDate = day;
        r.getYear = 2024;
        r.getMonth = 3;
        r.invoiceType = QStringLiteral("增值税专用发票");
        r.invoiceWord = QStringLiteral(" 1100231130 ");
        r.start = QString::fromLatin1(start);
        r.count = QString::fromLatin1(count);
        r.registerUser = QStringLiteral("张三");
        return r;
    }
    QString blankInvoice()
    {
        QStringList ids;
        // ASSERT_TRUE can't be used in a function that returns a value, so a failure is recorded
        // here and the function goes on to return an empty id.
        EXPECT_TRUE(InvoiceService(*db).registerRun(run("1", "1"), &ids).ok());
        return ids.value(0);
    }
    // Ready to issue: a customer, an amount and its tax.
    static void fillIn(Invoice &inv)
    {
        inv.clientName = QStringLiteral("东方公司");
        inv.billMoney = M("333.33");
        inv.taxRate = TaxRate::fromMillionths(170000);
        // Must follow the amount and the rate, from which it is worked out: 333.33 at 0.17 gives
        // 56.6661.
        inv.taxMoney = inv.taxRate.taxOn(inv.billMoney);
    }

    // A fixed day in the same month as getYear and getMonth above, so results don't depend on when
    // the tests run.
    const QDate day{2024, 3, 15};
};
KOVREL_ENGINES(InvoiceServiceTest);

TEST_P(InvoiceServiceTest, ARunOfBlankInvoicesIsNumberedUnderOneCodeOrRefused)
{
    InvoiceService s(*db);
    InvoiceRun r = run("0098", "3");
    r.amount = QStringLiteral("100");
    QStringList ids;
    ASSERT_TRUE(s.registerRun(r, &ids).ok());
    QStringList numbers;
    // Ids come back in the order of the numbers, which the comparison after the loop relies on.
    for (const QString &id : ids) {
        const Invoice inv = s.load(id).value();
        numbers << inv.invoiceNo;
        EXPECT_EQ(inv.invoiceWord, QStringLiteral("1100231130"));
        EXPECT_EQ(inv.ioType, Invoice::kSales);
        EXPECT_EQ(inv.state, Invoice::kBlank);
        // Folds year and month into one number, 2024 * 100 + 3 = 202403, to check both at once.
        EXPECT_EQ(inv.getYear * 100 + inv.getMonth, 202403);
        EXPECT_EQ(inv.billMoney, M("100"));
        EXPECT_EQ(inv.registerDate, day.startOfDay());
    }
    EXPECT_EQ(numbers, (QStringList{"0098", "0099", "0100"}));

    // The copies are made in this declaration, before the kind is cleared on the next line, so
    // each variant has a single fault and its message can't come from another check.
    InvoiceRun noKind = run("1", "1"), noWord = noKind, noStart = noKind, zero = noKind, word = noKind;
    noKind.invoiceType.clear();
    noWord.invoiceWord = QStringLiteral(" ");
    noStart.start.clear();
    zero.count = QStringLiteral("0");
    word.count = QStringLiteral("x");
    const std::pair<InvoiceRun, const char *> refused[] = {
        {noKind, "请选择发票种类后，然后再登记发票！"},
        {noWord, "请输入发票代码（字轨），然后再登记发票！"},
        {noStart, "请录入发票起始号码，否则无法生成发票！"},
        {zero, "请录入发票张数，再登记发票！"},
        {word, "请录入发票张数，再登记发票！"},
    };
    for (const auto &[x, message] : refused)
        EXPECT_EQ(s.registerRun(x).message, QString::fromUtf8(message));
    // Still the three rows of the first run: none of the refused ones wrote anything.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM invoiceinfo")).toInt(), 3);
}

TEST_P(InvoiceServiceTest, AFailureInsideARunLeavesNoInvoice)
{
    FailThirdInsert(*db, QStringLiteral("invoiceinfo"));
    // Two of the five rows go in before the trigger raises. A count of 0 afterwards shows that the
    // run is rolled back as one unit, and the error reaches the caller as an exception, not as a
    // Result.
    EXPECT_THROW(InvoiceService(*db).registerRun(run("1", "5")), DbError);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM invoiceinfo")).toInt(), 0);
}

TEST_P(InvoiceServiceTest, IssuingChecksItsInputsStoresTheRateExactlyAndKeepsTheIssueDate)
{
    InvoiceService s(*db);
    Invoice inv = s.load(blankInvoice()).value();
    EXPECT_FALSE(inv.setDate.isValid());
    s.prepareForIssue(inv);
    EXPECT_EQ(inv.setDate.date(), db->ServerNow().date()); // today only for an empty date

    // Registration data may be changed without a customer or an amount.
    inv.invoiceNo = QStringLiteral("0001");
    // Runs before fillIn on purpose: the invoice still has no customer and no amount, and Register
    // mode must accept that and leave the state blank.
    ASSERT_TRUE(s.save(inv, InvoiceService::Mode::Register).ok());
    EXPECT_EQ(inv.state, Invoice::kBlank);

    // One required field per case: how to empty it, which input the result must point at, and the
    // message. The lambdas capture nothing, so they convert to plain function pointers.
    struct Missing {
        void (*clear)(Invoice &);
        InvoiceService::Input input;
        const char *message;
    };
    const Missing missing[] = {
        {[](Invoice &x) { x.invoiceType.clear(); }, InvoiceService::Input::Kind, "请选择发票种类，否则无法保存发票数据！"},
        {[](Invoice &x) { x.invoiceWord.clear(); }, InvoiceService::Input::Word, "请选择发票代码（字轨），否则无法保存发票数据！"},
        {[](Invoice &x) { x.invoiceNo.clear(); }, InvoiceService::Input::Number, "请选择发票号码，否则无法保存发票数据！"},
        {[](Invoice &x) { x.clientName.clear(); }, InvoiceService::Input::Client, "请填写往来单位名称，否则无法保存汇票数据！"},
        {[](Invoice &x) { x.billMoney = Money(); }, InvoiceService::Input::BillMoney, "出票金额不能为零，请填写！"},
        {[](Invoice &x) { x.setDate = QDateTime(); }, InvoiceService::Input::SetDate, "开票日期必须填写！"},
    };
    fillIn(inv);
    for (const Missing &m : missing) {
        // Each case empties a fresh copy; otherwise the field cleared by one case would still be
        // missing in the next.
        Invoice copy = inv;
        m.clear(copy);
        const InvoiceService::Result r = s.save(copy, InvoiceService::Mode::Issue);
        EXPECT_EQ(r.message, QString::fromUtf8(m.message));
        EXPECT_EQ(r.input, m.input) << m.message;
    }
    // Neither today nor the registration day, so an issue date overwritten by either would show up
    // below.
    const QDateTime issued = QDate(2024, 2, 29).startOfDay();
    inv.setDate = issued;
    ASSERT_TRUE(s.save(inv, InvoiceService::Mode::Issue).ok());
    // save also updates the object passed in, so the new state can be read without loading again.
    EXPECT_EQ(inv.state, Invoice::kUsed);

    // Opened again for issuing, the date of issue stays as it was.
    Invoice again = s.load(inv.id).value();
    s.prepareForIssue(again);
    EXPECT_EQ(again.setDate, issued);
    EXPECT_EQ(again.taxRate.millionths(), 170000);
    EXPECT_EQ(again.taxMoney, M("56.6661"));
    EXPECT_EQ(again.state, Invoice::kUsed);
    again.summary = QStringLiteral("再次开具");
    ASSERT_TRUE(s.save(again, InvoiceService::Mode::Issue).ok());
    EXPECT_EQ(s.load(inv.id)->setDate, issued);

    // Void: not issued again, but its registration data may still change.
    ASSERT_TRUE(s.voidInvoice(inv.id, Invoice::kUsed).ok());
    // Loaded afresh because voidInvoice gets just the id and the expected state; the earlier
    // copies still say used.
    Invoice dead = s.load(inv.id).value();
    EXPECT_EQ(InvoiceService::IssueRefusal(dead.state), QStringLiteral("当前发票已作废，不允许再开具发票！"));
    EXPECT_EQ(s.save(dead, InvoiceService::Mode::Issue).message, QStringLiteral("当前发票已作废，不允许再开具发票！"));
    dead.note = QStringLiteral("作废原因：填错");
    ASSERT_TRUE(s.save(dead, InvoiceService::Mode::Register).ok());
    EXPECT_EQ(dead.state, Invoice::kVoid);
    // Deleting is allowed for a void invoice as long as the expected state matches the stored one.
    EXPECT_TRUE(s.remove(dead.id, Invoice::kVoid).ok());
}

TEST_P(InvoiceServiceTest, APurchaseInvoiceIsEnteredAsUsedAndStaleChangesAreRefused)
{
    InvoiceService s(*db);
    Invoice inv = s.newInvoice(Invoice::kPurchase, QStringLiteral("出纳"));
    // A purchase invoice starts with today as its date, while a registered blank one has none
    // until it is prepared for issue.
    EXPECT_EQ(inv.setDate.date(), db->ServerNow().date());
    inv.invoiceType = QStringLiteral("普通发票");
    inv.invoiceWord = QStringLiteral("2200");
    inv.invoiceNo = QStringLiteral("77");
    fillIn(inv);
    ASSERT_TRUE(s.save(inv, InvoiceService::Mode::Issue).ok());
    const Invoice stored = s.load(inv.id).value();
    EXPECT_EQ(stored.ioType, Invoice::kPurchase);
    EXPECT_EQ(stored.state, Invoice::kUsed);
    EXPECT_EQ(stored.registerUser, QStringLiteral("出纳"));
    EXPECT_EQ(stored.clientName, QStringLiteral("东方公司"));

    // Voided at another workstation after this one read it.
    auto other = openAnother(QStringLiteral("other"));
    ASSERT_TRUE(InvoiceService(*other).voidInvoice(inv.id, Invoice::kUsed).ok());
    // This copy was read before the other connection voided the invoice, so it still carries the
    // used state and the save must be refused.
    Invoice mine = stored;
    mine.note = QStringLiteral("late");
    const InvoiceService::Result r = s.save(mine, InvoiceService::Mode::Register);
    EXPECT_TRUE(r.stale());
    EXPECT_EQ(r.message, StaleBillMessage(BillTable::Invoice));
    // The stored state is void by now, so expecting used fails here and in the delete below.
    EXPECT_TRUE(s.voidInvoice(inv.id, Invoice::kUsed).stale());
    EXPECT_TRUE(s.remove(inv.id, Invoice::kUsed).stale());
    // The refused save must leave no trace: the note is still empty.
    EXPECT_EQ(s.load(inv.id)->note, QString());
}

TEST_P(InvoiceServiceTest, TheSalesListUsesTheIssueDatesOnlyWhenAskedThePurchaseListAlways)
{
    InvoiceService s(*db);
    QStringList blank;
    ASSERT_TRUE(s.registerRun(run("1", "2"), &blank).ok());
    Invoice sold = s.load(blank[1]).value();
    fillIn(sold);
    // The percent sign is there for the name filters below, which must treat it as an ordinary
    // character.
    sold.clientName = QStringLiteral("100%公司");
    sold.setDate = day.startOfDay();
    ASSERT_TRUE(s.save(sold, InvoiceService::Mode::Issue).ok());
    Invoice bought = s.newInvoice(Invoice::kPurchase, QStringLiteral("出纳"));
    bought.invoiceType = QStringLiteral("普通发票");
    bought.invoiceWord = bought.invoiceNo = QStringLiteral("9");
    fillIn(bought);
    // Six months back is 2023-09-15, outside the three-month range used first and exactly on the
    // start of the second one.
    bought.setDate = day.addMonths(-6).startOfDay();
    ASSERT_TRUE(s.save(bought, InvoiceService::Mode::Issue).ok());

    // Runs the filter's query through a fresh ListModel, as a list would, and returns the keys in
    // row order, so the comparisons check order as well as content.
    auto keys = [&](const InvoiceFilter &f) {
        ListModel m(*db);
        m.setQuery(InvoiceService::ListQueryOf(f));
        QStringList k;
        for (int r = 0; r < m.rowCount(); ++r)
            k << m.keyAt(r);
        return k;
    };
    InvoiceFilter f;
    f.from = day.addMonths(-3);
    f.to = day;
    f.byIssueDate = false;
    EXPECT_EQ(keys(f), blank); // blank invoices have no date of issue
    f.byIssueDate = true;
    // The sold invoice is dated on the last day of the range, so the end of the range is included.
    EXPECT_EQ(keys(f), QStringList{blank[1]});
    f.byIssueDate = false;
    f.state = Invoice::kBlank;
    EXPECT_EQ(keys(f), QStringList{blank[0]});
    f.state.clear();
    f.clientName = QStringLiteral("0%");
    EXPECT_EQ(keys(f), QStringList{blank[1]});
    // The telling case for escaping: as a wildcard the underscore would match the percent sign in
    // "100%公司" and find the invoice.
    f.clientName = QStringLiteral("0_公");
    EXPECT_TRUE(keys(f).isEmpty());
    f.clientName.clear();
    f.getYear = 2023;
    EXPECT_TRUE(keys(f).isEmpty());
    f.getYear = 2024;
    f.getMonth = 3;
    f.invoiceType = QStringLiteral("增值税专用发票");
    EXPECT_EQ(keys(f), blank);

    InvoiceFilter p;
    p.ioType = Invoice::kPurchase;
    p.byIssueDate = false; // ignored: the purchase list always has its dates
    p.from = day.addMonths(-3);
    p.to = day;
    EXPECT_TRUE(keys(p).isEmpty());
    // The range now starts on the invoice's own date, so the start is included too.
    p.from = day.addMonths(-6);
    EXPECT_EQ(keys(p), QStringList{bought.id});
}

TEST_P(InvoiceServiceTest, AnInvoiceNumberIsRegisteredOnceUnderItsCode)
{
    InvoiceService s(*db);
    ASSERT_TRUE(s.registerRun(run("00098", "3")).ok());
    // This run would be 00100 and 00101. One number taken is enough to refuse it whole, and the
    // message names just the taken one.
    EXPECT_EQ(s.registerRun(run("00100", "2")).message,
              QStringLiteral("以下发票号码已经存在：00100，同一号码不能登记两次，请修改！"));
    InvoiceRun otherCode = run("00100", "2");
    otherCode.invoiceWord = QStringLiteral("4400231130");
    EXPECT_TRUE(s.registerRun(otherCode).ok()) << "another code has numbers of its own";
    // Three from the first run and two under the other code; 00101 of the refused run was not
    // stored.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM invoiceinfo")).toInt(), 5);
}
