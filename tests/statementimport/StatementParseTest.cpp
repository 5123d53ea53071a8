// Reading cells and sheets: no database.
#include "reconcile/StatementSheetFormat.h"

#include "StatementFixtures.h"
#include "data/SheetReader.h"
#include "support/TestDb.h"

#include <QStringEncoder>
#include <QTemporaryDir>

TEST(StatementParseTest, AmountsAndDatesAsBanksWriteThem)
{
    // Blank cells and "--" count as zero, while text that cannot be read whole is refused. "1.005"
    // is refused because it has a third decimal, not rounded. A trailing minus and brackets both
    // mean negative, so "12.00-" gives -12 and "(7.10)" gives -7.1.
    const struct {
        const char *text;
        const char *expected; // nullptr: refused
    } amounts[] = {{"1,234.56", "1234.56"}, {"￥1234.5", "1234.5"}, {" -12.00 ", "-12"}, {"12.00-", "-12"},
                   {"(7.10)", "-7.1"},      {"", "0"},              {"--", "0"},         {"=\"88.00\"", "88"},
                   {"１２３．４５", "123.45"}, {"RMB 5", "5"},       {"12.3.4", nullptr}, {"1.005", nullptr},
                   {"1e5", nullptr},        {"abc", nullptr}};
    for (const auto &c : amounts) {
        // The result is optional, so an empty cell (a value of zero) stays distinct from a refused
        // one (no value). The 999999 fallback turns an unexpected refusal into a plain mismatch
        // instead of a read of an empty optional.
        const auto m = ParseStatementAmount(QString::fromUtf8(c.text));
        if (!c.expected)
            EXPECT_FALSE(m) << c.text;
        else
            EXPECT_EQ(m.value_or(M("999999")), M(c.expected)) << c.text;
    }
    // A null QDate marks a refusal. "45356" is a spreadsheet day number counted from 1899-12-30,
    // and it reads the same even when a text format is set. "12" is a number too but is refused as
    // a date. "05/03/2024" needs a format, since day and month could be swapped.
    const struct {
        const char *text, *format;
        QDate expected;
    } dates[] = {{"2024-03-05", "", QDate(2024, 3, 5)},        {"2024/3/5 10:22:01", "", QDate(2024, 3, 5)},
                 {"20240305", "", QDate(2024, 3, 5)},          {"2024年3月5日", "", QDate(2024, 3, 5)},
                 {"2024-03-05T08:00:00", "", QDate(2024, 3, 5)}, {"45356", "", QDate(2024, 3, 5)},
                 {"05/03/2024", "dd/MM/yyyy", QDate(2024, 3, 5)}, {"2024-02-30", "", QDate()},
                 {"5/3/2024", "dd/MM/yyyy", QDate(2024, 3, 5)},  {"45356", "yyyy-MM-dd", QDate(2024, 3, 5)},
                 {"05/03/2024", "", QDate()},                  {"12", "", QDate()}};
    for (const auto &c : dates)
        EXPECT_EQ(ParseStatementDate(QString::fromUtf8(c.text), QString::fromLatin1(c.format)).value_or(QDate()), c.expected)
            << c.text;
}

