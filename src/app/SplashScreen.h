#pragma once

#include <QElapsedTimer>
#include <QWidget>

// The splash picture shown while the program starts; it stays at least
// two seconds.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget *parent = nullptr);
    QString versionText() const { return version_; }
    // Waits, processing events, until the minimum time has passed; then hides.
    void hideAfterMinimum(int minimumMs = 2000);

protected:
    void showEvent(QShowEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    QString version_ = QStringLiteral("程序版本：V1.0");
    QElapsedTimer shown_;
};
