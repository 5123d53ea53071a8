/*
 * Builds the narrow, uncaptioned icon column for a row's tick state; pictures and tips are both
 * looked up by the check_state text, "0" or "1".
 */
#include "ReconcileGrids.h"

#include <QStyle>

ListColumn TickColumn(const QStyle *style)
{
    ListColumn c = ListColumn::of(ColumnKind::Icon, QStringLiteral("check_state"), QString(), 30, Qt::AlignHCenter);
    c.icons = {{QStringLiteral("1"), style->standardIcon(QStyle::SP_DialogApplyButton)},
               {QStringLiteral("0"), style->standardIcon(QStyle::SP_MessageBoxQuestion)}};
    c.iconTips = {{QStringLiteral("1"), QStringLiteral("已勾对")}, {QStringLiteral("0"), QStringLiteral("未勾对（未达账）")}};
    return c;
}
