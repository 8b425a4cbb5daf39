#pragma once

#include "platform/db/Database.h"

#include <QEventLoop>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

namespace Mod_DataManager {

// How the statements of a pool read the file: looking many rows up all over
// it (the reports, the desktop's counts, a list without pages), or reading
// page by page (a list's count and sums, which sweep long runs of pages, and
// a list's page, which reads a few). The first read through a mapping, the
// second through the engine's cache.
enum class Reads { Lookups, Sweeps };

// The worker threads that run statements beside the window, a pool for each
// kind of work, so that one kind never waits behind another. Each pool's
// threads keep their connections from one task to the next (see
// ThreadReader), all of one kind of reader. The pools are made here at their
// first use and ended here only (EndReaders); nothing of the program reads
// beside the window on any other pool, Qt's global one included, whose
// threads Qt's own image work waits for.
enum class Readers {
    ListPages, // a list window's page
    ListCounts, // a list's count of its whole filter
    ListSummary, // the contract list's summary sums
    ListStreams, // the rows of a list without pages past the first ones
    Reports, // the statistics reports' statements
    SearchCounts, // the search index's matches of a quick search
    DesktopCounts, // the desktop's counts and figures
    DesktopParts, // the parts of the desktop's count of due lines
    Checkpoints, // the log's checkpoint, on a writing connection of its own
};

// The pool of that kind of work, and how its readers read.
QThreadPool &Pool(Readers which);
Reads ReadsOf(Readers which);
int MaxThreadsOf(Readers which);

// Waits for the work of every pool and ends their threads, and with them the
// connections they kept: nothing of the file stays open, mapped or cached by
// them. The pools start threads again for their next work. Done at the
// program's end before its own connection closes, so that the last close
// takes the log into the file.
void EndReaders();

// The reader connections kept by worker threads that are open now.
int OpenReaders();

// The settings of a reader for such statements: gConn's, on gConn's thread.
Database::CopySettings ReaderSettings(Reads reads);
inline Database::CopySettings ReaderSettings(Readers which)
{
    return ReaderSettings(ReadsOf(which));
}

// Runs work on a connection of its own, a copy of gConn's, in a worker thread
// of pool while the event loop keeps turning, and returns when it is done.
// False when no such connection could be opened (work did not run); a
// DbError that work throws is thrown again here.
bool RunAside(
    QThreadPool &pool, const std::function<void(Database &)> &work, Reads reads = Reads::Lookups);
inline bool RunAside(Readers which, const std::function<void(Database &)> &work)
{
    return RunAside(Pool(which), work, ReadsOf(which));
}

// The connection this worker thread reads through: a copy of gConn's,
// opened at the thread's first task and kept for its next ones while the
// settings and the file stay the same, so that what its cache holds and the
// schema it has read serve again. Null when none can be opened. Tasks read
// through it by OnThreadReader, which drops it after a failure, so that the
// next task starts afresh.
Database *ThreadReader(const Database::CopySettings &settings);

// Runs work as one task on the reader this worker thread keeps (see
// ThreadReader); false when none can be opened (work did not run). When the
// task ends, a statement it left stepping is reset, so that between tasks the
// reader holds no snapshot of the file, which would keep a checkpoint from
// restarting the log; a reader whose task threw is dropped, and the
// exception goes on to the caller.
bool OnThreadReader(
    const Database::CopySettings &settings, const std::function<void(Database &)> &work);

// Hands work from a worker thread to the user-interface thread, where it runs
// at the event loop's next turn; dropped when the application has ended.
void PostToInterface(std::function<void()> work);

// The user-interface thread waiting for work beside the window: wait() turns
// the event loop until the waker is called. Any thread may call the waker,
// also before the wait has begun, whatever the event loop has run meanwhile
// (the wait then ends at once), and after it has gone (nothing happens).
class InterfaceWait {
public:
    InterfaceWait()
        : m_state(std::make_shared<State>())
    {
        m_state->loop = &m_loop;
    }
    ~InterfaceWait() { m_state->loop = nullptr; }
    InterfaceWait(const InterfaceWait &) = delete;
    InterfaceWait &operator=(const InterfaceWait &) = delete;

    std::function<void()> waker() const
    {
        return [state = m_state] {
            state->woken.store(true, std::memory_order_release);
            // The loop is only touched on the interface thread, where it lives.
            PostToInterface([state] {
                if (state->loop)
                    state->loop->quit();
            });
        };
    }
    // A quit that reached the loop before exec() would be forgotten by it, so
    // the wake is kept apart and looked at first.
    void wait()
    {
        while (!m_state->woken.load(std::memory_order_acquire)) {
            // -1: the thread's event loops are being ended (the program's
            // end); the work still has to be waited for.
            if (m_loop.exec() < 0)
                m_loop.processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

private:
    struct State {
        std::atomic<bool> woken = false;
        QEventLoop *loop = nullptr;
    };
    QEventLoop m_loop;
    std::shared_ptr<State> m_state;
};

} // namespace Mod_DataManager
