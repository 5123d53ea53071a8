/*
 * Reads one page through SANE's C interface and turns it into a QImage. All instances share one
 * library setup, made by the first constructor; sources() gives the device names that acquire()
 * opens. A scan runs open, start, parameters, read to the end, convert, cancel and close.
 */
#include "SaneScanner.h"

#include <sane/sane.h>

#include <QByteArray>

#include <cstdlib>

namespace {
QString reason(SANE_Status status)
{
    return QString::fromLocal8Bit(sane_strstatus(status));
}
} // namespace

// The library is set up once per process: backends do not all come back
// after sane_exit() and a second sane_init().
SaneScanner::SaneScanner()
{
    // A local static runs its initializer once, so a failed setup is remembered as well and later
    // instances stay not ready. sane_exit is registered only after a successful sane_init.
    static const bool ready = [] {
        SANE_Int version = 0;
        if (sane_init(&version, nullptr) != SANE_STATUS_GOOD)
            return false;
        std::atexit(sane_exit);
        return true;
    }();
    ready_ = ready;
}

SaneScanner::~SaneScanner() = default;

std::vector<ScanSource> SaneScanner::sources()
{
    std::vector<ScanSource> out;
    const SANE_Device **devices = nullptr;
    // SANE_FALSE asks for network devices besides local ones. The array belongs to the library and
    // ends with a null pointer, so its strings are copied out.
    if (!ready_ || sane_get_devices(&devices, SANE_FALSE) != SANE_STATUS_GOOD || !devices)
        return out;
    for (int i = 0; devices[i]; ++i)
        out.push_back({QString::fromLocal8Bit(devices[i]->name),
                       QStringLiteral("%1 %2").arg(QString::fromLocal8Bit(devices[i]->vendor),
                                                   QString::fromLocal8Bit(devices[i]->model))});
    return out;
}

// Pass error in empty: any text in it at the end makes the result a null image.
QImage SaneScanner::acquire(const QString &source, QString &error)
{
    if (!ready_) {
        error = QStringLiteral("扫描程序库无法初始化");
        return {};
    }
    SANE_Handle h = nullptr;
    SANE_Status st = sane_open(source.toLocal8Bit().constData(), &h);
    if (st != SANE_STATUS_GOOD) {
        error = reason(st);
        return {};
    }
    QImage image;
    st = sane_start(h);
    SANE_Parameters p{};
    if (st == SANE_STATUS_GOOD)
        st = sane_get_parameters(h, &p);
    if (st == SANE_STATUS_GOOD) {
        QByteArray data;
        SANE_Byte buffer[32768];
        SANE_Int got = 0;
        // A complete page ends with SANE_STATUS_EOF, not GOOD; any other status that ends the loop
        // is a failure.
        while ((st = sane_read(h, buffer, sizeof buffer, &got)) == SANE_STATUS_GOOD)
            data.append(reinterpret_cast<const char *>(buffer), got);
        if (st == SANE_STATUS_EOF) {
            st = SANE_STATUS_GOOD;
            const int bpl = p.bytes_per_line;
            // Height comes from the bytes received, since SANE may not know it beforehand. At 2550
            // bytes a line, 25600 bytes make 10 lines and the incomplete rest is dropped.
            const int lines = bpl > 0 ? int(data.size() / bpl) : 0;
            const bool gray = p.format == SANE_FRAME_GRAY;
            const bool rgb = p.format == SANE_FRAME_RGB;
            if (lines <= 0 || !(gray || rgb) || !(p.depth == 8 || (gray && p.depth == 1))) {
                error = QStringLiteral("扫描仪送来的图像格式无法识别");
            } else {
                const QImage::Format format = p.depth == 1 ? QImage::Format_Mono
                                              : gray       ? QImage::Format_Grayscale8
                                                           : QImage::Format_RGB888;
                image = QImage(p.pixels_per_line, lines, format);
                // Copied line by line because QImage pads lines to four bytes: 1275 RGB pixels
                // take 3825 bytes from a tightly packed scanner but 3828 in the image.
                for (int y = 0; y < lines; ++y)
                    memcpy(image.scanLine(y), data.constData() + qsizetype(y) * bpl,
                           qMin<qsizetype>(bpl, image.bytesPerLine()));
                if (p.depth == 1) {
                    // SANE's line art has 1 for black; QImage's mono table says which.
                    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
                }
            }
        }
    }
    if (st != SANE_STATUS_GOOD && error.isEmpty())
        error = reason(st);
    // SANE wants the cancel after a finished scan too; every path past a successful open comes
    // through here.
    sane_cancel(h);
    sane_close(h);
    return error.isEmpty() ? image : QImage();
}
