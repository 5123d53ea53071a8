/*
 * Joins an input box to its picker, by double click or by a button laid out beside it.
 */
#include "uiPickerField.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {
class DoubleClickPicker : public QObject {
public:
    DoubleClickPicker(QLineEdit *box, std::function<void()> pick) : QObject(box), pick_(std::move(pick)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // pick_ runs to its end before the box sees the event; the base filter then returns false,
        // which lets the event through.
        if (event->type() == QEvent::MouseButtonDblClick)
            pick_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> pick_;
};
} // namespace

void OpenPickerOnDoubleClick(QLineEdit *box, std::function<void()> pick)
{
    // Owned by the box: it goes when the box goes.
    box->installEventFilter(new DoubleClickPicker(box, std::move(pick)));
}

QHBoxLayout *WithPickerButton(QWidget *input, QPushButton *button)
{
    auto *h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(input, 1);
    h->addWidget(button);
    // Gives a button that did not come from NewPickerButton the same width.
    button->setFixedWidth(28);
    return h;
}

QPushButton *NewPickerButton(QWidget *parent, const QString &hint)
{
    auto *b = new QPushButton(QStringLiteral("..."), parent);
    b->setFixedWidth(28);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(hint);
    return b;
}

QWidget *PickerCell(QWidget *parent, QWidget *input, QWidget *button)
{
    auto *w = new QWidget(parent);
    // The layout sits on w, so adding input and button makes them children of w: they show, hide
    // and are deleted with it.
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    h->addWidget(input, 1);
    h->addWidget(button);
    return w;
}
