#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

#include <minizip/unzip.h>
#include <minizip/zip.h>

// Reads and writes the entries of zip packages for the workbook tests.
namespace ZipPackage {

using Entries = QList<QPair<QString, QByteArray>>;

// The bytes of one entry; empty when the package or the entry is missing.
inline QByteArray Read(const QString &package, const QString &entry)
{
    unzFile zip = unzOpen64(QFile::encodeName(package).constData());
    if (!zip)
        return {};
    QByteArray bytes;
    if (unzLocateFile(zip, entry.toUtf8().constData(), 1) == UNZ_OK
        && unzOpenCurrentFile(zip) == UNZ_OK) {
        char chunk[8192];
        int n;
        while ((n = unzReadCurrentFile(zip, chunk, sizeof chunk)) > 0)
            bytes.append(chunk, n);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return bytes;
}

// Stored entries keep their bytes as they are in the package file.
inline bool Write(const QString &package, const Entries &entries, bool stored = false)
{
    zipFile zip = zipOpen64(QFile::encodeName(package).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const auto &[name, bytes] : entries) {
        ok = ok
            && zipOpenNewFileInZip64(zip, name.toUtf8().constData(), nullptr, nullptr, 0, nullptr,
                   0, nullptr, stored ? 0 : Z_DEFLATED, stored ? 0 : Z_DEFAULT_COMPRESSION, 0)
                == ZIP_OK
            && zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())) == ZIP_OK
            && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

} // namespace ZipPackage
