/*
 * Recognises the format of a bank statement file, reads its amounts and dates from text, and
 * checks the parsed result against its own balances and account number. The amount and date
 * readers first try a quick pass over the common forms, and only then clean the text of wrappers,
 * full-width characters and currency marks. A cell that can't be read gives nullopt, while the two
 * checks return a message, empty when there is nothing to report. The balance check relies on each
 * line's statement number being the index of its entry in file.balances.
 */
#include "StatementImport.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// What spreadsheet programs and bank exports wrap around a value: ="123",
// a leading apostrophe or tab that keeps a number as text.
QString bareCell(QString text)
{
    // ="00123" has 8 characters; the 5 from position 2 are 00123, leading zeros kept.
    text = text.trimmed();
    if (text.startsWith(QStringLiteral("=\"")) && text.endsWith(u'"'))
        text = text.mid(2, text.size() - 3);
    // Loops because marks can be stacked. Leading tabs went with the trim above, but one may
    // surface once the quotes or an apostrophe are off.
    while (text.startsWith(u'\'') || text.startsWith(u'\t'))
        text.remove(0, 1);
    return text.trimmed();
}

// Full-width digits and marks as typed on a Chinese keyboard.
QString halfWidth(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // The full-width digits run in order: U+FF13 less U+FF10 is 3, which is then added to '0'.
        if (u >= 0xFF10 && u <= 0xFF19)
            out += QChar(u - 0xFF10 + u'0');
        else if (u == 0xFF0C)
            out += u',';
        else if (u == 0xFF0E)
            out += u'.';
        else if (u == 0xFF0D || u == 0x2212)
            out += u'-';
        else if (u == 0xFF08)
            out += u'(';
        else if (u == 0xFF09)
            out += u')';
        else
            out += c;
    }
    return out;
}

} // namespace

QString StatementCellText(const QString &cell)
{
    return bareCell(cell);
}

QString StatementFormatName(StatementFormat format)
{
    switch (format) {
    case StatementFormat::Sheet: return QStringLiteral("表格（CSV/Excel）");
    case StatementFormat::Camt053: return QStringLiteral("CAMT.053");
    case StatementFormat::Ofx: return QStringLiteral("OFX");
    case StatementFormat::Unknown: break;
    }
    return QStringLiteral("无法识别");
}

// Content decides before the suffix, so a misnamed file is still recognised. A file that can't be
// opened leaves head empty and is judged by its suffix alone.
StatementFormat DetectStatementFormat(const QString &file)
{
    QFile f(file);
    QByteArray head;
    if (f.open(QIODevice::ReadOnly))
        head = f.read(4096);
    if (head.startsWith("PK\x03\x04") || head.startsWith("\xD0\xCF\x11\xE0"))
        return StatementFormat::Sheet;
    const QByteArray lower = head.toLower();
    if (lower.contains("ofxheader") || lower.contains("<ofx>"))
        return StatementFormat::Ofx;
    if (lower.contains("camt.053") || lower.contains("bktocstmrstmt"))
        return StatementFormat::Camt053;
    // Plain text tables carry no mark of their own, so a CSV is known only by its suffix.
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == u"ofx" || suffix == u"qfx")
        return StatementFormat::Ofx;
    if (suffix == u"xml")
        return StatementFormat::Camt053;
    if (suffix == u"csv" || suffix == u"txt" || suffix == u"xls" || suffix == u"xlsx")
        return StatementFormat::Sheet;
    return StatementFormat::Unknown;
}

