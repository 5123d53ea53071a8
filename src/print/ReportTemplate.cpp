/*
 * Turns the text form of a print template into a ReportTemplate and back, and works out its paper.
 * parse() walks the lines once: the version line, then settings up to the first [[section]] line,
 * then section text; the first fault ends it with a line number and a message for the user.
 * serialize() writes that layout back from the fields. Page names go through toPageSize() both in
 * parse() and in pageLayout(), so the two agree on what is valid.
 */
#include "ReportTemplate.h"

#include <QPageSize>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringList>

namespace {

struct NamedSize {
    const char *name;
    QPageSize::PageSizeId id;
};
const NamedSize kSizes[] = {
    {"A3", QPageSize::A3}, {"A4", QPageSize::A4},       {"A5", QPageSize::A5},
    {"B5", QPageSize::B5}, {"Letter", QPageSize::Letter}, {"Legal", QPageSize::Legal},
};

const QRegularExpression &customSize()
{
    static const QRegularExpression re(QStringLiteral("^(\\d{2,4})x(\\d{2,4})$"));
    return re;
}

std::optional<QPageSize> toPageSize(const QString &name)
{
    for (const NamedSize &s : kSizes)
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return QPageSize(s.id);
    const auto m = customSize().match(name);
    if (m.hasMatch()) {
        const int w = m.captured(1).toInt(), h = m.captured(2).toInt();
        // The pattern admits two to four digits of any value, so the range is narrowed here to 20
        // to 2000 mm. "241x140" and "140x241" both become 140 by 241; the orientation setting
        // alone decides which side lies across.
        if (w >= 20 && h >= 20 && w <= 2000 && h <= 2000)
            // Held upright; the orientation turns it.
            return QPageSize(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Millimeter, name, QPageSize::ExactMatch);
    }
    return std::nullopt;
}

// Always returns false; parse() ignores that and returns nullopt itself. Without an error pointer
// the reason is dropped.
bool fail(TemplateError *error, int line, const QString &message)
{
    if (error)
        *error = {line, message};
    return false;
}

// Six significant digits without trailing zeros: 12.0 is written as 12, and 12.5 stays 12.5.
QString fmt(double v)
{
    return QString::number(v, 'g', 6);
}

} // namespace

QString TemplateError::text() const
{
    return line > 0 ? QStringLiteral("模板第 %1 行：%2").arg(line).arg(message) : message;
}

bool ReportTemplate::validPageSize(const QString &name)
{
    return toPageSize(name).has_value();
}

QStringList ReportTemplate::pageSizeNames()
{
    QStringList names;
    for (const NamedSize &s : kSizes)
        names << QLatin1String(s.name);
    return names;
}

