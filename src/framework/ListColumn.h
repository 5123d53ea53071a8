#pragma once

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>

// How a list column's values are read and shown.
enum class ColumnKind {
    Text,
    RecNo,       // "序号": the row's position, 1-based; never sorts
    Integer,
    Money,       // BIGINT units shown as "#,##0.00" (or "0.00"); sums in the footer
    LedgerMoney, // money drawn one digit per ruled place, "￥", zero blank
    Date,        // yyyy-MM-dd
    DateTime,    // yyyy-MM-dd HH:mm:ss
    Icon,        // a state drawn as an icon chosen by the value; never sorts
};

// One column of a list grid: which field of the list query it shows and how.
struct ListColumn {
    QString field; // output column name of the list query (empty for RecNo)
    QString title;
    ColumnKind kind = ColumnKind::Text;
    Qt::Alignment align = Qt::AlignLeft;
    int width = 100;
    bool visible = true;
    bool grouped = true;   // money as "#,##0.00"; false gives "0.00"
    bool sum = false;      // money columns sum in the footer (set by the helpers below)
    QString footerText;    // fixed footer text, e.g. "合计："
    QHash<QString, QIcon> icons; // Icon columns: value -> icon
    QHash<QString, QString> iconTips;

    bool isMoney() const { return kind == ColumnKind::Money || kind == ColumnKind::LedgerMoney; }
    bool sortable() const { return kind != ColumnKind::RecNo && kind != ColumnKind::Icon; }

    static ListColumn recNo(int width = 40)
    {
        ListColumn c;
        c.title = QStringLiteral("序号");
        c.kind = ColumnKind::RecNo;
        c.align = Qt::AlignHCenter;
        c.width = width;
        return c;
    }
    static ListColumn text(const QString &field, const QString &title, int width = 100,
                           Qt::Alignment align = Qt::AlignLeft)
    {
        ListColumn c;
        c.field = field;
        c.title = title;
        c.width = width;
        c.align = align;
        return c;
    }
    static ListColumn money(const QString &field, const QString &title, int width = 100, bool sum = true)
    {
        ListColumn c = text(field, title, width, Qt::AlignRight);
        c.kind = ColumnKind::Money;
        c.sum = sum;
        return c;
    }
    static ListColumn ledger(const QString &field, const QString &title, int width = 150, bool sum = true)
    {
        ListColumn c = money(field, title, width, sum);
        c.kind = ColumnKind::LedgerMoney;
        return c;
    }
    static ListColumn of(ColumnKind kind, const QString &field, const QString &title, int width = 100,
                         Qt::Alignment align = Qt::AlignLeft)
    {
        ListColumn c = text(field, title, width, align);
        c.kind = kind;
        return c;
    }
};
