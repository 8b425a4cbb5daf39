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

} // namespace ZipPart
