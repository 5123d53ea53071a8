#include "SplashScreen.h"

#include "AppInfo.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QThread>

SplashScreen::SplashScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SplashScreen"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(551, 371);
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void SplashScreen::showEvent(QShowEvent *e)
{
    shown_.start();
    const AppInfo::Version v = AppInfo::programVersion();
    if (v.valid)
        version_ = QStringLiteral("程序版本：V") + v.shown();
    QWidget::showEvent(e);
}

void SplashScreen::hideAfterMinimum(int minimumMs)
{
    while (shown_.isValid() && shown_.elapsed() < minimumMs) {
        QApplication::processEvents();
        QThread::msleep(1);
    }
    hide();
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(0x1d, 0x4f, 0x91));
    sky.setColorAt(1, QColor(0x4a, 0x8f, 0xc8));
    p.fillRect(rect(), sky);

    // Ledger lines across the lower part of the picture.
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    for (int y = 230; y < height() - 40; y += 18)
        p.drawLine(40, y, width() - 40, y);
    QPainterPath coin;
    coin.addEllipse(QPointF(478, 84), 44, 44);
    p.fillPath(coin, QColor(255, 214, 102, 220));
    QFont mark = font();
    mark.setPixelSize(46);
    mark.setBold(true);
    p.setFont(mark);
    p.setPen(QColor(0x8a, 0x5a, 0x00));
    p.drawText(QRectF(434, 40, 88, 88), Qt::AlignCenter, QStringLiteral("¥"));

    QFont title = font();
    title.setPixelSize(32);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(40, 120, 470, 50), Qt::AlignLeft | Qt::AlignVCenter, AppInfo::productName());
    QFont line = font();
    line.setPixelSize(16);
    p.setFont(line);
    p.setPen(QColor(230, 240, 250));
    p.drawText(QRect(42, 172, 470, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("现金 · 银行 · 对账 · 往来 · 票据"));
    p.drawText(QRect(40, height() - 42, width() - 80, 24), Qt::AlignRight | Qt::AlignVCenter, version_);
    p.drawText(QRect(40, height() - 42, width() - 80, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("正在启动，请稍候……"));
    p.setPen(QColor(119, 119, 119));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
