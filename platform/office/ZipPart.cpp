/*
 * Unpacks single entries of a zip package through minizip in pieces, so that limits are tested
 * while the data arrive. A PartStream opens its entry in the constructor; callers loop on next()
 * until atEnd(), then read status() to learn why it stopped. The stream borrows the package's
 * handle, so the Package must outlive it.
 */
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

PartStream::PartStream(
    const Package &zip, const QString &name, qint64 limit, const RatioLimit &ratio)
    : m_zip(zip.get())
    , m_limit(limit)
    , m_ratio(ratio)
{
    // Ended until the entry is open, so the early returns leave a stream without pieces.
    m_atEnd = true;
    if (name.isEmpty() || !m_zip) {
        m_status = Read::Missing;
        return;
    }
    const int found = unzLocateFile(m_zip, name.toUtf8().constData(), 2);
    if (found == UNZ_END_OF_LIST_OF_FILE) {
        m_status = Read::Missing;
        return;
    }
    unz_file_info64 info {};
    if (found != UNZ_OK
        || unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
        || unzOpenCurrentFile(m_zip) != UNZ_OK) {
        m_status = Read::Damaged;
        return;
    }
    m_open = true;
    m_atEnd = false;
    // The cap keeps the product with maxRatio in next() within 64 bits: 2^40 times 200 is below
    // 2^48.
    m_packed = qint64(std::min<quint64>(info.compressed_size, 1ULL << 40));
}

PartStream::~PartStream()
{
    if (m_open)
        unzCloseCurrentFile(m_zip);
}

void PartStream::finish(Read status)
{
    m_atEnd = true;
    m_status = status;
    if (m_open) {
        // Cleared so that the destructor does not close the entry again.
        m_open = false;
        // A wrong checksum shows only when the whole entry has been read.
        if (unzCloseCurrentFile(m_zip) != UNZ_OK && m_status == Read::Ok)
            m_status = Read::Damaged;
    }
}

QByteArray PartStream::next()
{
    if (m_atEnd)
        return {};
    QByteArray piece(256 * 1024, Qt::Uninitialized);
    const int n = unzReadCurrentFile(m_zip, piece.data(), int(piece.size()));
    if (n < 0) {
        finish(Read::Damaged);
        return {};
    }
    if (n == 0) {
        finish(Read::Ok);
        return {};
    }
    m_unpacked += n;
    // With 10,000 packed bytes, a ratio of 200 and a 1 MiB floor, refusal starts past 2,000,000
    // bytes.
    if (m_unpacked > m_limit
        || (m_ratio.maxRatio > 0 && m_unpacked > m_ratio.floorBytes
            && m_unpacked > m_packed * m_ratio.maxRatio)) {
        finish(Read::TooLarge);
        return {};
    }
    piece.truncate(n);
    return piece;
}

Read ReadPart(const Package &zip, const QString &name, qint64 limit, QByteArray *bytes,
    const RatioLimit &ratio)
{
    bytes->clear();
    PartStream stream(zip, name, limit, ratio);
    while (!stream.atEnd())
        bytes->append(stream.next());
    // Pieces appended before a failure are dropped, so the caller gets no partial part.
    if (stream.status() != Read::Ok)
        bytes->clear();
    return stream.status();
}

} // namespace ZipPart