TEST(StatementParseTest, ABadCellRefusesTheSheetNamingItsRow)
{
    // Indexes are zero-based. This layout has separate debit and credit columns, so amount and
    // direction stay unset.
    StatementColumns c;
    c.headerRows = 1;
    c.date = 0;
    c.debit = 1;
    c.credit = 2;
    c.balance = 3;
    c.summary = 4;
    // The tested row comes fourth, after the header, one good row and an empty row. The messages
    // say row 4, so the header and blank rows must be counted. The short closing total row has
    // text in the date column and must not cause a refusal.
    auto sheet = [](QStringList bad) {
        return QList<QStringList>{{QStringLiteral("日期"), QStringLiteral("借方"), QStringLiteral("贷方"), QStringLiteral("余额"),
                                   QStringLiteral("摘要")},
                                  {QStringLiteral("2024-03-01"), QString(), QStringLiteral("100.00"), QStringLiteral("100.00"),
                                   QStringLiteral("存入")},
                                  {},
                                  bad,
                                  {QStringLiteral("合计"), QString(), QStringLiteral("100.00")}};
    };
    // The good row leaves a balance of 100, so a debit of 40 must show 60, and 61 is refused. The
    // row with both 40 and 5 is refused even though 100 - 40 + 5 = 65 agrees with its balance. A
    // row without a date passes despite its amount. "4O.00" contains a letter O.
    const struct {
        QStringList row;
        const char *message; // nullptr: read
    } cases[] = {
        {{"2024-03-02", "40", "", "60", "取"}, nullptr},
        {{"", "40", "", "", "无日期的说明行"}, nullptr},
        {{"2024-03-02", "0", "", "100", "零金额"}, nullptr},
        {{"2024-02-30", "40", "", "60", "取"}, "第 4 行的交易日期“2024-02-30”"},
        {{"2024-03-02", "4O.00", "", "60", "取"}, "第 4 行的借方（支出）金额“4O.00”"},
        {{"2024-03-02", "40", "5", "65", "取"}, "第 4 行的借方（支出）金额和贷方（收入）金额同时都有数值"},
        {{"2024-03-02", "40", "", "61", "取"}, "第 4 行的余额 61.00"},
    };
    for (const auto &k : cases) {
        const StatementFile f = ParseStatementSheet(sheet(k.row), c);
        if (!k.message) {
            EXPECT_TRUE(f.ok()) << k.row.join(u',').toStdString() << f.error.toStdString();
        } else {
            EXPECT_TRUE(f.error.contains(QString::fromUtf8(k.message))) << f.error.toStdString();
        }
    }
    // Columns not yet chosen are asked for.
    EXPECT_FALSE(ParseStatementSheet(sheet({}), StatementColumns{}).ok());
}

TEST(StatementParseTest, ADirectionColumnSaysWhichWayOneAmountGoes)
{
    QList<QStringList> sheet{{QStringLiteral("交易日期"), QStringLiteral("交易金额"), QStringLiteral("借贷标志"), QStringLiteral("摘要")},
                             {QStringLiteral("2024-03-01"), QStringLiteral("100.00"), QStringLiteral("贷"), QStringLiteral("货款")},
                             {QStringLiteral("2024-03-02"), QStringLiteral("30.00"), QStringLiteral("借"), QStringLiteral("付款")}};
    // The columns are worked out from the sheet itself, and the text round trip below shows that a
    // stored layout keeps its direction column.
    const StatementColumns c = StatementColumns::guess(sheet);
    EXPECT_EQ(c.amount, 1);
    EXPECT_EQ(c.direction, 2);
    EXPECT_EQ(StatementColumns::fromText(c.toText()).direction, 2);
    StatementFile f = ParseStatementSheet(sheet, c);
    ASSERT_TRUE(f.ok()) << f.error.toStdString();
    ASSERT_EQ(f.lines.size(), 2);
    EXPECT_EQ(f.lines[0].bankCredit, M("100")); // received
    EXPECT_EQ(f.lines[1].bankDebit, M("30"));   // paid
    // This becomes the fourth row, header included. An unknown mark must stop the sheet, because
    // choosing a side for it would turn a payment into a receipt or the reverse.
    sheet << QStringList{QStringLiteral("2024-03-03"), QStringLiteral("5"), QStringLiteral("?"), QStringLiteral("x")};
    f = ParseStatementSheet(sheet, c);
    EXPECT_TRUE(f.error.contains(QStringLiteral("第 4 行的借贷标志“?”"))) << f.error.toStdString();
}

TEST(StatementParseTest, ExportsInOtherEncodingsSeparatorsAndNamesReadAlike)
{
    QTemporaryDir dir;
    const QList<QStringList> expected{{QStringLiteral("日期"), QStringLiteral("摘要"), QStringLiteral("金额")},
                                      {QStringLiteral("2024-03-01"), QStringLiteral("货款；含税"), QStringLiteral("1,200.00")}};
    // The file closes when the lambda returns, so the bytes are on disk before the reader opens
    // the path.
    auto write = [&](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    // The encoder writes no byte order mark by default, so FF FE is put in front by hand below.
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    const QString tabbed = QStringLiteral("日期\t摘要\t金额\r\n2024-03-01\t货款；含税\t\"1,200.00\"\r\n");
    // The full-width semicolon inside the summary is data. Splitting on it would give four cells
    // in place of three, and the quoted comma in the amount must survive as well.
    const QString semicolons = QStringLiteral("日期;摘要;金额\n2024-03-01;货款；含税;\"1,200.00\"\n");
    const QStringList files{write("utf16.txt", QByteArray("\xFF\xFE") + QByteArray(utf16.encode(tabbed))),
                            write("bom.csv", QByteArray("\xEF\xBB\xBF") + semicolons.toUtf8())};
    for (const QString &file : files) {
        QList<QStringList> rows;
        QString why;
        ASSERT_TRUE(ReadSheetRows(file, rows, &why)) << why.toStdString();
        EXPECT_EQ(rows, expected) << file.toStdString();
    }
    // A workbook saved as .xls by mistake is still read as what it is; title rows stay rows.
    const QString workbook = dir.filePath(QStringLiteral("named.xls"));
    WriteStatementWorkbook(workbook);
    QList<QStringList> rows;
    ASSERT_TRUE(ReadSheetRows(workbook, rows, nullptr));
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0][0], QStringLiteral("账户交易明细（2024年3月）"));
    EXPECT_EQ(rows[4][1], QStringLiteral("1234.56"));
}

