#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

// Notice kinds: 0 error, 2 warning, anything else information.
enum NoticeKind { NoticeError = 0, NoticeInfo = 1, NoticeWarning = 2 };

// Shows a self-closing notice that slides in at the bottom right of the work
// area, stays 3 seconds and slides out. Returns at once; never takes the focus.
void ShowNotice(const QString &text, int kind = NoticeInfo);

// The notices still open, and their destruction at program end.
int OpenNoticeCount();
void DestroyAllNotices();

class NoticePopup : public QWidget {
    Q_OBJECT
public:
    enum class Edge { Left, Right, Top, Bottom };

    explicit NoticePopup(Edge edge = Edge::Bottom);
    ~NoticePopup() override;

    void showNotice(const QString &text, int kind);
    QString heading() const;
    QString message() const;
    QColor tint() const { return tint_; }
    bool slidingIn() const { return slideIn_.isActive(); }
    bool slidingOut() const { return slideOut_.isActive(); }
    bool waiting() const { return delay_.isActive(); }
    // Where the notice rests while it is fully shown.
    QPoint restingPlace() const;

    static constexpr int kDelayMs = 3000;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;

private:
    void slideInTick();
    void slideOutTick();
    void startSlideOut();
    QRect workArea() const;
    QPoint outsidePlace() const;
    bool fullyOutside() const;

    Edge edge_;
    QLabel *lblIcon_;
    QLabel *lblPicture_;
    QLabel *lblMsg_;
    QColor tint_;
    QTimer slideIn_, slideOut_, delay_;
    int counter_ = 0;
};