namespace {

// The plain form most files use ("1,234.56", "-12.5", "300"), read without
// copying; nullopt when the text is in any other form.
std::optional<Money> plainAmount(QStringView text)
{
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == u'-';
    if (negative)
        ++i;
    // Digits grouped by commas in threes, as Money::parse takes them.
    qint64 whole = 0;
    // digits counts towards the size limit, group the digits since the last comma.
    int digits = 0, group = 0;
    bool grouped = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            // Leading zeros don't count: "000123" has three digits.
            if (whole > 0 || c != u'0')
                ++digits;
            whole = whole * 10 + (c - u'0');
            ++group;
            if (digits > Money::kMaxIntegerDigits)
                return std::nullopt;
        } else if (c == u',') {
            // The first group may have one to three digits, each later one exactly three;
            // "1234,567" and "1,23,456" are turned away.
            if (group == 0 || (grouped ? group != 3 : group > 3))
                return std::nullopt;
            grouped = true;
            group = 0;
        } else {
            break;
        }
    }
    // The last group has no comma after it to check it: this rejects "12,34", and also a text with
    // no whole digits such as ".5".
    if (group == 0 || (grouped && group != 3))
        return std::nullopt;
    qint64 cents = 0;
    if (i < text.size()) {
        // One or two decimals after a point. Anything else, such as "12." or "1.234", is left to
        // the slower reader.
        if (text[i] != u'.' || text.size() - i - 1 > 2 || text.size() - i - 1 < 1)
            return std::nullopt;
        for (qsizetype k = i + 1; k < text.size(); ++k) {
            const char16_t c = text[k].unicode();
            if (c < u'0' || c > u'9')
                return std::nullopt;
            cents = cents * 10 + (c - u'0');
        }
        // "12.5" has read 5 so far, which means 50 cents.
        if (text.size() - i - 1 == 1)
            cents *= 10;
    }
    // "1,234.56" arrives here as 1234 and 56, making 123456 cents.
    const Money m = Money::fromCents(whole * 100 + cents);
    return negative ? -m : m;
}

// yyyy-MM-dd and its kin (yyyy/M/d, yyyy.M.d, yyyyMMdd), with an optional
// time after a blank or T, read without a date parser; nullopt otherwise.
std::optional<QDate> plainDate(QStringView text)
{
    // The year, month and day as read, each with its number of digits.
    int part[3] = {0, 0, 0}, width[3] = {0, 0, 0};
    int p = 0;
    QChar sep;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() >= u'0' && c.unicode() <= u'9') {
            // Eight digits are enough for yyyyMMdd and keep the value within an int.
            if (++width[p] > 8)
                return std::nullopt;
            part[p] = part[p] * 10 + (c.unicode() - u'0');
        } else if ((c == u'-' || c == u'/' || c == u'.') && p < 2 && width[p] > 0 && (sep.isNull() || sep == c)) {
            // The first separator is remembered and the second must equal it, so "2024-03/05" is
            // refused.
            sep = c;
            ++p;
        } else if ((c == u' ' || c == u'T') && p == 2) {
            // Reading stops at the time, which is neither checked nor used.
            break;
        } else {
            return std::nullopt;
        }
    }
    QDate d;
    // 20240305 splits into 2024, 3 and 5. With separators the year must have four digits, so
    // day-first dates don't pass.
    if (p == 0 && width[0] == 8)
        d = QDate(part[0] / 10000, part[0] / 100 % 100, part[0] % 100);
    else if (p == 2 && width[0] == 4 && width[1] <= 2 && width[2] <= 2 && width[2] > 0)
        d = QDate(part[0], part[1], part[2]);
    // Years 1901 to 2199 pass, as in ParseStatementDate; others are taken for misread cells.
    if (d.isValid() && d.year() > 1900 && d.year() < 2200)
        return d;
    return std::nullopt;
}

} // namespace

