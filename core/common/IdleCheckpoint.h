#pragma once

#include <QString>

// Keeps the embedded database's write-ahead log short. Saves go into
// "<file>-wal" first and reach the file itself only at a checkpoint: until
// then a copy of the file alone lacks the newest saves, and the space of
// deleted documents stays taken. A few seconds after the last save, when the
// program has had nothing more to write, the log is taken into the file and
// emptied; a transaction under way or rolled back puts that off, never away.
// While saving goes on without a pause, a log grown past its bound is taken
// in and started again at once, after the write that found it so.
namespace IdleCheckpoint {

// How long after the last write the log is checkpointed.
inline constexpr int IdleMs = 2000;
// The log's size past which it is checkpointed without waiting for a pause.
inline constexpr qint64 LogBoundBytes = qint64(32) * 1024 * 1024;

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
// for anybody; when that took all of it, the log is emptied. That step holds
// the write lock, so it waits only a few milliseconds in all, for the lock and
// for readers still in the log, and is otherwise left busy for a later try:
// another workstation's save never waits long behind it.
// The log is emptied by cutting the file to nothing (at an idle moment), or
// by starting it again from its beginning (while saving goes on: the file
// keeps its length, cut back to the engine's limit at the next save, which
// spares the write lock the freeing of its space).
enum class Emptying { Truncate, Restart };
Outcome Run(const QString &databaseFile, Emptying emptying = Emptying::Truncate);

} // namespace IdleCheckpoint
