/*
 * Turns the rows of a bank's sheet into statement lines, led by a column mapping that can be
 * guessed from the titles, kept as short text, and moved when the title row shifts.
 * StatementSheetReader takes rows and mapping, reads on in pieces until atEnd, and finish then
 * tests the stated balances and hands the result over. out_.error is the stop signal they share:
 * once it is set, atEnd is true, no further row is read and finish skips the balance test.
 * ParseStatementSheet runs the whole sequence in one call.
 */
#include "StatementSheetFormat.h"

#include <QRegularExpression>


namespace {

// Ties a stored key to a member, so that toText and fromText walk one table and cannot disagree on
// a name.
struct Key {
    const char *name;
    int StatementColumns::*column;
};
// These names are part of the stored text. After a rename, fromText ignores the old key and that
// column falls back to its default.
const Key kKeys[] = {{"h", &StatementColumns::headerRows}, {"d", &StatementColumns::date},
                     {"dr", &StatementColumns::debit},     {"cr", &StatementColumns::credit},
                     {"a", &StatementColumns::amount},     {"b", &StatementColumns::balance},
                     {"s", &StatementColumns::summary},    {"n", &StatementColumns::settlementNo},
                     {"c", &StatementColumns::counterparty}, {"t", &StatementColumns::transactionId},
                     {"g", &StatementColumns::direction}};

// Only the separators are escaped; other text stays as it is.
QString escaped(QString text)
{
    // The percent sign goes first; done later, it would escape the signs that %3B and %3D bring
    // in. "a;b%" becomes "a%3Bb%25".
    return text.replace(u'%', QStringLiteral("%25")).replace(u';', QStringLiteral("%3B")).replace(u'=', QStringLiteral("%3D"));
}

// Undoes escaped in the opposite order, with %25 last. A literal "%3B" is stored as "%253B";
// turning %25 back first would make it "%3B" and then a semicolon.
QString unescaped(QString text)
{
    return text.replace(QStringLiteral("%3D"), QStringLiteral("=")).replace(QStringLiteral("%3B"), QStringLiteral(";"))
        .replace(QStringLiteral("%25"), QStringLiteral("%"));
}

// readRow passes -1 here for an unmapped text column, so SheetRows::cell has to accept that
// column.
QString cell(const SheetRows &rows, qsizetype row, int column)
{
    return StatementCellText(rows.cell(row, column));
}

// Goes by the row's own width, so a row of width 0 counts as blank.
bool blankRow(const SheetRows &rows, qsizetype row)
{
    for (int c = 0; c < rows.width(row); ++c)
        if (!rows.cell(row, c).trimmed().isEmpty())
            return false;
    return true;
}

// Totals and end marks banks put below the transactions.
bool totalRow(const QString &dateCell)
{
    // Compared with the start of the date cell only: "本页合计" is caught by "本页", while a word
    // further into the text is not.
    static const QStringList words = {QStringLiteral("合计"), QStringLiteral("总计"), QStringLiteral("小计"),
                                      QStringLiteral("共计"), QStringLiteral("累计"), QStringLiteral("本页"),
                                      QStringLiteral("以下空白"), QStringLiteral("total"), QStringLiteral("subtotal")};
    return std::any_of(words.begin(), words.end(), [&](const QString &w) { return dateCell.startsWith(w, Qt::CaseInsensitive); });
}

// Title words of the columns, most telling first.
struct Guess {
    int StatementColumns::*column;
    // Latin words must be lower case, because guess lowers the titles before comparing but not
    // these words.
    QStringList words;
    QStringList not_; // titles with these words are some other column
};

} // namespace

// Letters count from 1 without a zero digit, hence the n - 1 in each step. Column 25 gives "Z";
// column 27 starts with n = 28, yields "B", goes on with n = 1 and yields "A", so "AB". Column -1
// gives an empty text.
QString ColumnLetter(int column)
{
    QString s;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}

