#pragma once

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <deque>

// Answers the modal boxes a dialog raises while a test drives it: message
// boxes get "Yes"/"OK" (or "No" when told), input boxes the next queued text
// (cancelled when none is queued). Every box's text is kept for checking.
class BoxAnswerer {
public:
    BoxAnswerer()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start();
    }
    bool yes = true;
    std::deque<QString> inputs;
    QStringList seen;
    bool saw(const QString &part) const
    {
        for (const QString &s : seen)
            if (s.contains(part))
                return true;
        return false;
    }

private:
    void answer()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            seen << box->text();
            QAbstractButton *b = box->button(yes ? QMessageBox::Yes : QMessageBox::No);
            if (!b)
                b = box->button(QMessageBox::Ok);
            if (b)
                b->click();
            else
                box->close();
        } else if (auto *input = qobject_cast<QInputDialog *>(w)) {
            seen << input->labelText();
            if (inputs.empty()) {
                input->reject();
            } else {
                input->setTextValue(inputs.front());
                inputs.pop_front();
                input->accept();
            }
        }
    }
    QTimer timer_;
};
