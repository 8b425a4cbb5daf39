#pragma once

class QSqlDatabase;

namespace BusyWait {

// How an embedded connection waits for a lock another connection holds: it
// tries again every tenth of a millisecond, for up to timeoutMs in all. The
// engine's own wait sleeps longer and longer, up to 100 ms between tries, so
// that a workstation waiting for the write lock while another saves again
// and again only rarely tried in the moment between two of its saves, and
// waited up to 8 s; short tries find that moment within a few saves.
// False when db is not an open embedded connection.
bool install(const QSqlDatabase &db, int timeoutMs);

} // namespace BusyWait