// One of debit and credit is enough, and an amount column replaces both. The reader takes this
// text as its error, so an incomplete mapping reads no row.
QString StatementColumns::missing() const
{
    if (date < 0)
        return QStringLiteral("请指定“交易日期”所在的列！");
    if (amount < 0 && debit < 0 && credit < 0)
        return QStringLiteral("请指定金额所在的列（借方和贷方金额，或一列带正负号的金额）！");
    return {};
}

QString StatementColumns::toText() const
{
    QStringList parts{QStringLiteral("v1")};
    for (const Key &k : kKeys)
        parts << QStringLiteral("%1=%2").arg(QLatin1String(k.name)).arg(this->*k.column);
    parts << QStringLiteral("pc=%1").arg(positiveIsCredit ? 1 : 0);
    // Texts are cut so the whole stays within one dictionary value (255 characters).
    parts << QStringLiteral("f=") + escaped(dateFormat.left(30));
    // Cutting comes before escaping, so the cut cannot split an escape sequence.
    parts << QStringLiteral("p=") + escaped(payType.left(40));
    parts << QStringLiteral("dt=") + escaped(dateTitle.left(20));
    return parts.join(u';');
}

// Starts from the default mapping and overwrites what the text names: a missing key keeps its
// default and an unknown key is ignored.
StatementColumns StatementColumns::fromText(const QString &text)
{
    StatementColumns c;
    const QStringList parts = text.split(u';');
    // An empty text or another leading mark gives the defaults, whose date of -1 makes missing()
    // ask for the date column.
    if (parts.value(0) != u"v1")
        return c;
    for (const QString &p : parts) {
        const qsizetype eq = p.indexOf(u'=');
        // The leading "v1" has no equals sign and is passed over here.
        if (eq < 0)
            continue;
        const QString name = p.left(eq), value = p.mid(eq + 1);
        // Keeps stored numbers in range: -1 is a valid column but not a valid row count, so "d=-5"
        // is read as -1 and "h=-5" as 0.
        for (const Key &k : kKeys)
            if (name == QLatin1String(k.name))
                c.*k.column = std::clamp(value.toInt(), k.column == &StatementColumns::headerRows ? 0 : -1, 1000);
        if (name == u"pc")
            c.positiveIsCredit = value != u"0";
        else if (name == u"f")
            c.dateFormat = unescaped(value);
        else if (name == u"p")
            c.payType = unescaped(value);
        else if (name == u"dt")
            c.dateTitle = unescaped(value);
    }
    return c;
}

// headerRows is a count, so the title row has index headerRows - 1. The cut to 20 must match
// findTitleRow and toText, or a longer title would not be recognised again. Without a header row
// or date column the earlier title stays.
void StatementColumns::noteTitles(const SheetRows &rows)
{
    if (headerRows > 0 && headerRows <= rows.size() && date >= 0)
        dateTitle = cell(rows, headerRows - 1, date).left(20);
}

void StatementColumns::findTitleRow(const SheetRows &rows)
{
    if (dateTitle.isEmpty() || date < 0)
        return;
    // The remembered row is tried first, so a file laid out as before keeps its header count even
    // if the same text also stands higher up.
    if (headerRows > 0 && headerRows <= rows.size() && cell(rows, headerRows - 1, date).left(20) == dateTitle)
        return;
    // The first match in the top 30 rows wins; with no match headerRows stays as it was.
    for (int r = 0; r < std::min<qsizetype>(rows.size(), 30); ++r)
        if (cell(rows, r, date).left(20) == dateTitle) {
            // From index to count: a title at index 4 gives 5, and the first transaction is then
            // at index 5.
            headerRows = r + 1;
            return;
        }
}

