/*
 * Walks a zip package entry by entry through minizip, either to list or load its parts or to build
 * a changed copy. Each public function opens the package itself, so no state is kept between
 * calls. In a copy, the entries keep the source's order: those named in the map are compressed
 * from their new bytes, the others pass through still compressed. Both paths write to one open
 * Zip, one entry at a time, and Finish has to come last because it completes the target and
 * reports whether that worked.
 */
#include "documents/merge/DocxPackage.h"

#include "platform/office/ZipPart.h"

#include <QFile>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace DocxPackage {
namespace {

using Unz = ZipPart::Package;

// Covers the early returns of CopyReplacing. The result of closing is dropped here, so the
// successful path must go through Finish instead.
struct ZipCloser {
    void operator()(void *zip) const { zipClose(zip, nullptr); }
};
using Zip = std::unique_ptr<void, ZipCloser>;

// Entry names carry the UTF-8 flag in practice; older writers used the
// local code page, which for Word packages only ever meant ASCII names.
constexpr uLong Utf8NameFlag = 0x800;
constexpr uLong EncryptedFlag = 0x1;

QString Unreadable()
{
    return u"文件不是有效的 WORD 文档(.docx)，或已损坏。"_s;
}

struct EntryInfo {
    unz_file_info64 info {};
    QByteArray name;
    QByteArray centralExtra;
    QByteArray comment;
};

// Asks twice: the first call yields only the lengths, the second fills the buffers sized from
// them. It describes the entry the package currently stands on, so move there first.
bool CurrentInfo(const Unz &zip, EntryInfo *entry)
{
    if (unzGetCurrentFileInfo64(zip.get(), &entry->info, nullptr, 0, nullptr, 0, nullptr, 0)
        != UNZ_OK)
        return false;
    entry->name.resize(qsizetype(entry->info.size_filename));
    entry->centralExtra.resize(qsizetype(entry->info.size_file_extra));
    entry->comment.resize(qsizetype(entry->info.size_file_comment));
    return unzGetCurrentFileInfo64(zip.get(), &entry->info, entry->name.data(),
               uLong(entry->name.size()), entry->centralExtra.data(),
               uLong(entry->centralExtra.size()), entry->comment.data(),
               uLong(entry->comment.size()))
        == UNZ_OK;
}

QString EntryName(const EntryInfo &entry)
{
    return (entry.info.flag & Utf8NameFlag) ? QString::fromUtf8(entry.name)
                                            : QString::fromLatin1(entry.name);
}

// minizip uses dosDate when it is not zero and otherwise works the date out from tmz_date, so both
// are carried over.
zip_fileinfo FileInfoOf(const unz_file_info64 &info)
{
    zip_fileinfo z {};
    z.tmz_date.tm_sec = info.tmu_date.tm_sec;
    z.tmz_date.tm_min = info.tmu_date.tm_min;
    z.tmz_date.tm_hour = info.tmu_date.tm_hour;
    z.tmz_date.tm_mday = info.tmu_date.tm_mday;
    z.tmz_date.tm_mon = info.tmu_date.tm_mon;
    z.tmz_date.tm_year = info.tmu_date.tm_year;
    z.dosDate = info.dosDate;
    z.internal_fa = info.internal_fa;
    z.external_fa = info.external_fa;
    return z;
}

QString WriteFailed(const QString &target)
{
    return u"无法写入文件：%1"_s.arg(target);
}

// The central directory is written on close: only then is the package whole.
QString Finish(Zip out, const QString &target)
{
    // release() keeps ZipCloser from closing the same handle a second time.
    return zipClose(out.release(), nullptr) == ZIP_OK ? QString() : WriteFailed(target);
}

bool WriteDeflated(const Zip &out, const QByteArray &name, const zip_fileinfo &info, uLong flags,
    const QByteArray &bytes)
{
    if (zipOpenNewFileInZip4(out.get(), name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
            Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
            nullptr, 0, 0, flags)
        != ZIP_OK)
        return false;
    // Empty bytes skip the write and give an entry of length zero. The entry is closed even after
    // a failed write, and that failure still counts.
    const bool written = bytes.isEmpty()
        || zipWriteInFileInZip(out.get(), bytes.constData(), unsigned(bytes.size())) == ZIP_OK;
    return zipCloseFileInZip(out.get()) == ZIP_OK && written;
}

// Copies the current entry of the source as it is stored, without inflating it.
bool CopyRaw(const Unz &in, const Zip &out, const EntryInfo &entry)
{
    int method = 0;
    int level = 0;
    // The last argument asks for raw reading: the compressed bytes come out as stored, with the
    // method and level the new entry has to declare.
    if (unzOpenCurrentFile2(in.get(), &method, &level, 1) != UNZ_OK)
        return false;
    const zip_fileinfo info = FileInfoOf(entry.info);
    const QByteArray comment = entry.comment + '\0';
    bool ok
        = zipOpenNewFileInZip4(out.get(), entry.name.constData(), &info, nullptr, 0,
              entry.centralExtra.isEmpty() ? nullptr : entry.centralExtra.constData(),
              uInt(entry.centralExtra.size()),
              entry.comment.isEmpty() ? nullptr : comment.constData(), method, level, 1, -MAX_WBITS,
              DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, entry.info.flag & Utf8NameFlag)
        == ZIP_OK;
    if (ok) {
        char chunk[64 * 1024];
        for (;;) {
            // A negative count is an error, zero the end. For example, 150000 compressed bytes
            // arrive as 65536, 65536 and 18928.
            const int n = unzReadCurrentFile(in.get(), chunk, sizeof chunk);
            if (n < 0)
                ok = false;
            if (n <= 0)
                break;
            if (zipWriteInFileInZip(out.get(), chunk, unsigned(n)) != ZIP_OK) {
                ok = false;
                break;
            }
        }
        // In raw mode minizip never sees the plain data, so its size and checksum must come from
        // the source entry.
        ok = zipCloseFileInZipRaw64(out.get(), entry.info.uncompressed_size, entry.info.crc)
                == ZIP_OK
            && ok;
    }
    unzCloseCurrentFile(in.get());
    return ok;
}

} // namespace