std::optional<ReportTemplate> ReportTemplate::parse(const QByteArray &content, TemplateError *error)
{
    QString text = QString::fromUtf8(content);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    // Splitting "a\n" gives "a" and an empty string; keeping the latter would add a line break to
    // the last section with each load and save.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast(); // the file's closing newline

    static const QRegularExpression magic(QStringLiteral("^KOVREL-TEMPLATE\\s+(\\d+)\\s*$"));
    const auto m = magic.match(lines.value(0));
    if (!m.hasMatch()) {
        fail(error, 0, QStringLiteral("这不是打印模板文件。"));
        return std::nullopt;
    }
    // A number too large for int converts to 0 and is refused by the lower bound.
    if (m.captured(1).toInt() > kFormatVersion || m.captured(1).toInt() < 1) {
        fail(error, 1, QStringLiteral("模板格式版本 %1 不受本程序支持，请升级程序。").arg(m.captured(1)));
        return std::nullopt;
    }

    ReportTemplate t;
    QString *section = nullptr;
    QStringList sectionLines;
    bool haveBody = false;
    // Stores the collected lines in the section being closed, so it has to run before section is
    // pointed at the next one.
    auto flush = [&] {
        if (section)
            *section = sectionLines.join(u'\n');
        sectionLines.clear();
    };
    static const QRegularExpression sectionRe(QStringLiteral("^\\[\\[(\\w+)\\]\\]\\s*$"));
    for (int i = 1; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const auto sm = sectionRe.match(line);
        if (sm.hasMatch()) {
            flush();
            const QString name = sm.captured(1).toLower();
            if (name == u"header") {
                section = &t.header;
                t.headerLine = i + 2;
            } else if (name == u"body") {
                section = &t.body;
                t.bodyLine = i + 2;
                haveBody = true;
            } else if (name == u"footer") {
                section = &t.footer;
                t.footerLine = i + 2;
            } else {
                fail(error, i + 1, QStringLiteral("未知的段落 [[%1]]（只能是 header、body、footer）。").arg(sm.captured(1)));
                return std::nullopt;
            }
            continue;
        }
        // Once a section is open its lines are kept as they are, indentation and "#" included, so
        // settings count only before the first section.
        if (section) {
            sectionLines << line;
            continue;
        }
        // Settings: "key: value"; blank lines and "#" comments are skipped.
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        const int colon = trimmed.indexOf(u':');
        if (colon < 0) {
            fail(error, i + 1, QStringLiteral("页面设置应写成“名称: 值”。"));
            return std::nullopt;
        }
        const QString key = trimmed.left(colon).trimmed().toLower();
        const QStringList values = trimmed.mid(colon + 1).simplified().split(u' ', Qt::SkipEmptyParts);
        if (key == u"page") {
            if (values.isEmpty() || !validPageSize(values[0])) {
                fail(error, i + 1, QStringLiteral("纸张“%1”无效：可用 A3、A4、A5、B5、Letter、Legal 或 宽x高（毫米）。")
                                       .arg(values.value(0)));
                return std::nullopt;
            }
            t.pageSize = values[0];
            const QString orient = values.value(1, QStringLiteral("portrait")).toLower();
            if (orient != u"portrait" && orient != u"landscape") {
                fail(error, i + 1, QStringLiteral("纸张方向只能是 portrait（纵向）或 landscape（横向）。"));
                return std::nullopt;
            }
            t.orientation = orient == u"landscape" ? QPageLayout::Landscape : QPageLayout::Portrait;
        } else if (key == u"margins") {
            double v[4];
            bool ok = values.size() == 4;
            // Stops at the first bad value; v is read further down only when ok held for all four,
            // so no unset element is used.
            for (int k = 0; ok && k < 4; ++k) {
                v[k] = values[k].toDouble(&ok);
                ok = ok && v[k] >= 0 && v[k] <= 100;
            }
            if (!ok) {
                fail(error, i + 1, QStringLiteral("页边距应是四个 0 到 100 的毫米数：上 右 下 左。"));
                return std::nullopt;
            }
            // The file lists top, right, bottom, left, but QMarginsF takes left, top, right,
            // bottom: "10 12 14 16" becomes (16, 10, 12, 14).
            t.marginsMm = QMarginsF(v[3], v[0], v[1], v[2]);
        } else if (key == u"rows-per-page") {
            bool ok = values.size() == 1;
            const int n = ok ? values[0].toInt(&ok) : 0;
            if (!ok || n < 0 || n > 500) {
                fail(error, i + 1, QStringLiteral("每页行数应是 0 到 500 的整数。"));
                return std::nullopt;
            }
            t.rowsPerPage = n;
        }
        // Other keys belong to later versions of the format and are skipped.
    }
    flush();
    // Tests for the heading, not the text: an empty [[body]] is accepted.
    if (!haveBody) {
        fail(error, 0, QStringLiteral("模板缺少 [[body]] 段落。"));
        return std::nullopt;
    }
    return t;
}

// An empty header or footer is left out, while [[body]] is written even when empty because parse()
// insists on it. Comments and unknown keys of a parsed file are not held in the fields, so they do
// not come back.
QByteArray ReportTemplate::serialize() const
{
    QString out = QStringLiteral("%1 %2\n").arg(QString::fromLatin1(kMagic)).arg(kFormatVersion);
    out += QStringLiteral("page: %1 %2\n").arg(pageSize, orientation == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                                                              : QStringLiteral("portrait"));
    out += QStringLiteral("margins: %1 %2 %3 %4\n")
               .arg(fmt(marginsMm.top()), fmt(marginsMm.right()), fmt(marginsMm.bottom()), fmt(marginsMm.left()));
    out += QStringLiteral("rows-per-page: %1\n").arg(rowsPerPage);
    if (!header.isEmpty())
        out += QStringLiteral("[[header]]\n") + header + u'\n';
    out += QStringLiteral("[[body]]\n") + body + u'\n';
    if (!footer.isEmpty())
        out += QStringLiteral("[[footer]]\n") + footer + u'\n';
    return out.toUtf8();
}

QPageLayout ReportTemplate::pageLayout() const
{
    // pageSize is a public field and may hold a name parse() never checked; A4 stands in for an
    // invalid one.
    const QPageSize size = toPageSize(pageSize).value_or(QPageSize(QPageSize::A4));
    return QPageLayout(size, orientation, marginsMm, QPageLayout::Millimeter);
}