// Tries each of the first 20 rows as the title row and keeps the mapping with the most recognised
// titles.
StatementColumns StatementColumns::guess(const SheetRows &rows)
{
    // The order of entries matters, because a column claimed by one is closed to those after it.
    // "Balance Amount" goes to balance and so cannot become the amount column. Debit and credit
    // must stay before amount, which is tried only when both are absent.
    static const QList<Guess> guesses = {
        {&StatementColumns::direction,
         {QStringLiteral("借贷标志"), QStringLiteral("借贷方向"), QStringLiteral("收支标志"), QStringLiteral("收支方向"), QStringLiteral("借貸"),
          QStringLiteral("借贷"), QStringLiteral("收/支"), QStringLiteral("收支"), QStringLiteral("dr/cr")}, {}},
        {&StatementColumns::transactionId,
         {QStringLiteral("流水号"), QStringLiteral("交易序号"), QStringLiteral("参考号"), QStringLiteral("交易编号"), QStringLiteral("交易序號"), QStringLiteral("流水號"),
          QStringLiteral("transaction id"), QStringLiteral("reference")}, {}},
        {&StatementColumns::date,
         {QStringLiteral("交易日期"), QStringLiteral("记账日期"), QStringLiteral("入账日期"), QStringLiteral("交易时间"),
          QStringLiteral("日期"), QStringLiteral("date")}, {QStringLiteral("起息")}},
        {&StatementColumns::debit,
         {QStringLiteral("借方发生额"), QStringLiteral("借方金额"), QStringLiteral("借方金額"), QStringLiteral("提款"), QStringLiteral("支出金额"), QStringLiteral("付款金额"),
          QStringLiteral("转出金额"), QStringLiteral("支出"), QStringLiteral("借方"), QStringLiteral("debit"),
          QStringLiteral("withdrawal")}, {}},
        {&StatementColumns::credit,
         {QStringLiteral("贷方发生额"), QStringLiteral("贷方金额"), QStringLiteral("貸方金額"), QStringLiteral("貸方"), QStringLiteral("收入金额"), QStringLiteral("收款金额"),
          QStringLiteral("转入金额"), QStringLiteral("存入"), QStringLiteral("收入"), QStringLiteral("贷方"),
          QStringLiteral("credit"), QStringLiteral("deposit")}, {}},
        {&StatementColumns::balance, {QStringLiteral("余额"), QStringLiteral("餘額"), QStringLiteral("balance")}, {}},
        {&StatementColumns::amount,
         {QStringLiteral("交易金额"), QStringLiteral("交易金額"), QStringLiteral("发生额"), QStringLiteral("金额"), QStringLiteral("金額"), QStringLiteral("amount")}, {}},
        {&StatementColumns::settlementNo,
         {QStringLiteral("凭证号"), QStringLiteral("票据号"), QStringLiteral("支票号"), QStringLiteral("结算号"),
          QStringLiteral("cheque"), QStringLiteral("check no")}, {}},
        {&StatementColumns::counterparty,
         {QStringLiteral("对方户名"), QStringLiteral("對方戶名"), QStringLiteral("对方账户名"), QStringLiteral("對方名稱"), QStringLiteral("对方单位"), QStringLiteral("对方名称"),
          QStringLiteral("收/付方名称"), QStringLiteral("收付方名称"), QStringLiteral("对方"), QStringLiteral("payee"),
          QStringLiteral("counterparty")}, {QStringLiteral("账号"), QStringLiteral("帳號"), QStringLiteral("开户行"), QStringLiteral("行号")}},
        {&StatementColumns::summary,
         {QStringLiteral("摘要"), QStringLiteral("用途"), QStringLiteral("附言"), QStringLiteral("交易说明"),
          QStringLiteral("备注"), QStringLiteral("備註"), QStringLiteral("description"), QStringLiteral("memo")}, {}},
    };
    StatementColumns best;
    // If no row qualifies the result has no header rows, unlike the default of 1.
    best.headerRows = 0;
    // Starting at 1 means a row needs at least two recognised titles, which keeps a lone "日期" in
    // the heading from passing as the title row.
    int bestHits = 1;
    for (int r = 0; r < std::min<qsizetype>(rows.size(), 20); ++r) {
        StatementColumns c;
        c.headerRows = r + 1;
        int hits = 0;
        const QStringList titles = rows.row(r);
        QList<bool> taken(titles.size(), false);
        for (const Guess &g : guesses) {
            // readRow looks at the amount column first, so mapping it here would make it ignore
            // the debit and credit columns just found.
            if (g.column == &StatementColumns::amount && (c.debit >= 0 || c.credit >= 0))
                continue;
            // Words outside, columns inside: a more telling word wins even in a later column. With
            // "制单日期" before "交易日期", the word "交易日期" is tried on all columns first and picks the
            // second.
            for (const QString &word : g.words) {
                int found = -1;
                for (int col = 0; col < titles.size() && found < 0; ++col) {
                    const QString title = titles[col].trimmed().toLower();
                    if (taken[col] || !title.contains(word))
                        continue;
                    // Since part of a title is enough to match, this keeps "起息日期" from being the
                    // date and "对方账号" from being the counterparty.
                    if (std::any_of(g.not_.begin(), g.not_.end(), [&](const QString &n) { return title.contains(n); }))
                        continue;
                    found = col;
                }
                if (found >= 0) {
                    c.*g.column = found;
                    taken[found] = true;
                    ++hits;
                    break;
                }
            }
        }
        if (c.direction >= 0 && c.amount < 0) // a direction only goes with one amount column
            c.direction = -1;
        // Strictly more hits are needed, so of two equal rows the upper one stays. A row without a
        // date title is not accepted, however many hits it has.
        if (hits > bestHits && c.date >= 0) {
            best = c;
            bestHits = hits;
        }
    }
    return best;
}

