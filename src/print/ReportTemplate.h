#pragma once

#include <QByteArray>
#include <QMarginsF>
#include <QPageLayout>
#include <QString>

#include <optional>

// Where a template fault is: the line of the template file (1-based, 0 when
// unknown) and what is wrong, in words for the user.
struct TemplateError {
    int line = 0;
    QString message;
    QString text() const;
};

// A print template as stored in ReportInfo.report_content and in .rmf files:
// a text file with a version line, page settings and up to three sections of
// HTML with mustache tags.
//
//   KOVREL-TEMPLATE 1
//   page: A5 landscape          (A3 A4 A5 B5 Letter Legal, or 241x140 mm)
//   margins: 10 12 10 12        (top right bottom left, mm)
//   rows-per-page: 0            (>0: the main rows are split into pages)
//   [[header]]  … drawn at the top of every page
//   [[body]]    … the report
//   [[footer]]  … drawn at the bottom of every page
class ReportTemplate {
public:
    static constexpr int kFormatVersion = 1;
    static inline const QByteArray kMagic = QByteArrayLiteral("KOVREL-TEMPLATE");

    QString pageSize = QStringLiteral("A4"); // a name above or "WxH" in mm
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{12, 12, 12, 12}; // left top right bottom, as QMarginsF keeps them
    int rowsPerPage = 0;
    QString header;
    QString body;
    QString footer;
    // Line of the file where each section's text starts (for error lines).
    int headerLine = 0, bodyLine = 0, footerLine = 0;

    // Reads a template; anything that is not one (another file, a newer
    // version, an unknown page size) is refused with the reason.
    static std::optional<ReportTemplate> parse(const QByteArray &content, TemplateError *error = nullptr);
    QByteArray serialize() const;

    QPageLayout pageLayout() const;
    static bool validPageSize(const QString &name);
    static QStringList pageSizeNames();
};
