#include "NoticePopup.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QScreen>
#include <QStyle>

namespace {
// Every open notice, so that program end can destroy the ones still sliding.
QMutex &listLock()
{
    static QMutex m;
    return m;
}
QList<NoticePopup *> &openNotices()
{
    static QList<NoticePopup *> list;
    return list;
}

constexpr int kWidth = 322;
constexpr int kHeight = 207;
constexpr int kMsgTop = 62;
constexpr int kMsgHeight = 120;
constexpr int kMsgWidth = 240;

int stepFor(int counter)
{
    return counter * 3 / 11 + 1;
}
} // namespace

void ShowNotice(const QString &text, int kind)
{
    auto *form = new NoticePopup;
    form->showNotice(text, kind);
}

int OpenNoticeCount()
{
    QMutexLocker lock(&listLock());
    return int(openNotices().size());
}

void DestroyAllNotices()
{
    QList<NoticePopup *> notices;
    {
        QMutexLocker lock(&listLock());
        notices = openNotices();
    }
    for (NoticePopup *n : notices)
        delete n; // the destructor takes itself off the list
}

NoticePopup::NoticePopup(Edge edge) : QWidget(nullptr), edge_(edge)
{
    setObjectName(QStringLiteral("NoticePopup"));
    setWindowTitle(QStringLiteral("Msg"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    resize(kWidth, kHeight);
    move(-300, 300 + (screen() ? screen()->geometry().height() : 0));

    lblPicture_ = new QLabel(this);
    lblPicture_->setGeometry(16, 14, 32, 32);
    lblIcon_ = new QLabel(this);
    lblIcon_->setObjectName(QStringLiteral("lblIcon"));
    lblIcon_->setGeometry(58, 14, 240, 32);
    QFont headingFont = lblIcon_->font();
    headingFont.setBold(true);
    lblIcon_->setFont(headingFont);
    lblMsg_ = new QLabel(this);
    lblMsg_->setObjectName(QStringLiteral("lblMsg"));
    lblMsg_->setGeometry(58, kMsgTop, kMsgWidth, kMsgHeight);
    lblMsg_->setWordWrap(true);
    lblMsg_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMsg_->setStyleSheet(QStringLiteral("color: blue;"));
    for (QLabel *l : {lblPicture_, lblIcon_, lblMsg_})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);

    {
        QMutexLocker lock(&listLock());
        openNotices().append(this);
    }
    slideIn_.setInterval(15);
    slideOut_.setInterval(15);
    delay_.setSingleShot(true);
    connect(&slideIn_, &QTimer::timeout, this, &NoticePopup::slideInTick);
    connect(&slideOut_, &QTimer::timeout, this, &NoticePopup::slideOutTick);
    connect(&delay_, &QTimer::timeout, this, &NoticePopup::startSlideOut);
    slideIn_.start();
}

NoticePopup::~NoticePopup()
{
    QMutexLocker lock(&listLock());
    openNotices().removeAll(this);
}

void NoticePopup::showNotice(const QString &text, int kind)
{
    QStyle::StandardPixmap icon = QStyle::SP_MessageBoxInformation;
    switch (kind) {
    case NoticeError:
        lblIcon_->setText(QStringLiteral("系统错误信息"));
        tint_ = QColor(240, 128, 128);
        icon = QStyle::SP_MessageBoxCritical;
        break;
    case NoticeWarning:
        lblIcon_->setText(QStringLiteral("系统警告信息"));
        tint_ = QColor(224, 240, 128);
        icon = QStyle::SP_MessageBoxWarning;
        break;
    default:
        lblIcon_->setText(QStringLiteral("系统提示信息"));
        tint_ = QColor(128, 224, 240);
        break;
    }
    lblPicture_->setPixmap(style()->standardIcon(icon).pixmap(32, 32));

    // The notice grows downwards by as much as a long text needs.
    lblMsg_->setText(text);
    const int needed = lblMsg_->heightForWidth(kMsgWidth);
    const int extra = std::max(0, needed - kMsgHeight);
    lblMsg_->resize(kMsgWidth, kMsgHeight + extra);
    resize(kWidth, kHeight + extra);

    move(outsidePlace());
    show();
    delay_.setInterval(kDelayMs);
    update();
}

QString NoticePopup::heading() const
{
    return lblIcon_->text();
}

QString NoticePopup::message() const
{
    return lblMsg_->text();
}

QRect NoticePopup::workArea() const
{
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

QPoint NoticePopup::restingPlace() const
{
    const QRect a = workArea();
    switch (edge_) {
    case Edge::Left:
        return {a.left(), a.top() + (a.height() - height()) / 2};
    case Edge::Right:
        return {a.left() + a.width() - width(), a.top() + (a.height() - height()) / 2};
    case Edge::Top:
        return {a.left() + a.width() - width(), a.top()};
    case Edge::Bottom:
        break;
    }
    return {a.left() + a.width() - width(), a.top() + a.height() - height()};
}

QPoint NoticePopup::outsidePlace() const
{
    const QRect a = workArea();
    const QPoint rest = restingPlace();
    switch (edge_) {
    case Edge::Left:
        return {a.left() - width() + 2, rest.y()};
    case Edge::Right:
        return {a.left() + a.width() - 2, rest.y()};
    case Edge::Top:
        return {rest.x(), a.top() - height() + 2};
    case Edge::Bottom:
        break;
    }
    return {rest.x(), a.top() + a.height() - 2};
}

bool NoticePopup::fullyOutside() const
{
    return !workArea().intersects(geometry());
}

void NoticePopup::slideInTick()
{
    if (!isVisible())
        return;
    ++counter_;
    const int step = stepFor(counter_);
    const QPoint rest = restingPlace();
    QPoint p = pos();
    bool arrived = false;
    auto approach = [&](int &coord, int target) {
        const int dir = target > coord ? 1 : -1;
        if (std::abs(target - coord) <= step) {
            coord = target;
            arrived = true;
        } else {
            coord += dir * step;
        }
    };
    if (edge_ == Edge::Left || edge_ == Edge::Right)
        approach(p.rx(), rest.x());
    else
        approach(p.ry(), rest.y());
    move(p);
    if (arrived) {
        slideIn_.stop();
        delay_.start();
    }
}

void NoticePopup::startSlideOut()
{
    slideIn_.stop();
    delay_.stop();
    slideOut_.start();
}

void NoticePopup::slideOutTick()
{
    counter_ = std::max(0, counter_ - 1);
    const int step = stepFor(counter_);
    QPoint p = pos();
    switch (edge_) {
    case Edge::Left: p.rx() -= step; break;
    case Edge::Right: p.rx() += step; break;
    case Edge::Top: p.ry() -= step; break;
    case Edge::Bottom: p.ry() += step; break;
    }
    move(p);
    if (fullyOutside()) {
        slideOut_.stop();
        close();
    }
}

void NoticePopup::mousePressEvent(QMouseEvent *e)
{
    e->accept();
    startSlideOut();
}

void NoticePopup::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, width(), 0);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, tint_.isValid() ? tint_ : QColor(128, 224, 240));
    p.fillRect(rect(), g);
    p.setPen(QColor(119, 119, 119));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
