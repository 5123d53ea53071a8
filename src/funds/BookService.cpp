/*
 * Turns an account's vouchers into tables for the print templates and writes such tables to an
 * xlsx file. lines() gives the rows of the book, broughtForward() the balance they start from, and
 * params() a single row of headings that includes that balance. The export takes the last two
 * kinds of table and looks values up by field name. Rows and opening balance split at the same
 * moment, the start of the range, so a voucher counts in one or the other. A row without a date
 * marks a blank line.
 */
#include "BookService.h"

#include "AccountService.h"
#include "RunningBalance.h"
#include "data/Database.h"
#include "framework/ExcelExport.h"

#include <QFile>

#include <xlsxwriter.h>

namespace {

// The line fields in the order the templates know them.
const QList<PrintField> kLineFields = {
    {QStringLiteral("charge_type")},
    {QStringLiteral("myear"), PrintFieldKind::Number},
    {QStringLiteral("mmonth"), PrintFieldKind::Number},
    {QStringLiteral("mday"), PrintFieldKind::Number},
    {QStringLiteral("pay_source")},
    {QStringLiteral("inout_date"), PrintFieldKind::DateTime},
    {QStringLiteral("invoice_no")},
    {QStringLiteral("note")},
    {QStringLiteral("summary")},
    {QStringLiteral("voucher_word")},
    {QStringLiteral("voucher_no")},
    {QStringLiteral("in_money"), PrintFieldKind::Money},
    {QStringLiteral("out_money"), PrintFieldKind::Money},
    {QStringLiteral("end_money"), PrintFieldKind::Money},
    {QStringLiteral("io_type")},
    {QStringLiteral("state")},
    {QStringLiteral("red")}, // "1" on a red reversal (a negative amount)
};

// These values index the cells of a row and must keep the order of kLineFields: In is 11 because
// in_money is the twelfth field. A field added to one goes to the same place in the other.
enum LineField { ChargeType, Year, Month, Day, PaySource, InoutDate, InvoiceNo, Note, Summary, Word, Number, In, Out, End, IoType, State, Red };

// Anything but "1" or "2", an empty type included, is shown as level.
QString directionOf(const QString &ioType)
{
    if (ioType == u"1")
        return QStringLiteral("借");
    if (ioType == u"2")
        return QStringLiteral("贷");
    return QStringLiteral("平");
}

// Only 1 January to 31 December of one year counts as a year; a range one day shorter is labelled
// as a month.
bool isYear(const PeriodRange &r)
{
    return r.start == QDate(r.start.year(), 1, 1) && r.end == QDate(r.start.year(), 12, 31);
}

// The amounts are zero, but the date and the balance stay null. The export knows a blank line by
// its null date.
QVariantList emptyLine()
{
    QVariantList row(kLineFields.size());
    row[In] = Money().toDb();
    row[Out] = Money().toDb();
    return row;
}

} // namespace

// The same table lines() gives for an account without vouchers: the fields and one blank row.
PrintTable BookService::emptyLines()
{
    PrintTable t;
    t.fields = kLineFields;
    t.rows.append(emptyLine());
    return t;
}

PrintTable BookService::lines(const QString &accountId, const std::optional<PeriodRange> &range)
{
    QString sql = QStringLiteral("SELECT charge_type, pay_source, inout_date, invoice_no, note, summary, voucher_word, "
                                 "voucher_no, in_money, out_money, end_money, io_type, state FROM charge_inout "
                                 "WHERE bank_id = ?");
    QVariantList params{accountId};
    // The upper bound is exclusive. For March the range ends before 1 April 00:00, so a voucher of
    // 31 March 23:59 is still in it. Without a range the whole book is read.
    if (range) {
        sql += QStringLiteral(" AND inout_date >= ? AND inout_date < ?");
        params << range->startMoment() << range->endExclusive();
    }
    // The balance order, so each line's stored balance follows from the one above.
    QSqlQuery q = db_.exec(sql + QStringLiteral(" ORDER BY inout_date ASC, id DESC"), params);
    PrintTable t;
    t.fields = kLineFields;
    while (q.next()) {
        const QDateTime when = Database::toDateTime(q.value(2));
        // Two orders meet here: the q.value numbers follow the SELECT above, the row indexes
        // follow LineField. Cells that are not set stay null.
        QVariantList row(kLineFields.size());
        row[ChargeType] = q.value(0).toString();
        // Without a readable date the date cells stay null, and the export then treats the line as
        // blank.
        if (when.isValid()) {
            row[Year] = when.date().year();
            row[Month] = when.date().month();
            row[Day] = when.date().day();
            row[InoutDate] = Database::toDbText(when);
        }
        row[PaySource] = q.value(1).toString();
        row[InvoiceNo] = q.value(3).toString();
        row[Note] = q.value(4).toString();
        row[Summary] = q.value(5).toString();
        row[Word] = q.value(6).toString();
        row[Number] = q.value(7).toString();
        const Money in = Money::fromDb(q.value(8)), out = Money::fromDb(q.value(9));
        row[In] = in.toDb();
        row[Out] = out.toDb();
        // One negative side is enough: an in_money of -50 marks the line as red.
        row[Red] = in.isNegative() || out.isNegative() ? QStringLiteral("1") : QString();
        // The stored balance is passed on and not summed again, so a wrong one shows in the book
        // as it stands in the table.
        row[End] = Money::fromDb(q.value(10)).toDb();
        row[IoType] = directionOf(q.value(11).toString());
        row[State] = q.value(12).toString() == u"2" ? QStringLiteral("√") : QString();
        t.rows.append(std::move(row));
    }
    // The table has at least one row, even for a range without vouchers.
    if (t.rows.isEmpty())
        t.rows.append(emptyLine());
    return t;
}

