/*
 * Turns text into upper-case search codes by way of GBK. PinyinInitials encodes each code point
 * with a per-thread converter, then sends the bytes to appendSingleByte or appendDoubleByte, which
 * add letters, digits or nothing according to the option bits. Double bytes are tried as list
 * signs, full-width forms and Greek letters before the pinyin table is consulted.
 * MatchesNameOrInitials builds on this for search boxes.
 */
#include "PinyinInitials.h"

#include <QList>
#include <QtGlobal>

#include <cerrno>
#include <iconv.h>

namespace {

#include "../../resources/pinyin/pinyin_table.inc"

constexpr int kFirstLead = 0x81;
constexpr int kFirstTrail = 0x40;
// Trail bytes 0x40 to 0xFE, both included: the length of one lead byte's row in kPinyinTable.
constexpr int kTrailCount = 191;

constexpr int kWholeSyllables = 1;
constexpr int kMarkUnknown = 2;
constexpr int kKeepSingleBytes = 4;

// Latin transliteration of the 24 Greek letters, in alphabet order.
const char *const kGreek[24] = {"a", "b", "g", "d", "e", "z",  "e",  "th", "i",  "k", "l", "m",
                                "n", "x", "o", "p", "r", "s",  "t",  "u",  "ph", "kh", "ps", "o"};

// One converter per thread: iconv descriptors carry state and are not shareable.
class GbkEncoder
{
public:
    GbkEncoder() : m_cd(iconv_open("GBK", "UTF-8")) {}
    ~GbkEncoder()
    {
        if (valid())
            iconv_close(m_cd);
    }
    GbkEncoder(const GbkEncoder &) = delete;
    GbkEncoder &operator=(const GbkEncoder &) = delete;

    // The GBK bytes of one code point; empty when GBK has no such character.
    QByteArray encode(char32_t cp)
    {
        // ASCII is the same in GBK and skips iconv, so it still works when the converter could not
        // be opened.
        if (cp < 0x80)
            return QByteArray(1, char(cp));
        if (!valid())
            return {};
        QByteArray utf8 = QString::fromUcs4(&cp, 1).toUtf8();
        char out[8];
        char *in = utf8.data();
        size_t inLeft = size_t(utf8.size());
        char *outPtr = out;
        size_t outLeft = sizeof out;
        // Puts the descriptor back in its initial state, so a conversion that failed earlier
        // cannot affect this one.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        if (utf8.isEmpty() || iconv(m_cd, &in, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0)
            return {};
        return QByteArray(out, int(outPtr - out));
    }

private:
    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t m_cd;
};

bool isAsciiLetterOrDigit(int c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The number shown by a numbered list sign (lead 0xA2), or 0 for other signs.
int listSignNumber(int trail)
{
    struct Range { int first, last; };
    static const Range kRanges[] = {
        {0xA1, 0xAA}, // small Roman numerals
        {0xB1, 0xC4}, // numbers with a full stop
        {0xC5, 0xD8}, // parenthesised numbers
        {0xD9, 0xE2}, // circled numbers
        {0xE5, 0xEE}, // parenthesised ideographic numbers
        {0xF1, 0xFC}, // capital Roman numerals
    };
    for (const Range &r : kRanges) {
        // Each range counts up from 1: trail 0xB3 lies in the range starting at 0xB1 and gives 3.
        if (trail >= r.first && trail <= r.last)
            return trail - r.first + 1;
    }
    return 0;
}

int syllableNumber(int lead, int trail)
{
    if (lead < kFirstLead || lead > 0xFE || trail < kFirstTrail || trail > 0xFE)
        return 0;
    // One row per lead byte: 0xB0 0xA1 is entry 47 * 191 + 97 = 9074. An entry of 0 means no
    // reading; others count from 1 into kSyllables.
    return kPinyinTable[(lead - kFirstLead) * kTrailCount + (trail - kFirstTrail)];
}

void appendSingleByte(QString &out, int byte, char32_t original, int options)
{
    if (byte < 0x80 && (isAsciiLetterOrDigit(byte) || (options & kKeepSingleBytes)))
        out += QChar(byte).toUpper();
    else if (options & kKeepSingleBytes)
        out += QString::fromUcs4(&original, 1); // 0x80 is the euro sign in GBK
}

void appendDoubleByte(QString &out, int lead, int trail, int options)
{
    // These signs end here whether or not they show a number, so kMarkUnknown never puts "?" for
    // them.
    if (lead == 0xA2 && trail >= 0xA1) {
        if (const int n = listSignNumber(trail))
            out += QString::number(n);
        return;
    }
    if (lead == 0xA3) {
        // Full-width forms lie 0x80 above their ASCII counterparts: trail 0xC1 becomes 0x41, "A".
        const int c = trail - 0x80;
        if (c > 0x20 && c < 0x7F && (isAsciiLetterOrDigit(c) || (options & kKeepSingleBytes)))
            out += QChar(c).toUpper();
        return;
    }
    if (lead == 0xA6) {
        // Capitals start at 0xA1 and small letters at 0xC1. Trail 0xC2 gives capital = 33, out of
        // range, and small = 1, so "B". Other trails go on to the pinyin table.
        const int capital = trail - 0xA1, small = trail - 0xC1;
        const int letter = capital >= 0 && capital < 24 ? capital : small >= 0 && small < 24 ? small : -1;
        if (letter >= 0) {
            // The whole transliteration is added even without kWholeSyllables, so one letter can
            // give two characters, such as "TH".
            out += QString::fromLatin1(kGreek[letter]).toUpper();
            return;
        }
    }
    if (const int n = syllableNumber(lead, trail)) {
        const QString syllable = QString::fromLatin1(kSyllables[n - 1]).toUpper();
        out += (options & kWholeSyllables) ? syllable : syllable.left(1);
    } else if (options & kMarkUnknown) {
        out += QLatin1Char('?');
    }
}

} // namespace

QString PinyinInitials(const QString &text, int options, int maxLength)
{
    if (options < 0 || maxLength <= 0)
        return {};
    thread_local GbkEncoder encoder;
    QString out;
    for (const char32_t cp : text.toUcs4()) {
        if (out.size() >= maxLength)
            break;
        const QByteArray gbk = encoder.encode(cp);
        if (gbk.isEmpty()) {
            // Not in GBK: a character without a reading.
            if (options & kMarkUnknown)
                out += QLatin1Char('?');
            continue;
        }
        for (qsizetype i = 0; i < gbk.size();) {
            const int b = uchar(gbk[i]);
            const int next = i + 1 < gbk.size() ? uchar(gbk[i + 1]) : -1;
            // A missing second byte is -1 and so also takes the single-byte path, which keeps i
            // within the array.
            if (b < 0x81 || next < 0x40) {
                appendSingleByte(out, b, cp, options);
                ++i;
            } else {
                appendDoubleByte(out, b, next, options);
                i += 2;
            }
        }
    }
    // The loop checks the length only before each character, and a syllable, number or Greek
    // letter can add several at once and overshoot.
    out.truncate(maxLength);
    return out;
}

bool MatchesNameOrInitials(const QString &name, const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return true;
    // The initials are made with the default options and length, so only their first 255
    // characters can match.
    return name.contains(t, Qt::CaseInsensitive) || PinyinInitials(name).contains(t, Qt::CaseInsensitive);
}
