#include "platform/office/ZipPart.h"

#include <algorithm>

#include <QFile>

#include <minizip/unzip.h>

namespace ZipPart {

void Closer::operator()(void *zip) const
{
    unzClose(zip);
}

Package Open(const QString &path)
{
    return Package(unzOpen64(QFile::encodeName(path).constData()));
}

Read ReadPart(const Package &zip, const QString &name, qint64 limit, QByteArray *bytes,
    const RatioLimit &ratio)
{
    if (name.isEmpty())
        return Read::Missing;
    const int found = unzLocateFile(zip.get(), name.toUtf8().constData(), 2);
    if (found == UNZ_END_OF_LIST_OF_FILE)
        return Read::Missing;
    unz_file_info64 info {};
    if (found != UNZ_OK
        || unzGetCurrentFileInfo64(zip.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
        || unzOpenCurrentFile(zip.get()) != UNZ_OK)
        return Read::Damaged;
    const qint64 packed = qint64(std::min<quint64>(info.compressed_size, 1ULL << 40));
    bytes->clear();
    char chunk[64 * 1024];
    for (;;) {
        const int n = unzReadCurrentFile(zip.get(), chunk, sizeof chunk);
        if (n < 0) {
            unzCloseCurrentFile(zip.get());
            return Read::Damaged;
        }
        if (n == 0)
            break;
        const qint64 size = bytes->size() + n;
        if (size > limit
            || (ratio.maxRatio > 0 && size > ratio.floorBytes && size > packed * ratio.maxRatio)) {
            unzCloseCurrentFile(zip.get());
            return Read::TooLarge;
        }
        bytes->append(chunk, n);
    }
    // A wrong checksum shows only when the whole entry has been read.
    return unzCloseCurrentFile(zip.get()) == UNZ_OK ? Read::Ok : Read::Damaged;
}

} // namespace ZipPart
