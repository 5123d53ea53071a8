#pragma once

#include <QWidget>

class QLabel;

// A borderless panel on top of everything while the program waits; at most one.
class WaitWindow : public QWidget {
    Q_OBJECT
public:
    explicit WaitWindow(QWidget *parent = nullptr);
    void setMessage(const QString &text);
    QString message() const;

private:
    QLabel *panel_;
};

void ShowWait(const QString &text = QStringLiteral("系统正在执行操作，请稍侯片刻......"));
void CloseWait();
WaitWindow *CurrentWaitWindow(); // null when none is shown