// Starts from the account's opening balance and replaces it when the range has vouchers before it.
// An unknown account gives a zero balance.
BroughtForward BookService::broughtForward(const QString &accountId, const std::optional<PeriodRange> &range)
{
    const std::optional<FundAccount> account = AccountService(db_).load(accountId);
    BroughtForward b;
    b.balance = account ? account->beginMoney : Money();
    b.label = QStringLiteral("期初余额");
    if (range) {
        // The stored balance of the last voucher before the range: one seek
        // down the (bank_id, inout_date) index, no sum over the years before.
        QSqlQuery q = db_.exec(QStringLiteral("SELECT end_money FROM charge_inout WHERE bank_id = ? AND inout_date < ? "
                                              "ORDER BY inout_date DESC, id ASC LIMIT 1"),
                               {accountId, range->startMoment()});
        // The sort is the exact reverse of the one in lines(), so this is the row that would stand
        // last before the range. Of two vouchers at one moment with ids 7 and 9, lines() puts 7
        // last and this picks 7. With no earlier voucher the opening balance stays.
        if (q.next())
            b.balance = Money::fromDb(q.value(0));
        // An account begun on 10 March keeps the opening label in a range starting 1 March, and
        // gets the carried-forward label from April on. An account without a valid start date gets
        // the carried-forward label in any range.
        const bool opensHere = account && account->beginDate.isValid() && range->start <= account->beginDate;
        if (!opensHere)
            b.label = isYear(*range) ? QStringLiteral("上年结转") : QStringLiteral("上月结转");
    }
    // Derived from the final balance, so it must come after the range has had its say.
    b.direction = directionOf(IoTypeOf(b.balance));
    return b;
}

