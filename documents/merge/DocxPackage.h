#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// Reading and rewriting the zip package of a Word document with minizip.
// Every function returns an empty text when it worked, else what went wrong
// in words for the operator.
namespace DocxPackage {

// Largest uncompressed part that is read into memory.
inline constexpr qint64 MaxPartBytes = 64LL * 1024 * 1024;

// The entry names, in the order the package holds them.
QString ListEntries(const QString &path, QStringList *names);
QString ReadEntry(const QString &path, const QString &name, QByteArray *bytes);

// Writes target as a copy of source in which the named entries hold the new
// bytes. Every other entry is copied as it is stored, compressed bytes and
// all, so the parts the merge does not touch stay exactly as they were.
QString CopyReplacing(
    const QString &source, const QString &target, const QHash<QString, QByteArray> &replaced);

} // namespace DocxPackage
