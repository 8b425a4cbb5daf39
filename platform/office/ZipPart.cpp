#include "platform/office/ZipPart.h"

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

Read ReadPart(const Package &zip, const QString &name, qint64 limit, QByteArray *bytes)
{
    if (name.isEmpty())
        return Read::Missing;
    const int found = unzLocateFile(zip.get(), name.toUtf8().constData(), 2);
    if (found == UNZ_END_OF_LIST_OF_FILE)
        return Read::Missing;
    if (found != UNZ_OK || unzOpenCurrentFile(zip.get()) != UNZ_OK)
        return Read::Damaged;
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
        if (bytes->size() + n > limit) {
            unzCloseCurrentFile(zip.get());
            return Read::TooLarge;
        }
        bytes->append(chunk, n);
    }
    // A wrong checksum shows only when the whole entry has been read.
    return unzCloseCurrentFile(zip.get()) == UNZ_OK ? Read::Ok : Read::Damaged;
}

} // namespace ZipPart
