#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// Reading the parts of the zip packages of office files (.xlsx, .docx) with
// minizip, never more of a part than a limit, however large the entry claims
// or turns out to be.
namespace ZipPart {

struct Closer {
    void operator()(void *zip) const;
};
// An open package (minizip's unzFile); null when it could not be opened.
using Package = std::unique_ptr<void, Closer>;
Package Open(const QString &path);

enum class Read { Ok, Missing, TooLarge, Damaged };

// A part that unpacks to more than maxRatio times its packed size is refused
// once it passes floorBytes (a zip bomb); 0 switches the test off.
struct RatioLimit {
    qint64 maxRatio = 0;
    qint64 floorBytes = 0;
};

// Entry names are compared without case, as the formats' readers do.
Read ReadPart(const Package &zip, const QString &name, qint64 limit, QByteArray *bytes,
    const RatioLimit &ratio = {});

// One part read piece by piece, so that a reader can look at the start of a
// large part, and refuse or stop, without unpacking the whole of it. The
// same limits as ReadPart hold for what has been unpacked so far. Only one
// part of a package can be open at a time.
class PartStream {
public:
    PartStream(const Package &zip, const QString &name, qint64 limit, const RatioLimit &ratio = {});
    ~PartStream();
    PartStream(const PartStream &) = delete;
    PartStream &operator=(const PartStream &) = delete;

    // Ok while pieces come and after the last one; otherwise why they stopped.
    // A damaged checksum shows only once the whole part has been read.
    Read status() const { return m_status; }
    bool atEnd() const { return m_atEnd; }
    // The next piece, empty at the end or when the part cannot be read further.
    QByteArray next();

private:
    void finish(Read status);

    void *m_zip = nullptr;
    qint64 m_limit;
    RatioLimit m_ratio;
    qint64 m_packed = 0;
    qint64 m_unpacked = 0;
    Read m_status = Read::Ok;
    bool m_open = false;
    bool m_atEnd = false;
};

} // namespace ZipPart