// Blank cells and lone dashes give zero, not nullopt, so a caller that needs an amount has to test
// for blank text itself.
std::optional<Money> ParseStatementAmount(const QString &input)
{
    if (const std::optional<Money> m = plainAmount(input))
        return m;
    QString text = halfWidth(bareCell(input));
    QString kept;
    for (QChar c : text)
        if (!c.isSpace() && c != QChar(0x00A0) && c != QChar(0x3000))
            kept += c;
    text = kept;
    // Marks are removed wherever they stand, in front or behind: "CNY 300" and "300元" both leave
    // 300.
    for (const char *mark : {"RMB", "CNY", "￥", "¥", "$", "€", "元"})
        text.remove(QString::fromUtf8(mark), Qt::CaseInsensitive);
    if (text.isEmpty() || text == u"-" || text == u"--" || text == u"—")
        return Money();
    bool negative = false;
    // Accounting notation: "(1,234.50)" and "1,234.50-" both mean -1234.50.
    if (text.startsWith(u'(') && text.endsWith(u')')) {
        negative = true;
        text = text.mid(1, text.size() - 2);
    } else if (text.endsWith(u'-') && text.size() > 1) {
        negative = true;
        text.chop(1);
    }
    const std::optional<Money> m = Money::parse(text);
    if (!m || m->units() % 100 != 0) // banks keep cents; a fraction of one is a misread cell
        return std::nullopt;
    return negative ? -*m : *m;
}

std::optional<QDate> ParseStatementDate(const QString &input, const QString &format)
{
    // Only without a given format; otherwise the format has to decide how the text is read.
    if (format.isEmpty())
        if (const std::optional<QDate> d = plainDate(input))
            return d;
    const QString text = halfWidth(bareCell(input));
    if (text.isEmpty())
        return std::nullopt;
    // The date part of "2024-03-05 10:22:01" or "2024-03-05T10:22".
    QString day = text;
    static const QRegularExpression timeMark(QStringLiteral("[ T]"));
    // The search starts at position 6 so that blanks inside a date like "5 Mar 2024" don't cut it
    // short.
    const qsizetype cut = text.indexOf(timeMark, 6);
    if (cut > 0)
        day = text.left(cut);
    auto sane = [](QDate d) -> std::optional<QDate> {
        if (d.isValid() && d.year() > 1900 && d.year() < 2200)
            return d;
        return std::nullopt;
    };
    // A spreadsheet day number (days since 1899-12-30), possibly with a time fraction.
    static const QRegularExpression serial(QStringLiteral("^(\\d{5})(\\.\\d+)?$"));
    // Tried even when a format is given. 45356 is 2024-03-05; the fraction is dropped, and numbers
    // outside the range go on to the other forms.
    if (const auto m = serial.match(text); m.hasMatch()) {
        const int n = m.captured(1).toInt();
        if (n >= 20000 && n <= 80000)
            return QDate(1899, 12, 30).addDays(n);
    }
    if (!format.trimmed().isEmpty()) {
        // "dd/MM/yyyy" also reads 5/3/2024.
        QString relaxed = format.trimmed();
        relaxed.replace(QStringLiteral("dd"), QStringLiteral("d")).replace(QStringLiteral("MM"), QStringLiteral("M"));
        // The whole text is tried beside the day part, because "05 Mar 2024" has a blank at
        // position 6 and was cut to "05 Mar".
        for (const QString &f : {format.trimmed(), relaxed})
            for (const QString &t : {day, text})
                if (auto d = sane(QDate::fromString(t, f)))
                    return d;
        // No falling back to other forms: a text that doesn't fit the chosen format is refused,
        // not guessed at.
        return std::nullopt;
    }
    static const QStringList formats = {QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d"), QStringLiteral("yyyy.M.d"),
                                        QStringLiteral("yyyy年M月d日")};
    for (const QString &f : formats)
        if (auto d = sane(QDate::fromString(day, f)))
            return d;
    // Still needed after plainDate, which gives up on "20240305 10:22"; here the time is already
    // cut off.
    static const QRegularExpression digits8(QStringLiteral("^\\d{8}$"));
    if (digits8.match(day).hasMatch())
        return sane(QDate::fromString(day, QStringLiteral("yyyyMMdd")));
    return std::nullopt;
}

void NormaliseLines(StatementFile &file)
{
    file.lines.putInDateOrder();
}