QString ListEntries(const QString &path, QStringList *names)
{
    const Unz zip = ZipPart::Open(path);
    if (!zip)
        return Unreadable();
    names->clear();
    for (int found = unzGoToFirstFile(zip.get()); found == UNZ_OK;
         found = unzGoToNextFile(zip.get())) {
        EntryInfo entry;
        if (!CurrentInfo(zip, &entry))
            return Unreadable();
        names->append(EntryName(entry));
    }
    return {};
}

QString ReadEntry(const QString &path, const QString &name, QByteArray *bytes)
{
    const Unz zip = ZipPart::Open(path);
    if (!zip)
        return Unreadable();
    switch (ZipPart::ReadPart(zip, name, MaxPartBytes, bytes)) {
    case ZipPart::Read::Ok:
        return {};
    case ZipPart::Read::TooLarge:
        return u"文档的内容太大，无法处理。"_s;
    case ZipPart::Read::Missing:
    case ZipPart::Read::Damaged:
        break;
    }
    return Unreadable();
}

QString CopyReplacing(
    const QString &source, const QString &target, const QHash<QString, QByteArray> &replaced)
{
    const Unz in = ZipPart::Open(source);
    if (!in)
        return Unreadable();
    // Done only after the source has opened, so an unreadable source leaves an existing target in
    // place.
    QFile::remove(target);
    Zip out(zipOpen64(QFile::encodeName(target).constData(), APPEND_STATUS_CREATE));
    if (!out)
        return WriteFailed(target);
    for (int found = unzGoToFirstFile(in.get()); found == UNZ_OK;
         found = unzGoToNextFile(in.get())) {
        EntryInfo entry;
        if (!CurrentInfo(in, &entry))
            return Unreadable();
        // CopyRaw passes on only the name flag, so an encrypted entry would lose the bit that
        // marks it as such.
        if (entry.info.flag & EncryptedFlag)
            return u"文档已加密，无法处理。"_s;
        // Names must match exactly, including letter case; a name the source lacks is ignored, not
        // added.
        const auto it = replaced.constFind(EntryName(entry));
        const bool ok = it == replaced.cend()
            ? CopyRaw(in, out, entry)
            : WriteDeflated(out, entry.name, FileInfoOf(entry.info), entry.info.flag & Utf8NameFlag,
                it.value());
        if (!ok)
            return Unreadable();
    }
    return Finish(std::move(out), target);
}

} // namespace DocxPackage
