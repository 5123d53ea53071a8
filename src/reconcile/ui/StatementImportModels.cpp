/*
 * Serves the rows and lines held by the caller to two table views without copying them. show()
 * takes a pointer and resets the model, and data() then reads through that pointer each time a
 * view paints a cell. The pointed-to object must therefore outlive its use here, and show() must
 * be called again after its contents change.
 */
#include "StatementImportModels.h"

#include "reconcile/StatementSheetFormat.h"

#include <QBrush>
#include <QColor>

namespace {
const QColor kHeaderShade(0xE8, 0xE8, 0xE8);
const QColor kHeldText(0x99, 0x99, 0x99);

// Zero becomes a blank cell, so a line with debit 120.00 and credit 0 shows a figure on the debit
// side only.
QString moneyText(Money m)
{
    return m.isZero() ? QString() : m.toGroupedString();
}
} // namespace

void SheetRowsModel::show(const SheetRows *rows, int headerRows)
{
    beginResetModel();
    rows_ = rows;
    headerRows_ = headerRows;
    // Caps the view at kRowsShown: 500000 rows give 200, 12 rows give 12, a null pointer gives 0.
    shown_ = rows ? int(std::min<qsizetype>(rows->size(), kRowsShown)) : 0;
    width_ = 0;
    // Rows can differ in length, so the widest shown row sets the column count; rows past the cap
    // are not measured.
    for (int r = 0; r < shown_; ++r)
        width_ = std::max(width_, rows->width(r));
    endResetModel();
}

int SheetRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : shown_;
}

int SheetRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : width_;
}

QVariant SheetRowsModel::data(const QModelIndex &index, int role) const
{
    if (!rows_ || !index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return rows_->cell(index.row(), index.column());
    // headerRows_ is a count: with 2, rows 0 and 1 are shaded.
    if (role == Qt::BackgroundRole && index.row() < headerRows_)
        return QBrush(kHeaderShade);
    return {};
}

QVariant SheetRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    return orientation == Qt::Horizontal ? QVariant(ColumnLetter(section)) : QVariant(section + 1);
}

void StatementLinesModel::show(const StatementLines *lines)
{
    beginResetModel();
    lines_ = lines;
    endResetModel();
}

int StatementLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !lines_ ? 0 : int(lines_->size());
}

int StatementLinesModel::columnCount(const QModelIndex &parent) const
{
    // Must match the column cases in data() and the titles in headerData().
    return parent.isValid() ? 0 : 10;
}

QVariant StatementLinesModel::data(const QModelIndex &index, int role) const
{
    if (!lines_ || !index.isValid() || index.row() >= lines_->size())
        return {};
    const qsizetype i = index.row();
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (c) {
        case 0: return QString::number(lines_->source(i));
        case 1: return lines_->date(i).toString(QStringLiteral("yyyy-MM-dd"));
        case 2: return QString::fromUtf8(lines_->summary(i));
        case 3: return moneyText(lines_->bankDebit(i));
        case 4: return moneyText(lines_->bankCredit(i));
        // Skips moneyText() on purpose: a stated balance of zero is shown, and only a missing one
        // is blank.
        case 5: return lines_->fileBalance(i) ? lines_->fileBalance(i)->toGroupedString() : QString();
        case 6: return QString::fromUtf8(lines_->settlementNo(i));
        case 7: return QString::fromUtf8(lines_->counterparty(i));
        case 8: return QString::fromUtf8(lines_->transactionId(i));
        case 9: return lines_->duplicate(i) ? QStringLiteral("已导入") : QStringLiteral("新增");
        }
        return {};
    case Qt::TextAlignmentRole:
        if (c == 0 || c == 1 || c == 9)
            return int(Qt::AlignCenter);
        if (c >= 3 && c <= 5)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // The column is not tested, so a duplicate line is greyed across its whole row.
        if (lines_->duplicate(i))
            return QBrush(kHeldText);
        return {};
    default:
        return {};
    }
}

QVariant StatementLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    static const QStringList titles = {QStringLiteral("行号"), QStringLiteral("发生日期"), QStringLiteral("摘要"),
                                       QStringLiteral("借方金额"), QStringLiteral("贷方金额"), QStringLiteral("文件余额"),
                                       QStringLiteral("结算号"), QStringLiteral("对方单位"), QStringLiteral("交易流水号"),
                                       QStringLiteral("状态")};
    return titles.value(section);
}
