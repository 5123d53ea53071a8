#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// A borderless progress bar for long computations. Its users create it,
// show it, drive it and close it; closing frees it.
class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget *parent = nullptr);

    void setActive(bool active) { active_ = active; }
    bool isActive() const { return active_; }
    void setMaximum(int max);
    void setPosition(int pos);
    void stepBy(int n);        // only while active
    void setMessage(const QString &text); // only while active and not empty

    int position() const;
    int maximum() const;
    QString message() const;

private:
    QLabel *Label2;
    QLabel *lblMessage;
    QProgressBar *bar_;
    bool active_ = false;
};