// Adds up one statement's lines and finds their earliest day, whatever order the lines are in.
StatementTotals TotalsOf(const StatementFile &file, int statement)
{
    StatementTotals t;
    const QDate asOf = statement >= 0 && statement < file.balances.size() ? file.balances[statement].asOf : QDate();
    const StatementLines &lines = file.lines;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QDate day = lines.date(i);
        // Lines on the asOf day count, later ones don't. Without a valid asOf all lines of the
        // statement do.
        if (lines.statement(i) != statement || (asOf.isValid() && day > asOf))
            continue;
        t.in += lines.bankCredit(i);
        t.out += lines.bankDebit(i);
        if (!t.first.isValid() || day < t.first)
            t.first = day;
    }
    return t;
}

// Reports the first statement that doesn't add up. An empty result also covers files with nothing
// to check.
QString CheckStatedBalances(const StatementFile &file)
{
    for (int g = 0; g < file.balances.size(); ++g) {
        const StatedBalances &b = file.balances[g];
        if (!b.openingStated || !b.closingStated)
            continue;
        const StatementTotals t = TotalsOf(file, g);
        // An opening of 1,000.00 with 300.00 in and 120.00 out must close at 1,180.00.
        const Money expected = b.opening + t.in - t.out;
        if (expected != b.closing)
            return QStringLiteral("对账单文件%1的余额不符：期初余额 %2，加收入 %3，减支出 %4，应为 %5，而文件中的期末余额为 %6。\n"
                                  "文件可能不完整或已被改动，本次没有导入任何对账单！")
                .arg(b.label.isEmpty() ? QString() : QStringLiteral("（%1）").arg(b.label), b.opening.toGroupedString(),
                     t.in.toGroupedString(), t.out.toGroupedString(), expected.toGroupedString(), b.closing.toGroupedString());
    }
    return {};
}

namespace {

// Letters and digits only, masks kept: "6222 0202-0011" is "622202020011".
QString accountKey(const QString &number)
{
    // Normalising the width first lets full-width digits match plain ones.
    QString out;
    for (QChar c : halfWidth(number))
        if (c.isLetterOrNumber() || c == u'*')
            out += c.toUpper();
    return out;
}

bool sameAccount(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    // For the last test, where one number may be the tail of the other; the shorter needs six
    // characters so that a chance ending doesn't count.
    const QString &longer = a.size() >= b.size() ? a : b;
    const QString &shorter = a.size() >= b.size() ? b : a;
    for (const QString *masked : {&a, &b}) {
        // Masked digits stand for any: what is shown before and after them must fit.
        const QString &other = masked == &a ? b : a;
        // Two masked numbers can't be held against each other this way and go on to the last test.
        if (!masked->contains(u'*') || other.contains(u'*'))
            continue;
        const QString head = masked->left(masked->indexOf(u'*'));
        const QString tail = masked->mid(masked->lastIndexOf(u'*') + 1);
        // "6222****0011" fits 622202020011. The length test keeps head and tail from sharing
        // digits: 62220 begins and ends like "6222*2220" but is too short.
        return other.startsWith(head) && other.endsWith(tail) && other.size() >= head.size() + tail.size();
    }
    // An IBAN ends with the number the bank gave the account.
    return shorter.size() >= 6 && longer.endsWith(shorter);
}

} // namespace

QString AccountNumberWarning(const QString &fileNumber, const QString &accountNumber)
{
    // The keys serve only for comparing; a number missing on either side gives no warning, and the
    // message shows both as they were written.
    const QString f = accountKey(fileNumber), a = accountKey(accountNumber);
    if (f.isEmpty() || a.isEmpty() || sameAccount(f, a))
        return {};
    return QStringLiteral("文件中的账号为 %1，与所选银行账户的账号 %2 不同，请确认没有选错文件或银行账户！")
        .arg(fileNumber.trimmed(), accountNumber.trimmed());
}