TEST(StatementParseTest, AFileOfSeveralAccountsIsRefused)
{
    // The first statement names its account by IBAN and the second by another kind of id, so both
    // forms have to be counted to reach two accounts.
    const QByteArray camt = R"(<Document xmlns="urn:iso:std:iso:20022:tech:xsd:camt.053.001.08"><BkToCstmrStmt>
<Stmt><Id>A</Id><Acct><Id><IBAN>CN01</IBAN></Id></Acct></Stmt>
<Stmt><Id>B</Id><Acct><Id><Othr><Id>6222</Id></Othr></Id></Acct>
<Ntry><Amt>1.00</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts><BookgDt><DtTm>2024-03-01T10:00:00</DtTm></BookgDt></Ntry>
</Stmt></BkToCstmrStmt></Document>)";
    EXPECT_TRUE(ParseCamt053(camt).error.contains(QStringLiteral("2 个账户"))) << ParseCamt053(camt).error.toStdString();
    QByteArray one = camt;
    // Both statements now name CN01. Several statements of one account are accepted, and the
    // single entry comes from the second of them, so reading must go past the first.
    one.replace("<Othr><Id>6222</Id></Othr>", "<IBAN>CN01</IBAN>");
    const StatementFile f = ParseCamt053(one);
    ASSERT_TRUE(f.ok()) << f.error.toStdString();
    ASSERT_EQ(f.lines.size(), 1); // camt.053.001.08: status as a code, booking as a moment
    EXPECT_EQ(f.lines[0].date, QDate(2024, 3, 1));

    // The leaf tags are left unclosed, as OFX 1.x allows. With 222 changed to 111 the accounts
    // agree, and the file is accepted although it holds no transactions.
    const QByteArray ofx = "<OFX><BANKMSGSRSV1>"
                           "<STMTTRNRS><STMTRS><BANKACCTFROM><BANKID>1<ACCTID>111<ACCTTYPE>CHECKING</BANKACCTFROM></STMTRS></STMTTRNRS>"
                           "<STMTTRNRS><STMTRS><BANKACCTFROM><BANKID>1<ACCTID>222<ACCTTYPE>CHECKING</BANKACCTFROM></STMTRS></STMTTRNRS>"
                           "</BANKMSGSRSV1></OFX>";
    EXPECT_TRUE(ParseOfx(ofx).error.contains(QStringLiteral("2 个账户")));
    EXPECT_TRUE(ParseOfx(QByteArray(ofx).replace("222", "111")).ok());
}

TEST(StatementParseTest, AccountNumbersCompareAsBanksWriteThem)
{
    // An empty warning means the numbers may belong together. Spaces and hyphens do not count, and
    // a masked number is compared by its visible ends: 6222****3445 fits, 6222****9999 does not. A
    // missing number on either side gives no warning.
    struct Case {
        const char *file, *account;
        bool same;
    } cases[] = {
        {"6222020200112233445", "6222 0202 0011 2233 445", true},
        {"6222-0202-0011-2233-445", "6222020200112233445", true},
        {"CN12 1021 0000 6222 0202 0011 2233 445", "6222020200112233445", true}, // an IBAN ends with it
        {"6222****3445", "6222020200112233445", true},
        {"6222****9999", "6222020200112233445", false},
        {"6222020200112233446", "6222020200112233445", false},
        {"", "6222020200112233445", true}, // the file names none
        {"6222020200112233445", "", true}, // the account has none
    };
    for (const Case &c : cases)
        EXPECT_EQ(AccountNumberWarning(QString::fromUtf8(c.file), QString::fromUtf8(c.account)).isEmpty(), c.same)
            << c.file << " / " << c.account;
}