QStringList StatementColumnTitles(const SheetRows &rows, const StatementColumns &columns)
{
    // The widest row sets the count, so columns beyond the last title still get an entry with
    // their letter.
    const int width = rows.maxWidth();
    const QStringList titles = columns.headerRows > 0 && columns.headerRows <= rows.size()
        ? rows.row(columns.headerRows - 1) : QStringList();
    QStringList out;
    for (int c = 0; c < width; ++c) {
        const QString t = c < titles.size() ? titles[c].simplified() : QString();
        out << (t.isEmpty() ? ColumnLetter(c) : ColumnLetter(c) + u' ' + t);
    }
    return out;
}

// Searches the given number of rows from the top and returns the first match, with its inner
// spaces kept. A number needs at least six characters, and stars are allowed for masked digits.
QString AccountNumberInTitles(const SheetRows &rows, int titleRows)
{
    // "账号：6222 0202 0011 2233 445", or the number in the cell after "账号".
    static const QRegularExpression number(
        QStringLiteral("(?:账号|帐号|账户号码|帳號|account\\s*(?:no\\.?|number)?)\\s*[:：]?\\s*([A-Z]{2}[0-9]{2}[0-9A-Z ]{4,}[0-9A-Z]|[0-9][0-9 \\-*]{4,}[0-9*])"),
        QRegularExpression::CaseInsensitiveOption);
    for (int r = 0; r < std::min<qsizetype>(titleRows, rows.size()); ++r) {
        QStringList cells;
        for (const QString &c : rows.row(r))
            cells << StatementCellText(c);
        // Joining the cells with a space lets one pattern cover both layouts: "账号" and "6222 0202"
        // in neighbouring cells become "账号 6222 0202".
        const QRegularExpressionMatch m = number.match(cells.join(u' '));
        if (m.hasMatch())
            return m.captured(1).trimmed();
    }
    return {};
}

// Reading starts right after the header rows, and a negative count is treated as 0. The rows are
// held by reference, the mapping as a copy.
StatementSheetReader::StatementSheetReader(const SheetRows &rows, const StatementColumns &columns)
    : rows_(rows), columns_(columns), next_(std::max(0, columns.headerRows))
{
    out_.format = StatementFormat::Sheet;
    out_.error = columns.missing();
    // headerRows - 1 leaves the title row itself out of the search for the account number.
    if (out_.ok())
        out_.accountNumber = AccountNumberInTitles(rows, columns.headerRows - 1);
}

// A refused file counts as ended, so a loop that runs until atEnd also stops at the first error.
bool StatementSheetReader::atEnd() const
{
    return !out_.ok() || next_ >= rows_.size();
}

