#pragma once

#include "platform/db/Database.h"

#include <QEventLoop>
#include <QPointer>
#include <QThreadPool>

#include <functional>

namespace Mod_DataManager {

// A pool of worker threads for statements beside the window. Its threads
// stay, and with them the connections they read through; the application's
// end waits for them, so that those connections close before the database
// drivers go.
class ReaderPool : public QThreadPool {
public:
    explicit ReaderPool(int maxThreads);
    ~ReaderPool() override;
};

// How the statements of a pool read the file: looking many rows up all over
// it (the reports, the desktop's counts, a list without pages), or reading
// page by page (a list's count and sums, which sweep long runs of pages, and
// a list's page, which reads a few). The first read through a mapping, the
// second through the engine's cache. A pool keeps to one.
enum class Reads { Lookups, Sweeps };

// Waits for the work of every reader pool and ends their threads, and with
// them the connections those kept: nothing of the file stays mapped or cached
// by them. The pools start threads again for their next work.
void EndReaders();

// The settings of a reader for such statements: gConn's, on gConn's thread.
Database::CopySettings ReaderSettings(Reads reads);

// Runs work on a connection of its own, a copy of gConn's, in a worker thread
// of pool while the event loop keeps turning, and returns when it is done.
// False when no such connection could be opened (work did not run); a
// DbError that work throws is thrown again here.
bool RunAside(
    QThreadPool &pool, const std::function<void(Database &)> &work, Reads reads = Reads::Lookups);

// The connection this worker thread reads through: a copy of gConn's,
// opened at the thread's first task and kept for its next ones while the
// settings and the file stay the same, so that what its cache holds and the
// schema it has read serve again. Null when none can be opened. A task that
// failed on it calls DropThreadReader(), so that the next one starts afresh.
Database *ThreadReader(const Database::CopySettings &settings);
void DropThreadReader();

// Hands work from a worker thread to the user-interface thread, where it runs
// at the event loop's next turn; dropped when the application has ended.
void PostToInterface(std::function<void()> work);

// The user-interface thread waiting for work beside the window: wait() turns
// the event loop until the waker is called. Any thread may call the waker,
// also before the wait has begun (the wait then ends at once) and after it
// has gone (nothing happens).
class InterfaceWait {
public:
    InterfaceWait()
        : m_waiting(&m_loop)
    {
    }
    InterfaceWait(const InterfaceWait &) = delete;
    InterfaceWait &operator=(const InterfaceWait &) = delete;

    std::function<void()> waker() const
    {
        return [waiting = m_waiting] {
            PostToInterface([waiting] {
                if (waiting)
                    waiting->quit();
            });
        };
    }
    void wait() { m_loop.exec(); }

private:
    QEventLoop m_loop;
    QPointer<QEventLoop> m_waiting;
};

} // namespace Mod_DataManager
