#pragma once

#include <QImage>
#include <QString>
#include <vector>

// A scanner the scanning library can reach.
struct ScanSource {
    QString name;  // what acquire() takes
    QString label; // vendor and model, for the operator
};

// One page from a scanner through SANE.
class SaneScanner {
public:
    SaneScanner();
    ~SaneScanner();
    SaneScanner(const SaneScanner &) = delete;
    SaneScanner &operator=(const SaneScanner &) = delete;

    bool isReady() const { return ready_; }
    std::vector<ScanSource> sources();
    // One page with the scanner's own settings; a null image and the reason
    // when it fails.
    QImage acquire(const QString &source, QString &error);

private:
    bool ready_ = false;
};
