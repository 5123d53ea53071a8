/*
 * Packs imported lines into fixed-size records plus one shared UTF-8 buffer, and rebuilds them on
 * demand. Appending tidies a line's five texts, writes them back to back at the end of the buffer,
 * and keeps only the start offset and the byte lengths in the record. A text is found again by
 * adding up the lengths before it. Since records refer to the buffer by offset, they can be
 * reversed or sorted while the buffer stays as written.
 */
#include "StatementLines.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The widths of the check_bank columns the texts go into.
constexpr int kWidths[] = {400, 50, 300, 255, 255};

} // namespace

void StatementLines::reserve(qsizetype n)
{
    lines_.reserve(size_t(n));
    // Projects the text size from the average so far plus 5%: 1,000 lines with 60,000 bytes and n
    // = 10,000 give 630,000 bytes. Without lines there is no average, so only the records get
    // room.
    if (!lines_.empty())
        texts_.reserve(qsizetype(double(texts_.size()) / double(lines_.size()) * double(n) * 1.05));
}

void StatementLines::clear()
{
    lines_.clear();
    texts_.clear();
}

void StatementLines::append(const ImportedLine &l)
{
    Packed p;
    p.debit = l.bankDebit.units();
    p.credit = l.bankCredit.units();
    if (l.fileBalance) {
        p.balance = l.fileBalance->units();
        p.flags |= kHasBalance;
    }
    if (l.duplicate)
        p.flags |= kDuplicate;
    p.source = l.source;
    p.day = qint32(l.date.toJulianDay());
    p.statement = qint16(std::clamp(l.statement, -1, 32767));
    QString texts[kTexts] = {l.summary.simplified(), l.settlementNo.trimmed(), l.counterparty.simplified(), l.payType.trimmed(),
                             l.transactionId.trimmed()};
    // A line without a summary takes the counterparty, or a fixed text when that is empty too, so
    // no line is kept with an empty summary.
    if (texts[0].isEmpty())
        texts[0] = texts[2].isEmpty() ? QStringLiteral("银行对账单") : texts[2];
    // The margin covers one more line: the widths add up to 1,260 UTF-16 units of at most 3 UTF-8
    // bytes each, 3,780 bytes.
    if (texts_.size() > std::numeric_limits<qint32>::max() - 8000)
        throw std::length_error("statement too large");
    p.text = quint32(texts_.size());
    for (int k = 0; k < kTexts; ++k) {
        // The width counts UTF-16 units, so the cut comes before the conversion; the length kept
        // is in bytes, because text() steps through the buffer by bytes.
        const QByteArray cut = texts[k].left(kWidths[k]).toUtf8();
        p.length[k] = quint16(cut.size());
        texts_ += cut;
    }
    lines_.push_back(p);
}

QByteArrayView StatementLines::text(qsizetype i, int which) const
{
    const Packed &p = lines_[size_t(i)];
    qsizetype at = p.text;
    for (int k = 0; k < which; ++k)
        at += p.length[k];
    return QByteArrayView(texts_.constData() + at, p.length[which]);
}

std::optional<Money> StatementLines::fileBalance(qsizetype i) const
{
    const Packed &p = lines_[size_t(i)];
    if (!(p.flags & kHasBalance))
        return std::nullopt;
    return Money::fromUnits(p.balance);
}

ImportedLine StatementLines::operator[](qsizetype i) const
{
    const Packed &p = lines_[size_t(i)];
    ImportedLine l;
    l.source = p.source;
    l.date = QDate::fromJulianDay(p.day);
    l.bankDebit = Money::fromUnits(p.debit);
    l.bankCredit = Money::fromUnits(p.credit);
    l.fileBalance = fileBalance(i);
    l.summary = QString::fromUtf8(summary(i));
    l.settlementNo = QString::fromUtf8(settlementNo(i));
    l.counterparty = QString::fromUtf8(counterparty(i));
    l.payType = QString::fromUtf8(payType(i));
    l.transactionId = QString::fromUtf8(transactionId(i));
    l.statement = p.statement;
    l.duplicate = p.flags & kDuplicate;
    return l;
}

void StatementLines::setDuplicate(qsizetype i, bool held)
{
    Packed &p = lines_[size_t(i)];
    p.flags = held ? (p.flags | kDuplicate) : (p.flags & ~kDuplicate);
}

void StatementLines::putInDateOrder()
{
    // A first day later than the last means newest first. Reversing also turns round the lines
    // within one day, which the stable sort alone would leave newest first.
    if (lines_.size() > 1 && lines_.front().day > lines_.back().day)
        std::reverse(lines_.begin(), lines_.end());
    // Most files are in order already: no sorting, and no sorting buffer as big as the lines.
    const auto byDay = [](const Packed &a, const Packed &b) { return a.day < b.day; };
    if (!std::is_sorted(lines_.begin(), lines_.end(), byDay))
        std::stable_sort(lines_.begin(), lines_.end(), byDay);
}
