#pragma once

#include <QString>
#include <QtGlobal>

class Database;

// The embedded engine's settings for the disk its file lies on. The
// program's own connection gets a page cache of a fixed size in bytes,
// whatever the page size; the readers beside the window keep the engine's
// small one, and those that look rows up map the file. On a local disk the
// file is logged ahead (readers and one writer never wait for each other);
// on a network share it keeps the rollback journal and plain reads, whose
// locks the file servers honour, and nothing maps it.
namespace DiskSettings {

// The file lies on a network file system (NFS, SMB/CIFS), told by the file
// system type that statfs() reports for it (or for its folder).
bool onNetworkShare(const QString &file);
bool isNetworkFileSystem(qint64 statfsType);

// The cache of the program's connection to the file.
void applyToConnection(const Database &db);

// A reader's mapping of the file, where the file lies on a local disk; its
// cache stays the engine's small one, since mapped pages are read in place.
// For statements that look rows up at random across the file (the reports,
// the desktop's counts), which the small cache would read from the disk again
// and again. Statements that sweep long runs of pages once (a list's count and
// sums over its whole filter) read faster without it: through a mapping, each
// reader of a pool pays a fault for every page at its first touch.
void applyToReader(const Database &db, const QString &file);

// The journal mode the file keeps for every connection, chosen for its
// disk; the program's start applies it once the file proved to be the
// system's database. An empty file is left alone: it takes its page size with its first
// table, which write-ahead logging would fix at the default, so a creation
// calls this again once the tables exist. While other connections have the
// file open the switch waits at most a second and is otherwise left to a
// later open. Throws DbError only for a failure of the connection itself.
void applyJournal(const Database &db, const QString &file);

} // namespace DiskSettings
