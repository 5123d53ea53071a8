/*
 * Writes .xlsx files through libxlsxwriter in two shapes: a list read row by row from a ListModel,
 * and a sheet whose cells the caller has already laid out. Both open a workbook under a guard, add
 * one worksheet, make the formats, fill the cells and close explicitly, so that a write error can
 * be returned as text. The list export picks the cell type from the column's kind, the sheet
 * export from the type held in each QVariant.
 */
#include "ExcelExport.h"

#include "BackgroundTask.h"
#include "ListModel.h"

#include <QFile>

#include <xlsxwriter.h>

namespace {
// Holds the workbook for the length of an export, so a return or an exception part way, such as
// progress->check() throwing, still releases it. Code that closes the workbook by hand must set wb
// to null, or the destructor closes it a second time.
struct Workbook {
    lxw_workbook *wb = nullptr;
    ~Workbook()
    {
        if (wb)
            workbook_close(wb); // frees it; a write error is reported by the explicit close below
    }
};
} // namespace

QString ExportListToXlsx(const QString &file, const ListModel &model, const QList<int> &columns, const QString &sheetName,
                         TaskProgress *progress)
{
    const QByteArray path = QFile::encodeName(file);
    // Rows are streamed to disk as they are written, so a long list costs no memory.
    lxw_workbook_options options{};
    // In this mode the library flushes a row once a later one is started, so cells must be written
    // in row order: titles first, then the list from top to bottom.
    options.constant_memory = LXW_TRUE;
    Workbook book;
    book.wb = workbook_new_opt(path.constData(), &options);
    if (!book.wb)
        return QStringLiteral("无法创建文件 %1").arg(file);
    lxw_worksheet *ws = workbook_add_worksheet(book.wb, sheetName.toUtf8().constData());
    if (!ws)
        ws = workbook_add_worksheet(book.wb, nullptr); // a name the format refuses
    if (!ws)
        return QStringLiteral("无法创建工作表");
    lxw_format *title = workbook_add_format(book.wb);
    format_set_bold(title);
    lxw_format *money = workbook_add_format(book.wb);
    format_set_num_format(money, "0.00");
    lxw_format *date = workbook_add_format(book.wb);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format *moment = workbook_add_format(book.wb);
    format_set_num_format(moment, "yyyy-mm-dd hh:mm:ss");

    for (int i = 0; i < columns.size(); ++i) {
        const int c = columns[i];
        worksheet_write_string(ws, 0, lxw_col_t(i), model.column(c).title.toUtf8().constData(), title);
        // The grid width becomes a sheet width in characters, with 8 as the floor: a column of 100
        // gives about 14.3, while one of 40 gives 5.7 and is raised to 8.
        worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), qMax(8.0, model.column(c).width / 7.0), nullptr);
    }

    const int rows = model.rowCount();
    if (progress)
        progress->setMaximum(rows);
    for (int r = 0; r < rows; ++r) {
        if (progress) {
            progress->check();
            progress->setValue(r);
        }
        const lxw_row_t xr = lxw_row_t(r + 1);
        for (int i = 0; i < columns.size(); ++i) {
            const ListColumn &col = model.column(columns[i]);
            const lxw_col_t xc = lxw_col_t(i);
            // Handled before value() is asked: this kind has no field, and the null it would get
            // back would leave the cell empty.
            if (col.kind == ColumnKind::RecNo) {
                worksheet_write_number(ws, xr, xc, r + 1, nullptr);
                continue;
            }
            const QVariant v = model.value(r, col.field);
            // Null stands for an SQL null, an unknown field or a row that could not be fetched;
            // the cell stays empty.
            if (v.isNull())
                continue;
            switch (col.kind) {
            case ColumnKind::Money:
            case ColumnKind::LedgerMoney: {
                worksheet_write_number(ws, xr, xc, SheetNumber(Money::fromDb(v)), money);
                break;
            }
            case ColumnKind::Integer: {
                bool ok = false;
                const qlonglong n = v.toLongLong(&ok);
                // A value that does not parse as a whole number, such as "12a", is kept as text
                // rather than written as 0.
                if (ok)
                    worksheet_write_number(ws, xr, xc, double(n), nullptr);
                else
                    worksheet_write_string(ws, xr, xc, v.toString().toUtf8().constData(), nullptr);
                break;
            }
            case ColumnKind::Date:
            case ColumnKind::DateTime: {
                const QDateTime dt = Database::toDateTime(v);
                if (!dt.isValid())
                    break;
                lxw_datetime x{};
                x.year = dt.date().year();
                x.month = dt.date().month();
                x.day = dt.date().day();
                if (col.kind == ColumnKind::DateTime) {
                    x.hour = dt.time().hour();
                    x.min = dt.time().minute();
                    x.sec = dt.time().second();
                }
                worksheet_write_datetime(ws, xr, xc, &x, col.kind == ColumnKind::Date ? date : moment);
                break;
            }
            case ColumnKind::Icon: {
                // A state drawn as a picture goes out as the words its tip
                // shows ("已审核"), not its stored code.
                const QString code = v.toString();
                const QByteArray text = col.iconTips.value(code, code).toUtf8();
                if (!text.isEmpty())
                    worksheet_write_string(ws, xr, xc, text.constData(), nullptr);
                break;
            }
            case ColumnKind::Text:
            default: {
                const QByteArray text = v.toString().toUtf8();
                if (!text.isEmpty())
                    worksheet_write_string(ws, xr, xc, text.constData(), nullptr);
                break;
            }
            }
        }
    }

    // The library creates the .xlsx file while closing, so a path that cannot be written is
    // reported here. The workbook is freed even on an error, hence the null before the result is
    // looked at.
    const lxw_error err = workbook_close(book.wb);
    book.wb = nullptr;
    if (err != LXW_NO_ERROR)
        return QStringLiteral("导出失败：%1").arg(QString::fromUtf8(lxw_strerror(err)));
    return {};
}

