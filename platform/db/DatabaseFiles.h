#pragma once

#include <QString>

// The files of the embedded databases this process has open: each database
// file with its companions "-wal", "-shm" and "-journal".
//
// The engine's locks on them are POSIX record locks, which belong to the
// process and all go the moment any descriptor of the file is closed, even
// one opened for a glance at its first bytes. A process that loses them goes
// on writing while another workstation believes it is alone, and saves are
// lost. So nothing but the engine may open these files: every path the
// program opens for reading or writing on an operator's word is compared
// with them first.
namespace DatabaseFiles {

// Called by the connections as they open and close the file; counted, since
// one process holds several connections to one file.
void opened(const QString &databaseFile);
void closed(const QString &databaseFile);

// True when the path names one of these files, by its name or through a link
// (symbolic or hard), whether or not the companion exists at the moment.
bool inUse(const QString &path);

// The operator's message for a path that inUse() refuses, else empty.
QString refusal(const QString &path);

} // namespace DatabaseFiles