// A cover, or an account that is not found, ends with the two names alone. The export notices the
// absent brought_forward field and leaves that row out.
PrintTable BookService::params(const QString &licenceName, const QString &accountSetName, const BookSelection &selection)
{
    PrintTable t;
    t.single = true;
    t.set(QStringLiteral("licence_name"), licenceName.left(300));
    t.set(QStringLiteral("db_name"), accountSetName.left(200));
    if (selection.isCover())
        return t;
    const std::optional<FundAccount> a = AccountService(db_).load(selection.accountId);
    if (!a)
        return t;
    t.set(QStringLiteral("bank_name"), a->bankName.left(200));
    t.set(QStringLiteral("account_name"), a->accountName.left(200));
    t.set(QStringLiteral("opening_bank"), a->openingBank.left(300));
    t.set(QStringLiteral("bank_no"), a->bankNo.left(50));
    t.set(QStringLiteral("begin_money"), a->beginMoney.toDb(), PrintFieldKind::Money);
    t.set(QStringLiteral("begin_date"), a->beginDate.isValid() ? a->beginDate.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    // Not to be confused with begin_date above: that is the day the account starts, while
    // beginDate and endDate bound the chosen range and are empty without one.
    t.set(QStringLiteral("beginDate"), selection.range ? Database::toDbText(selection.range->start) : QString());
    t.set(QStringLiteral("endDate"), selection.range ? Database::toDbText(selection.range->end) : QString());
    const BroughtForward b = broughtForward(selection.accountId, selection.range);
    t.set(QStringLiteral("brought_forward"), b.balance.toDb(), PrintFieldKind::Money);
    t.set(QStringLiteral("brought_forward_dir"), b.direction);
    t.set(QStringLiteral("brought_forward_label"), b.label);
    t.set(QStringLiteral("total_label"), !selection.range         ? QStringLiteral("合　计")
                                         : isYear(*selection.range) ? QStringLiteral("本年合计")
                                                                    : QStringLiteral("本月合计"));
    return t;
}

namespace {
// Closes the workbook on the early returns of the export. The pointer must be set to null after a
// close by hand, because workbook_close also frees the workbook.
struct Workbook {
    lxw_workbook *wb = nullptr;
    ~Workbook()
    {
        if (wb)
            workbook_close(wb);
    }
};

// Amounts become doubles only here, on their way into a cell; the totals are summed as Money
// before that.
double yuan(const QVariant &v)
{
    return SheetNumber(Money::fromDb(v));
}
} // namespace

QString ExportBookToXlsx(const QString &file, const BookKind &kind, const PrintTable &lines, const PrintTable &params)
{
    // Rows are streamed to the file in order, so a long book costs no memory.
    lxw_workbook_options options{};
    // In this mode libxlsxwriter writes a row out once a later one is begun, so rows must be
    // filled from top to bottom. Cells of the current row can still be replaced, which the
    // blank-then-fill steps below rely on.
    options.constant_memory = LXW_TRUE;
    Workbook book;
    book.wb = workbook_new_opt(QFile::encodeName(file).constData(), &options);
    if (!book.wb)
        return QStringLiteral("无法创建文件 %1").arg(file);
    lxw_worksheet *ws = workbook_add_worksheet(book.wb, kind.title().toUtf8().constData());
    if (!ws)
        return QStringLiteral("无法创建工作表");
    // Formats belong to the workbook and are freed with it. Each one must be complete in itself,
    // since a cell takes a single format; hence the separate bold and money variants with borders.
    lxw_format *titleFmt = workbook_add_format(book.wb);
    format_set_bold(titleFmt);
    format_set_font_size(titleFmt, 16);
    lxw_format *head = workbook_add_format(book.wb);
    format_set_bold(head);
    format_set_border(head, LXW_BORDER_THIN);
    format_set_align(head, LXW_ALIGN_CENTER);
    lxw_format *cell = workbook_add_format(book.wb);
    format_set_border(cell, LXW_BORDER_THIN);
    lxw_format *money = workbook_add_format(book.wb);
    format_set_border(money, LXW_BORDER_THIN);
    format_set_num_format(money, "#,##0.00");
    lxw_format *bold = workbook_add_format(book.wb);
    format_set_bold(bold);
    format_set_border(bold, LXW_BORDER_THIN);
    lxw_format *boldMoney = workbook_add_format(book.wb);
    format_set_bold(boldMoney);
    format_set_border(boldMoney, LXW_BORDER_THIN);
    format_set_num_format(boldMoney, "#,##0.00");

    // An empty string with a format becomes a blank formatted cell, which is how empty cells get
    // their border.
    auto text = [&](int r, int c, const QString &s, lxw_format *f) {
        worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), s.toUtf8().constData(), f);
    };
    auto number = [&](int r, int c, double v, lxw_format *f) { worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v, f); };
    auto param = [&](const char *name) { return params.value(0, QString::fromLatin1(name)).toString(); };

    QStringList titles{QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日"), QStringLiteral("凭证字"),
                       QStringLiteral("号"), QStringLiteral("摘要"), QStringLiteral("对方科目")};
    if (kind.bank)
        titles << QStringLiteral("结算号");
    // The first money column: 7 for a cash book, 8 for a bank book with its extra number column.
    // Credit, direction, balance and check mark follow at inCol + 1 to inCol + 4.
    const int inCol = int(titles.size());
    titles << QStringLiteral("借方") << QStringLiteral("贷方") << QStringLiteral("借或贷") << QStringLiteral("余额")
           << QStringLiteral("核对");

    text(0, 0, kind.title(), titleFmt);
    QString about = QStringLiteral("账户：%1").arg(param("bank_name"));
    if (kind.bank)
        about += QStringLiteral("　开户银行：%1　账号：%2").arg(param("opening_bank"), param("bank_no"));
    // Ten characters are the length of yyyy-MM-dd, so a time behind the date is cut off. Without a
    // range both are empty and the period is not mentioned.
    const QString from = param("beginDate").left(10), to = param("endDate").left(10);
    if (!from.isEmpty())
        about += QStringLiteral("　期间：%1 至 %2").arg(from, to);
    text(1, 0, param("licence_name"), nullptr);
    text(2, 0, about, nullptr);
    const int headRow = 3;
    for (int c = 0; c < titles.size(); ++c)
        text(headRow, c, titles[c], head);
    worksheet_set_column(ws, 0, 4, 7, nullptr);
    worksheet_set_column(ws, 5, 5, 30, nullptr);
    // In a cash book this covers column 6 alone; in a bank book it takes in the number column as
    // well.
    worksheet_set_column(ws, 6, lxw_col_t(inCol - 1), 14, nullptr);
    worksheet_set_column(ws, lxw_col_t(inCol), lxw_col_t(inCol + 3), 14, nullptr);

    int r = headRow + 1;
    // Stays invalid until an opening balance or a dated line is written, and the total row then
    // shows no balance.
    QVariant lastBalance;
    QString lastDirection;
    if (params.fieldIndex(QStringLiteral("brought_forward")) >= 0) {
        lastBalance = params.value(0, QStringLiteral("brought_forward"));
        lastDirection = param("brought_forward_dir");
        // Draws the border along the whole row first; the three cells with content are written
        // over it.
        for (int c = 0; c < titles.size(); ++c)
            text(r, c, QString(), cell);
        text(r, 5, param("brought_forward_label"), cell);
        text(r, inCol + 2, param("brought_forward_dir"), cell);
        number(r, inCol + 3, yuan(params.value(0, QStringLiteral("brought_forward"))), money);
        ++r;
    }
    Money in, out;
    for (int i = 0; i < lines.rows.size(); ++i, ++r) {
        auto v = [&](const char *f) { return lines.value(i, QString::fromLatin1(f)); };
        // Must keep the order of the first seven titles, as the loop places them by position.
        const QStringList cells{v("myear").toString(), v("mmonth").toString(), v("mday").toString(),
                                v("voucher_word").toString(), v("voucher_no").toString(), v("summary").toString(),
                                v("charge_type").toString()};
        for (int c = 0; c < cells.size(); ++c)
            text(r, c, cells[c], cell);
        // Column 7 is free for this in a bank book only; in a cash book it holds the debit amount.
        if (kind.bank)
            text(r, 7, v("invoice_no").toString(), cell);
        in += Money::fromDb(v("in_money"));
        out += Money::fromDb(v("out_money"));
        const bool blank = v("inout_date").isNull();
        for (int c = 0; c < 2; ++c) {
            const Money m = Money::fromDb(v(c == 0 ? "in_money" : "out_money"));
            // A zero amount is shown as an empty cell, while the balance below is written even
            // when it is zero.
            if (m.isZero())
                text(r, inCol + c, QString(), money);
            else
                number(r, inCol + c, yuan(m.toDb()), money);
        }
        text(r, inCol + 2, blank ? QString() : v("io_type").toString(), cell);
        // A blank line must not replace the last balance. With 500 brought forward and no
        // vouchers, the total row then still ends in 500.
        if (blank) {
            text(r, inCol + 3, QString(), money);
        } else {
            number(r, inCol + 3, yuan(v("end_money")), money);
            lastBalance = v("end_money");
            lastDirection = v("io_type").toString();
        }
        text(r, inCol + 4, v("state").toString(), cell);
    }
    // The loop has moved r past the last line. With the opening balance on row 4 and three lines
    // on rows 5 to 7, the total goes on row 8.
    for (int c = 0; c < titles.size(); ++c)
        text(r, c, QString(), bold);
    text(r, 5, QStringLiteral("合计"), bold);
    // The sums cover the lines written above and leave the balance brought forward out.
    number(r, inCol, yuan(in.toDb()), boldMoney);
    number(r, inCol + 1, yuan(out.toDb()), boldMoney);
    if (lastBalance.isValid()) {
        text(r, inCol + 2, lastDirection, bold);
        number(r, inCol + 3, yuan(lastBalance), boldMoney);
    }

    // Closing finishes the file, so errors in writing it come to light here. It is done by hand
    // because the destructor could not report them.
    const lxw_error err = workbook_close(book.wb);
    book.wb = nullptr;
    if (err != LXW_NO_ERROR)
        return QStringLiteral("导出失败：%1").arg(QString::fromUtf8(lxw_strerror(err)));
    return {};
}
