#include "platform/db/BusyWait.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <chrono>
#include <cstdint>
#include <thread>

#include <sqlite3.h>

namespace BusyWait {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto Interval = std::chrono::microseconds(100);

// The engine calls this with count 0 at the first refusal of a lock and
// counts up while the same attempt goes on; a connection is used by one
// thread at a time, so the start of the attempt is kept per thread.
int onBusy(void *timeoutMs, int count)
{
    thread_local Clock::time_point started;
    const Clock::time_point now = Clock::now();
    if (count == 0)
        started = now;
    // The timeout travels in the pointer itself: nothing to free when the connection goes.
    if (now - started >= std::chrono::milliseconds(reinterpret_cast<std::intptr_t>(timeoutMs)))
        return 0;
    std::this_thread::sleep_for(Interval);
    return 1;
}

} // namespace

bool install(const QSqlDatabase &db, int timeoutMs)
{
    if (!db.isOpen() || !db.driver())
        return false;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    if (!connection)
        return false;
    return sqlite3_busy_handler(
               connection, onBusy, reinterpret_cast<void *>(std::intptr_t(timeoutMs)))
        == SQLITE_OK;
}

} // namespace BusyWait