QString ExportSheetToXlsx(const QString &file, const XlsxSheet &sheet)
{
    const QByteArray path = QFile::encodeName(file);
    Workbook book;
    book.wb = workbook_new(path.constData());
    if (!book.wb)
        return QStringLiteral("无法创建文件 %1").arg(file);
    // A refused name, such as one over 31 characters, gives null; the second call passes no name
    // and lets the library pick its default.
    lxw_worksheet *ws = workbook_add_worksheet(book.wb, sheet.name.toUtf8().constData());
    if (!ws)
        ws = workbook_add_worksheet(book.wb, nullptr);
    if (!ws)
        return QStringLiteral("无法创建工作表");
    lxw_format *bold = workbook_add_format(book.wb);
    format_set_bold(bold);
    lxw_format *money = workbook_add_format(book.wb);
    format_set_num_format(money, "#,##0.00");
    lxw_format *boldMoney = workbook_add_format(book.wb);
    format_set_num_format(boldMoney, "#,##0.00");
    format_set_bold(boldMoney);
    lxw_format *date = workbook_add_format(book.wb);
    format_set_num_format(date, "yyyy-mm-dd");
    for (int c = 0; c < sheet.widths.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), sheet.widths[c], nullptr);
    for (int r = 0; r < sheet.rows.size(); ++r) {
        const bool strong = sheet.boldRows.contains(r);
        const QVariantList &row = sheet.rows[r];
        for (int c = 0; c < row.size(); ++c) {
            const QVariant &v = row[c];
            const lxw_row_t xr = lxw_row_t(r);
            const lxw_col_t xc = lxw_col_t(c);
            if (v.isNull())
                continue;
            // The held type decides, not the look of the value: a Money becomes a number, a QDate
            // a date, and the rest goes out as text, so an int 5 is written as the text "5".
            if (v.metaType() == QMetaType::fromType<Money>()) {
                worksheet_write_number(ws, xr, xc, SheetNumber(v.value<Money>()), strong ? boldMoney : money);
            } else if (v.typeId() == QMetaType::QDate) {
                const QDate d = v.toDate();
                lxw_datetime x{};
                x.year = d.year();
                x.month = d.month();
                x.day = d.day();
                worksheet_write_datetime(ws, xr, xc, &x, date);
            } else {
                const QByteArray text = v.toString().toUtf8();
                if (!text.isEmpty())
                    worksheet_write_string(ws, xr, xc, text.constData(), strong ? bold : nullptr);
            }
        }
    }
    const lxw_error err = workbook_close(book.wb);
    book.wb = nullptr;
    if (err != LXW_NO_ERROR)
        return QStringLiteral("导出失败：%1").arg(QString::fromUtf8(lxw_strerror(err)));
    return {};
}