// Counts sheet rows, header included. The cap matters when headerRows exceeds the sheet's size,
// and an empty sheet reports 100 instead of dividing by zero.
int StatementSheetReader::percent() const
{
    return rows_.isEmpty() ? 100 : int(std::min<qsizetype>(next_, rows_.size()) * 100 / rows_.size());
}

bool StatementSheetReader::read(qsizetype rows, qsizetype maxLines)
{
    for (qsizetype n = 0; n < rows && !atEnd(); ++n) {
        // Tested before next_ moves, so no row is lost and a later call goes on from here. This
        // true does not mean the sheet has ended; atEnd tells the two apart.
        if (maxLines >= 0 && out_.lines.size() >= maxLines)
            return true;
        if (!readRow(next_++))
            break;
        // A long sheet: room for all its lines at once, as the first ones suggest.
        if (out_.lines.size() == 1000 && maxLines < 0 && rows_.size() - next_ > 1000)
            out_.lines.reserve(1000 + (rows_.size() - next_));
    }
    return atEnd();
}

// An unmapped column is no error: value keeps what the caller put in, which is zero for the
// amounts in readRow. Unreadable text sets the error that refuses the file.
bool StatementSheetReader::amountOf(qsizetype row, int column, int rowNo, const QString &what, Money &value)
{
    if (column < 0)
        return true;
    const QString text = cell(rows_, row, column);
    const std::optional<Money> m = ParseStatementAmount(text);
    if (!m) {
        out_.error = QStringLiteral("第 %1 行的%2“%3”不是有效的金额，请检查文件或列的设置！").arg(rowNo).arg(what, text);
        return false;
    }
    value = *m;
    return true;
}

// Adds at most one line. False comes only with out_.error set; a blank or skipped row returns true
// so that reading goes on.
bool StatementSheetReader::readRow(qsizetype row)
{
    const int rowNo = int(row) + 1; // as the spreadsheet numbers it
    // Blank rows are passed over without being counted in skippedRows.
    if (blankRow(rows_, row))
        return true;
    const QString dateText = cell(rows_, row, columns_.date);
    if (dateText.isEmpty() || totalRow(dateText)) {
        ++out_.skippedRows;
        return true;
    }
    const std::optional<QDate> date = ParseStatementDate(dateText, columns_.dateFormat);
    if (!date) {
        out_.error = QStringLiteral("第 %1 行的交易日期“%2”无法识别，请检查文件或日期格式的设置！").arg(rowNo).arg(dateText);
        return false;
    }
    ImportedLine l;
    l.source = rowNo;
    l.date = *date;
    Money received; // the holder's view: money in minus money out
    if (columns_.signedAmount()) {
        Money a;
        if (!amountOf(row, columns_.amount, rowNo, QStringLiteral("金额"), a))
            return false;
        // The mark alone decides the direction and the amount's own sign is dropped: both 50.00
        // and -50.00 marked "借" become -50.00.
        if (columns_.direction >= 0) {
            // Upper case lets "cr" and "Dr" match. Chinese marks may stand inside longer text such
            // as "转入", but the letters must be the whole cell.
            const QString mark = cell(rows_, row, columns_.direction).toUpper();
            const bool receivedMark = mark.contains(u'贷') || mark.contains(u'收') || mark.contains(u'入') || mark == u"C"
                || mark == u"CR" || mark == u"+";
            const bool paidMark = mark.contains(u'借') || mark.contains(u'支') || mark.contains(u'出') || mark.contains(u'付')
                || mark == u"D" || mark == u"DR" || mark == u"-";
            // Equal flags mean that neither side matched, as for an empty cell, or that both did,
            // as for "借贷"; either way the direction is unknown and the file is refused.
            if (receivedMark == paidMark) {
                out_.error = QStringLiteral("第 %1 行的借贷标志“%2”无法识别，应为“借”或“贷”（“支”或“收”）！").arg(rowNo).arg(mark);
                return false;
            }
            received = receivedMark ? a.abs() : -a.abs();
        } else {
            // With positiveIsCredit off, 100.00 becomes -100.00 and ends up as a bank debit.
            received = columns_.positiveIsCredit ? a : -a;
        }
    } else {
        Money paid, in;
        if (!amountOf(row, columns_.debit, rowNo, QStringLiteral("借方（支出）金额"), paid)
            || !amountOf(row, columns_.credit, rowNo, QStringLiteral("贷方（收入）金额"), in))
            return false;
        if (!paid.isZero() && !in.isZero()) {
            out_.error = QStringLiteral("第 %1 行的借方（支出）金额和贷方（收入）金额同时都有数值，无法确定方向！").arg(rowNo);
            return false;
        }
        // A negative amount changes sides: paid -30.00 with nothing received gives 30.00, a bank
        // credit.
        received = in - paid;
    }
    // A row without movement, such as an opening balance, gives no line, so its stated balance
    // takes no part in the test in finish.
    if (received.isZero()) {
        ++out_.skippedRows;
        return true;
    }
    // Just one side is set, and with a positive amount, whatever sign the file used.
    if (received > Money())
        l.bankCredit = received;
    else
        l.bankDebit = -received;
    // An empty balance cell leaves fileBalance unset, and finish then skips the pairs that include
    // this line.
    if (columns_.balance >= 0 && !cell(rows_, row, columns_.balance).isEmpty()) {
        Money b;
        if (!amountOf(row, columns_.balance, rowNo, QStringLiteral("余额"), b))
            return false;
        l.fileBalance = b;
    }
    l.summary = cell(rows_, row, columns_.summary);
    l.settlementNo = cell(rows_, row, columns_.settlementNo);
    l.counterparty = cell(rows_, row, columns_.counterparty);
    l.transactionId = cell(rows_, row, columns_.transactionId);
    l.payType = columns_.payType;
    out_.lines << l;
    return true;
}

