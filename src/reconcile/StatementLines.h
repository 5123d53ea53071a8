#pragma once

#include "core/Money.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <iterator>
#include <optional>
#include <vector>

// One transaction of a statement file, ready to become a check_bank row.
// Directions are the bank's, as statement lines keep them: money leaving the
// account is the bank's debit (in_money), money coming in its credit
// (out_money).
struct ImportedLine {
    int source = 0; // row of the sheet or entry of the file, from 1, as the user sees it
    QDate date;
    Money bankDebit;  // in_money
    Money bankCredit; // out_money
    std::optional<Money> fileBalance; // the account's balance after it, as the file says
    QString summary;
    QString settlementNo; // invoice_no
    QString counterparty; // client_name
    QString payType;      // empty: the import's default settlement method
    QString transactionId; // the bank's own id of the transaction (trans_id), or empty
    int statement = -1; // which stated balances of the file it falls under, if any
    bool duplicate = false; // already among the account's statement lines
};

// The lines of a statement file, packed: a small fixed record per line and
// every text in one buffer, so a bank file of half a million lines is held
// in a few dozen megabytes. Lines go in as ImportedLine and come out as one,
// their texts tidied on the way in (blanks folded, cut to the widths of the
// check_bank columns, a summary where the file gave none).
class StatementLines {
public:
    qsizetype size() const { return qsizetype(lines_.size()); }
    bool isEmpty() const { return lines_.empty(); }
    // Room for n lines, and for their texts as the lines so far suggest.
    void reserve(qsizetype n);
    void clear();

    void append(const ImportedLine &line);
    StatementLines &operator<<(const ImportedLine &line)
    {
        append(line);
        return *this;
    }

    ImportedLine operator[](qsizetype i) const;
    ImportedLine value(qsizetype i) const { return i >= 0 && i < size() ? (*this)[i] : ImportedLine(); }

    // Fields read without building the whole line.
    QDate date(qsizetype i) const { return QDate::fromJulianDay(lines_[size_t(i)].day); }
    Money bankDebit(qsizetype i) const { return Money::fromUnits(lines_[size_t(i)].debit); }
    Money bankCredit(qsizetype i) const { return Money::fromUnits(lines_[size_t(i)].credit); }
    std::optional<Money> fileBalance(qsizetype i) const;
    int source(qsizetype i) const { return lines_[size_t(i)].source; }
    int statement(qsizetype i) const { return lines_[size_t(i)].statement; }
    bool duplicate(qsizetype i) const { return lines_[size_t(i)].flags & kDuplicate; }
    // Texts as the lines hold them, in UTF-8.
    QByteArrayView summary(qsizetype i) const { return text(i, 0); }
    QByteArrayView settlementNo(qsizetype i) const { return text(i, 1); }
    QByteArrayView counterparty(qsizetype i) const { return text(i, 2); }
    QByteArrayView payType(qsizetype i) const { return text(i, 3); }
    QByteArrayView transactionId(qsizetype i) const { return text(i, 4); }

    void setDuplicate(qsizetype i, bool held);
    void setStatement(qsizetype i, int statement) { lines_[size_t(i)].statement = statement; }

    // Newest first turned round, then into date order; lines of one day keep
    // their order.
    void putInDateOrder();

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = ImportedLine;
        using difference_type = qsizetype;
        using pointer = const ImportedLine *;
        using reference = ImportedLine;
        const_iterator(const StatementLines *lines, qsizetype i) : lines_(lines), i_(i) {}
        ImportedLine operator*() const { return (*lines_)[i_]; }
        const_iterator &operator++()
        {
            ++i_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++i_;
            return was;
        }
        bool operator==(const const_iterator &o) const { return i_ == o.i_; }
        bool operator!=(const const_iterator &o) const { return i_ != o.i_; }

    private:
        const StatementLines *lines_;
        qsizetype i_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    static constexpr quint8 kDuplicate = 1, kHasBalance = 2;
    static constexpr int kTexts = 5;
    struct Packed {
        qint64 debit = 0, credit = 0, balance = 0;
        qint32 source = 0;
        qint32 day = 0; // Julian day
        quint32 text = 0; // where the line's texts begin in texts_
        quint16 length[kTexts] = {};
        qint16 statement = -1;
        quint8 flags = 0;
    };
    QByteArrayView text(qsizetype i, int which) const;

    std::vector<Packed> lines_;
    QByteArray texts_; // UTF-8: the digits of numbers and ids take a byte each
};
