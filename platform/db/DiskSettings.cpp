#include "platform/db/DiskSettings.h"

#include "platform/db/BusyWait.h"
#include "platform/db/Database.h"

#include <QFile>
#include <QFileInfo>

#include <sys/vfs.h>

using namespace Qt::StringLiterals;

namespace DiskSettings {

namespace {

// Every connection keeps up to this much of the file in its own cache: with
// the 16 KiB pages of a new file 4,096 pages, with the 64 KiB of a file made
// by the version before 1,024, with the 4 KiB of an older one 16,384. The
// engine's default of 2,000 KiB holds 31 pages of 64 KiB, so that a
// statement that looks rows up at random read most of them from the disk.
constexpr int PageCacheKiB = 64 * 1024;
// A reader kept by a worker thread reads a local file straight from the
// system's cache through a mapping instead of copying it page by page into a
// cache of its own: its pages are shared with every other connection, and it
// holds no memory of its own for them. The engine caps the size itself.
constexpr qint64 MappedBytes = qint64(2) * 1024 * 1024 * 1024;
constexpr qint64 LogLimitBytes = qint64(16) * 1024 * 1024;

} // namespace

bool isNetworkFileSystem(qint64 statfsType)
{
    switch (quint32(statfsType)) {
    case 0x6969: // NFS
    case 0x517B: // SMB
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
        return true;
    default:
        return false;
    }
}

bool onNetworkShare(const QString &file)
{
    struct statfs fs {};
    const QFileInfo info(file);
    const QByteArray path
        = QFile::encodeName(info.exists() ? info.absoluteFilePath() : info.absolutePath());
    if (statfs(path.constData(), &fs) != 0)
        return false;
    return isNetworkFileSystem(qint64(fs.f_type));
}

void applyToConnection(const Database &db)
{
    // No mapping: the cache serves the program's own statements as fast, and
    // a mapping's first reads of a file out of the system's cache took several
    // times as long as plain reads (the first page of the day 54 ms against 7).
    db.query(u"PRAGMA cache_size = -"_s + QString::number(PageCacheKiB));
    // A log that grew during long work (a large document) is cut back to
    // this once its pages are in the file, rather than kept at its largest.
    db.query(u"PRAGMA journal_size_limit = "_s + QString::number(LogLimitBytes));
}

void applyToReader(const Database &db, const QString &file)
{
    // A mapping of a file on a network share turns a lost connection into a
    // crash; the engine's small cache serves there.
    if (!onNetworkShare(file))
        db.query(u"PRAGMA mmap_size = "_s + QString::number(MappedBytes));
}

void applyJournal(const Database &db, const QString &file)
{
    if (db.scalar(u"PRAGMA page_count"_s).toLongLong() == 0)
        return;
    // A file on a share that a workstation once opened with write-ahead
    // logging goes back to the rollback journal: the log's shared index lives
    // in the memory of one machine and would not keep several apart.
    const QString wanted = onNetworkShare(file) ? u"delete"_s : u"wal"_s;
    if (db.scalar(u"PRAGMA journal_mode"_s).toString().toLower() == wanted)
        return;
    // The switch needs the file to itself for a moment; while other
    // workstations read, this one works with the journal as it is and tries
    // again at its next start rather than wait.
    // The connection's own wait is put back afterwards, not the engine's: a
    // "PRAGMA busy_timeout" would replace it for good.
    BusyWait::install(db.handle(), 1000);
    try {
        db.query(u"PRAGMA journal_mode = "_s + wanted);
    } catch (const DbError &) {
    }
    BusyWait::install(db.handle(), Database::busyTimeout());
}

} // namespace DiskSettings
