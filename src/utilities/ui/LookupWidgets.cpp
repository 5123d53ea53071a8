/*
 * Gives the look-up dialogs their shared keyboard filter and grid set-up. The filter sits on a
 * line edit and swallows unwanted key presses before the box sees them; the grid function styles a
 * model and builds a view on it.
 */
#include "LookupWidgets.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

DigitKeyFilter::DigitKeyFilter(QLineEdit *box, bool allowX) : QObject(box), allowX_(allowX)
{
    // Without this the object would exist but see no events.
    box->installEventFilter(this);
}

bool DigitKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    // Shortcuts (paste, select all) and keys without text (arrows, Backspace,
    // Enter) pass.
    if (text.isEmpty() || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier) || !text[0].isPrint())
        return false;
    for (const QChar c : text) {
        const bool digit = c >= u'0' && c <= u'9';
        // Returning true eats the key. Only ASCII digits count, so a full-width digit is refused
        // too.
        if (!digit && !(allowX_ && (c == u'X' || c == u'x')))
            return true;
    }
    return false;
}

QTableView *MakeLookupGrid(ListModel *model, QWidget *parent)
{
    // The styler is set on the model itself and replaces a plain background. Rows count from 0, so
    // row 0 is record 1 and white, row 1 is record 2 and yellow.
    model->setRowStyler([](const ListModel &, int row) -> std::optional<RowStyle> {
        // Record numbers count from 1: odd ones white.
        return RowStyle{QColor(), row % 2 == 0 ? QColor(Qt::white) : QColor(244, 251, 159)};
    });
    auto *grid = new QTableView(parent);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->setStyleSheet(QStringLiteral("QTableView { selection-color: blue; selection-background-color: #dde8ff; }"));
    // Widths come from the model's columns, so callers must call setColumns before this function.
    for (int c = 0; c < model->columnCount(); ++c)
        grid->setColumnWidth(c, model->column(c).width);
    return grid;
}
