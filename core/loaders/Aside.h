#pragma once

#include <functional>

class Database;
class QThreadPool;

namespace Mod_DataManager {

// Runs work on a connection of its own, a copy of gConn's, in a worker thread
// of pool while the event loop keeps turning, and returns when it is done.
// False when no such connection could be opened (work did not run); a
// DbError that work throws is thrown again here.
bool RunAside(QThreadPool &pool, const std::function<void(Database &)> &work);

// Hands work from a worker thread to the user-interface thread, where it runs
// at the event loop's next turn; dropped when the application has ended.
void PostToInterface(std::function<void()> work);

} // namespace Mod_DataManager
