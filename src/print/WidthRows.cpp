/*
 * Measures every text of every row and picks the few rows that can decide a table's column widths.
 * Each row is reduced to its shape and texts by ShapeOf, each text is measured whole and by its
 * widest unbreakable piece, and a Best per text position and measure keeps the leading rows. The
 * row numbers gathered from all of these form one ordered set, from which the result is read.
 */
#include "WidthRows.h"

#include "HtmlShape.h"
#include "ReportEngine.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <algorithm>
#include <map>
#include <set>

namespace {

// Rows kept per column and measure.
constexpr int kKeep = 3;

// Built on the first call and shared by all measuring, so the widths compared come from one font
// and device.
const QFontMetricsF &metrics()
{
    static const QFontMetricsF fm(ReportDefaultFont(), ReportMetricsDevice());
    return fm;
}

bool breaksAround(QChar c)
{
    // Ideographs and their punctuation break between any two.
    return c.unicode() >= 0x2E80;
}

// The text's width, and that of its widest piece no line break can split.
std::pair<double, double> widths(const QString &text)
{
    const QFontMetricsF &fm = metrics();
    const double whole = fm.horizontalAdvance(text);
    double word = 0;
    qsizetype from = 0;
    auto close = [&](qsizetype to) {
        if (to > from)
            word = std::max(word, fm.horizontalAdvance(QStringView(text).mid(from, to - from).toString()));
    };
    // For "ab 中c" the space closes "ab", 中 is measured alone, and the end closes "c"; the widest
    // of the three is the word width. Spaces count in the whole width but in no piece.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            close(i);
            from = i + 1;
        } else if (breaksAround(c)) {
            close(i);
            from = i; // the character alone
            close(i + 1);
            from = i + 1;
        }
    }
    close(text.size());
    return {whole, word};
}

struct Best {
    // The kKeep greatest (width, row), greatest first.
    std::vector<std::pair<double, int>> top;
    // With 9, 7 and 5 held, an offer of 5 is turned away, so a tie with the last keeps the earlier
    // row, while 8 leaves 9, 8 and 7.
    void offer(double w, int row)
    {
        if (int(top.size()) == kKeep && w <= top.back().first)
            return;
        top.emplace_back(w, row);
        std::sort(top.begin(), top.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        if (int(top.size()) > kKeep)
            top.pop_back();
    }
};

} // namespace

QStringList WidthSettingRows(const QStringList &rows)
{
    // By shape: for each cell, the rows of its widest texts and words.
    struct ShapeBest {
        std::vector<Best> whole, word;
    };
    QHash<QString, ShapeBest> shapes;
    // Being ordered and free of duplicates, the set gives table order and lists a row once however
    // many columns it leads.
    std::set<int> kept;
    QHash<QString, std::pair<double, double>> measured; // texts repeat: days, directions, sums
    for (int r = 0; r < rows.size(); ++r) {
        const HtmlShape shape = ShapeOf(rows[r]);
        auto it = shapes.find(shape.shape);
        if (it == shapes.end()) {
            it = shapes.insert(shape.shape, ShapeBest{});
            // The first row of a shape is kept whatever its widths, so a shape without any text is
            // still represented.
            kept.insert(r);
        }
        // The reference stays valid through the loop below, since shapes is not inserted into
        // again until the next row.
        ShapeBest &b = *it;
        if (b.whole.size() < size_t(shape.texts.size())) {
            b.whole.resize(size_t(shape.texts.size()));
            b.word.resize(size_t(shape.texts.size()));
        }
        for (int c = 0; c < shape.texts.size(); ++c) {
            const QString &text = shape.texts[c].text;
            auto m = measured.constFind(text);
            if (m == measured.constEnd())
                m = measured.insert(text, widths(text));
            b.whole[size_t(c)].offer(m->first, r);
            b.word[size_t(c)].offer(m->second, r);
        }
    }
    // Gathered only after the last row, because a later, wider text can still push an earlier row
    // out of a Best.
    for (const ShapeBest &b : std::as_const(shapes))
        for (const auto *list : {&b.whole, &b.word})
            for (const Best &best : *list)
                for (const auto &[w, row] : best.top)
                    kept.insert(row);
    QStringList out;
    for (int r : kept)
        out.append(rows[r]);
    return out;
}
