#pragma once

#include <QString>

// Keeps the embedded database's write-ahead log short. Saves go into
// "<file>-wal" first and reach the file itself only at a checkpoint, which the
// engine makes on its own only once the log holds a thousand pages (64 MB of
// a new file): until then a copy of the file alone lacks the newest saves, and
// the space of deleted documents stays taken. A few seconds after the last
// save, when the program has had nothing more to write, the log is taken into
// the file and emptied.
namespace IdleCheckpoint {

// How long after the last write the log is checkpointed.
inline constexpr int IdleMs = 2000;

// Watches gConn's writes from now on; done by the opener of the program's
// connection. Does nothing for a file that keeps the rollback journal (a
// network share) or a server.
void Install();

struct Outcome {
    bool complete = false; // every page in the file, the log emptied
    bool busy = false; // another connection was writing or still reading
    QString error;
};

// One checkpoint of the file's log on a connection of its own, on the
// calling thread: what is committed is copied into the file without waiting
// for anybody; when that took all of it, the log is emptied, waiting at most
// a moment for readers still on an older page.
Outcome Run(const QString &databaseFile);

} // namespace IdleCheckpoint