// Moves out_ away, so the reader is spent afterwards. A refused file still carries the lines read
// before the error; ok() is what tells whether they count.
StatementFile StatementSheetReader::finish()
{
    if (!out_.ok())
        return std::move(out_);
    // Each stated balance must follow from the one before and the amount,
    // in the file's order or, for a file listed newest first, the other way.
    const StatementLines &ls = out_.lines;
    auto firstBreak = [&](bool newestFirst) -> qsizetype {
        for (qsizetype i = 1; i < ls.size(); ++i) {
            const qsizetype earlier = newestFirst ? i : i - 1;
            const qsizetype later = newestFirst ? i - 1 : i;
            const std::optional<Money> before = ls.fileBalance(earlier), after = ls.fileBalance(later);
            if (!before || !after)
                continue;
            if (*before + ls.bankCredit(later) - ls.bankDebit(later) != *after)
                return newestFirst ? i - 1 : i;
        }
        return -1;
    };
    const qsizetype forward = firstBreak(false);
    // One order that holds throughout is enough; the file is refused only when both break.
    if (forward >= 0 && firstBreak(true) >= 0) {
        // The dates choose which order's break is named; equal dates count as oldest first. A
        // break needs two lines, so both indexes exist.
        const bool newestFirst = ls.date(0) > ls.date(ls.size() - 1);
        const qsizetype at = newestFirst ? firstBreak(true) : forward;
        // firstBreak returns only lines that have a balance, so it can be dereferenced below.
        out_.error = QStringLiteral("第 %1 行的余额 %2 与上一笔的余额和本笔金额对不上，请检查余额列和金额列的设置"
                                   "（或金额正负号的含义）！为避免导入错误的数据，本次没有导入任何对账单。")
                        .arg(ls.source(at))
                        .arg(ls.fileBalance(at)->toGroupedString());
    }
    return std::move(out_);
}

StatementFile ParseStatementSheet(const SheetRows &rows, const StatementColumns &columns)
{
    StatementSheetReader reader(rows, columns);
    // The sheet's full size is at least the number of rows after the header, so one call without a
    // line limit gets to the end or to an error.
    reader.read(rows.size());
    return reader.finish();
}
