/*
 * Finds scanners through SANE and reads one page into an RGB image. Both entry points hold a
 * SaneSession for the length of the call, and ScanPage adds a SaneHandle for the open device, so
 * every return path closes what was opened. ScanPage starts a frame, reads its raw bytes to the
 * end, converts them with sampleAt and repeats until the device reports the last frame. Errors
 * come back as text in the result, with the image left null.
 */
#include "documents/SaneScanner.h"

#include <QByteArray>

#include <sane/sane.h>

using namespace Qt::StringLiterals;

namespace {

// SANE started for the lifetime of the object.
class SaneSession {
public:
    SaneSession() { m_ok = sane_init(nullptr, nullptr) == SANE_STATUS_GOOD; }
    // sane_exit may only follow a sane_init that succeeded.
    ~SaneSession()
    {
        if (m_ok)
            sane_exit();
    }
    // A copy would call sane_exit a second time.
    SaneSession(const SaneSession &) = delete;
    SaneSession &operator=(const SaneSession &) = delete;
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

class SaneHandle {
public:
    explicit SaneHandle(SANE_Handle h)
        : m_h(h)
    {
    }
    ~SaneHandle()
    {
        if (m_h) {
            // Cancelling first ends a scan that an early return left half read; after a finished
            // scan it is still the call that returns the device to idle.
            sane_cancel(m_h);
            sane_close(m_h);
        }
    }
    SaneHandle(const SaneHandle &) = delete;
    SaneHandle &operator=(const SaneHandle &) = delete;
    SANE_Handle get() const { return m_h; }

private:
    SANE_Handle m_h;
};

QString statusText(SANE_Status status)
{
    return QString::fromLocal8Bit(sane_strstatus(status));
}

// One sample of a line, scaled to 8 bits.
int sampleAt(const uchar *line, int index, int depth)
{
    switch (depth) {
    case 1: // 1 is black
        // Eight samples share a byte, the leftmost in the highest bit: sample 10 is in byte 1,
        // shifted right by 7 - 2 = 5.
        return (line[index / 8] >> (7 - index % 8)) & 1 ? 0 : 255;
    case 16: // host byte order; the high byte is enough for a JPEG
        // A sample of 51200 becomes 51200 >> 8 = 200.
        return reinterpret_cast<const quint16 *>(line)[index] >> 8;
    default:
        return line[index];
    }
}

} // namespace

namespace SaneScanner {

QList<Device> ListDevices()
{
    QList<Device> out;
    SaneSession session;
    if (!session.ok())
        return out;
    const SANE_Device **list = nullptr;
    // SANE_TRUE limits the search to devices attached to this machine and leaves out network
    // scanners.
    if (sane_get_devices(&list, SANE_TRUE) != SANE_STATUS_GOOD || !list)
        return out;
    // The array ends with a null pointer. It and its strings belong to SANE and do not outlive the
    // session, so the names are copied into QStrings.
    for (int i = 0; list[i]; ++i) {
        const SANE_Device *d = list[i];
        const QString title
            = QString(QString::fromLocal8Bit(d->vendor) + u' ' + QString::fromLocal8Bit(d->model))
                  .trimmed();
        out.append({QString::fromLocal8Bit(d->name), title});
    }
    return out;
}

ScanResult ScanPage(const QString &deviceName)
{
    ScanResult r;
    SaneSession session;
    if (!session.ok()) {
        r.error = u"扫描仪驱动无法启动。"_s;
        return r;
    }
    SANE_Handle raw = nullptr;
    SANE_Status status = sane_open(deviceName.toLocal8Bit().constData(), &raw);
    if (status != SANE_STATUS_GOOD) {
        r.error = u"扫描仪无法打开："_s + statusText(status);
        return r;
    }
    // Declared after the session and therefore destroyed before it: the device is closed while
    // SANE is still running.
    SaneHandle handle(raw);

    // A three-pass scanner sends red, green and blue as frames of their own;
    // the others send one grey or colour frame.
    QImage image;
    bool last = false;
    while (!last) {
        // Each frame needs its own sane_start, and its parameters are only certain once it has
        // started.
        status = sane_start(handle.get());
        if (status != SANE_STATUS_GOOD) {
            r.error = u"扫描失败："_s + statusText(status);
            return r;
        }
        SANE_Parameters p;
        status = sane_get_parameters(handle.get(), &p);
        if (status != SANE_STATUS_GOOD) {
            r.error = u"扫描失败："_s + statusText(status);
            return r;
        }
        last = p.last_frame;
        // The two size tests also protect the division by bytes_per_line and the image creation
        // below. One-bit RGB is refused because sampleAt reads one-bit data as black on white.
        const bool supported = (p.depth == 1 || p.depth == 8 || p.depth == 16)
            && p.pixels_per_line > 0 && p.bytes_per_line > 0
            && !(p.format == SANE_FRAME_RGB && p.depth == 1);
        if (!supported) {
            r.error = u"扫描仪送来的图像格式无法识别。"_s;
            return r;
        }
        QByteArray data;
        if (p.lines > 0)
            data.reserve(qsizetype(p.lines) * p.bytes_per_line);
        QByteArray buffer(64 * 1024, Qt::Uninitialized);
        for (;;) {
            SANE_Int got = 0;
            // A read may deliver fewer bytes than the buffer holds, so only the got bytes are
            // appended; the end of the frame comes as a status of its own.
            status = sane_read(handle.get(), reinterpret_cast<SANE_Byte *>(buffer.data()),
                SANE_Int(buffer.size()), &got);
            if (status == SANE_STATUS_EOF)
                break;
            if (status != SANE_STATUS_GOOD) {
                r.error = u"扫描失败："_s + statusText(status);
                return r;
            }
            data.append(buffer.constData(), got);
        }
        // A hand scanner does not know its lines in advance.
        const int lines = int(data.size() / p.bytes_per_line);
        if (lines <= 0) {
            r.error = u"扫描仪没有送来图像。"_s;
            return r;
        }
        // The first frame fixes the size of the image. Colour frames start from black because each
        // replaces a single channel and keeps the other two.
        if (image.isNull()) {
            image = QImage(p.pixels_per_line, lines, QImage::Format_RGB32);
            image.fill(
                p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB ? Qt::white : Qt::black);
        }
        // Later frames may differ in size from the first; the smaller measure keeps both reading
        // and writing within bounds.
        const int rows = std::min(lines, image.height());
        const int cols = std::min<int>(p.pixels_per_line, image.width());
        for (int y = 0; y < rows; ++y) {
            // Lines are bytes_per_line apart, which can be more than the pixels need when the
            // device pads them.
            const auto *line = reinterpret_cast<const uchar *>(data.constData())
                + qsizetype(y) * p.bytes_per_line;
            auto *px = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < cols; ++x) {
                switch (p.format) {
                case SANE_FRAME_GRAY: {
                    const int v = sampleAt(line, x, p.depth);
                    px[x] = qRgb(v, v, v);
                    break;
                }
                case SANE_FRAME_RGB:
                    px[x] = qRgb(sampleAt(line, 3 * x, p.depth), sampleAt(line, 3 * x + 1, p.depth),
                        sampleAt(line, 3 * x + 2, p.depth));
                    break;
                case SANE_FRAME_RED:
                    // Samples 200, 100 and 50 from the red, green and blue frames turn a pixel
                    // from (0,0,0) to (200,0,0), (200,100,0) and (200,100,50).
                    px[x] = qRgb(sampleAt(line, x, p.depth), qGreen(px[x]), qBlue(px[x]));
                    break;
                case SANE_FRAME_GREEN:
                    px[x] = qRgb(qRed(px[x]), sampleAt(line, x, p.depth), qBlue(px[x]));
                    break;
                case SANE_FRAME_BLUE:
                    px[x] = qRgb(qRed(px[x]), qGreen(px[x]), sampleAt(line, x, p.depth));
                    break;
                }
            }
        }
    }
    r.image = image;
    return r;
}

} // namespace SaneScanner
