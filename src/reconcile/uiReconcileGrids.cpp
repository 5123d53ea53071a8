/*
 * Gives the reconciliation grids a tick column, which maps check_state to an icon and a tip, and a
 * bounded row move that selects the row it reaches.
 */
#include "uiReconcileGrids.h"

#include "framework/uiListGrid.h"

#include <QStyle>

ListColumn TickColumn(const QStyle *style)
{
    ListColumn c = ListColumn::of(ColumnKind::Icon, QStringLiteral("check_state"), QString(), 30, Qt::AlignHCenter);
    c.icons = {{QStringLiteral("1"), style->standardIcon(QStyle::SP_DialogApplyButton)},
               {QStringLiteral("0"), style->standardIcon(QStyle::SP_MessageBoxQuestion)}};
    c.iconTips = {{QStringLiteral("1"), QStringLiteral("已勾对")}, {QStringLiteral("0"), QStringLiteral("未勾对（未达账）")}};
    return c;
}

QString MoveGridRow(TListGrid *grid, int delta)
{
    ListModel *m = grid->model();
    if (!m || m->rowCount() == 0)
        return QString();
    // An empty list has returned already, so the upper bound is never below 0. With 5 rows, row 4
    // plus 1 stays at 4.
    const int row = std::clamp(grid->currentRow() + delta, 0, m->rowCount() - 1);
    const QString key = m->keyAt(row);
    grid->selectKey(key);
    return key;
}
