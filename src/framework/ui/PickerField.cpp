#include "PickerField.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {
bool isPickerKey(const QKeyEvent *key)
{
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier)
        return key->key() == Qt::Key_F2 || key->key() == Qt::Key_F4;
    return mods == Qt::AltModifier && key->key() == Qt::Key_Down;
}

// Text that types into a box: printable, without Ctrl or Alt (those are
// commands), and not Space or Tab.
QString typedText(const QKeyEvent *key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return QString();
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint() || text.at(0).isSpace())
        return QString();
    return text;
}

class PickerOpener : public QObject {
public:
    PickerOpener(QLineEdit *box, std::function<void(const QString &)> pick, bool searching)
        : QObject(box), pick_(std::move(pick)), searching_(searching)
    {
        // A read-only box takes no input method; the searching picker wants
        // what the method commits.
        if (searching)
            box->setAttribute(Qt::WA_InputMethodEnabled, true);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            pick_(QString());
            break;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            if (isPickerKey(key)) {
                pick_(QString());
                return true;
            }
            if (searching_) {
                const QString typed = typedText(key);
                if (!typed.isEmpty()) {
                    pick_(typed);
                    return true;
                }
            }
            break;
        }
        case QEvent::InputMethod:
            if (searching_) {
                const QString committed = static_cast<QInputMethodEvent *>(event)->commitString();
                if (!committed.isEmpty()) {
                    pick_(committed);
                    return true;
                }
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(const QString &)> pick_;
    bool searching_;
};
} // namespace

void OpenPickerOnRequest(QLineEdit *box, std::function<void()> pick)
{
    // Owned by the box: it goes when the box goes.
    box->installEventFilter(new PickerOpener(box, [pick = std::move(pick)](const QString &) { pick(); }, false));
}

void OpenPickerOnRequest(QLineEdit *box, std::function<void(const QString &typed)> pickSearching)
{
    box->installEventFilter(new PickerOpener(box, std::move(pickSearching), true));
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
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    h->addWidget(input, 1);
    h->addWidget(button);
    return w;
}
