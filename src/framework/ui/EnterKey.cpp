#include "EnterKey.h"

#include "ListGrid.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {
const char *kWindowFlag = "kovrelEnterAsTab";
const char *kOwnEnter = "kovrelOwnEnter";

class EnterFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if (key->modifiers() & ~(Qt::KeypadModifier))
            return false;
        auto *target = qobject_cast<QWidget *>(watched);
        QWidget *focus = QApplication::focusWidget();
        if (!target || target != focus)
            return false; // act once, at the focused control
        return handle(focus);
    }

private:
    static QWidget *windowWithFlag(QWidget *w)
    {
        for (QWidget *p = w; p; p = p->parentWidget()) {
            if (p->property(kWindowFlag).toBool())
                return p;
            if (p->isWindow())
                return nullptr;
        }
        return nullptr;
    }

    static bool handle(QWidget *focus)
    {
        QWidget *window = windowWithFlag(focus);
        if (!window || focus->property(kOwnEnter).toBool())
            return false;
        if (qobject_cast<QAbstractButton *>(focus) || qobject_cast<QPlainTextEdit *>(focus) || qobject_cast<QTextEdit *>(focus))
            return false;
        // Inside an item view (the view itself or a cell editor)?
        for (QWidget *p = focus; p && p != window; p = p->parentWidget()) {
            auto *view = qobject_cast<QAbstractItemView *>(p);
            if (!view)
                continue;
            if (qobject_cast<ListGrid *>(view->parentWidget()))
                return false; // the list grid keeps its own keys
            nextCell(view);
            return true;
        }
        // The field the focus is in: a drop-down or a date box holds its own
        // line edit, whose next in the chain leads back into the field.
        QWidget *field = focus;
        for (QWidget *p = focus->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p))
                field = p;
        auto takesFocus = [&](QWidget *w) {
            return w != field && !field->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
        };
        QWidget *next = field->nextInFocusChain();
        for (int steps = 0; next && next != field && !takesFocus(next) && steps < 1000; ++steps)
            next = next->nextInFocusChain();
        // The last input of the form: Enter means "done", as on the
        // window's default button.
        if (QPushButton *def = defaultButton(window); def && isLastInput(field, window, takesFocus)) {
            def->click();
            return true;
        }
        if (next && next != field && takesFocus(next))
            next->setFocus(Qt::TabFocusReason);
        return true;
    }

    static QPushButton *defaultButton(QWidget *window)
    {
        for (QPushButton *b : window->findChildren<QPushButton *>())
            if (b->isDefault() && b->isVisible() && b->isEnabled() && b->window() == window)
                return b;
        return nullptr;
    }

    // Only buttons follow the field before the chain comes round to the
    // window again.
    template <typename TakesFocus>
    static bool isLastInput(QWidget *field, QWidget *window, TakesFocus takesFocus)
    {
        QWidget *w = field->nextInFocusChain();
        for (int steps = 0; w && w != field && w != window && steps < 1000; ++steps, w = w->nextInFocusChain())
            if (takesFocus(w) && !qobject_cast<QAbstractButton *>(w))
                return false;
        return true;
    }

    // Next column, wrapping to the first column of the next row.
    static void nextCell(QAbstractItemView *view)
    {
        QAbstractItemModel *m = view->model();
        const QModelIndex cur = view->currentIndex();
        if (!m || !cur.isValid())
            return;
        int row = cur.row();
        int col = cur.column() + 1;
        if (col >= m->columnCount(cur.parent())) {
            col = 0;
            if (row + 1 < m->rowCount(cur.parent()))
                ++row;
        }
        // Moving the current cell commits an open editor.
        view->setCurrentIndex(m->index(row, col, cur.parent()));
        view->setFocus();
    }
};

void installOnce()
{
    static EnterFilter *filter = nullptr;
    if (!filter) {
        filter = new EnterFilter(qApp);
        qApp->installEventFilter(filter);
    }
}
} // namespace

void EnableEnterAsTab(QWidget *window)
{
    installOnce();
    window->setProperty(kWindowFlag, true);
}

void KeepOwnEnter(QWidget *input)
{
    input->setProperty(kOwnEnter, true);
}
