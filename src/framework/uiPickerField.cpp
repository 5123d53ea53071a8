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
    button->setFixedWidth(28);
    return h;
}
