#include "core/loaders/Aside.h"

#include "core/Globals.h"
#include "platform/db/Database.h"
#include "platform/files/FileIdentity.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>
#include <QThreadStorage>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

namespace Mod_DataManager {

namespace {

bool sameSettings(const Database::CopySettings &a, const Database::CopySettings &b)
{
    return a.driver == b.driver && a.databaseName == b.databaseName && a.user == b.user
        && a.password == b.password && a.host == b.host && a.options == b.options
        && a.port == b.port && a.engine == b.engine && a.mapFile == b.mapFile;
}

std::atomic<int> openReaders = 0;

// Closes a kept reader and counts it out.
struct CloseReader {
    void operator()(Database *db) const
    {
        delete db;
        --openReaders;
    }
};

struct KeptReader {
    std::unique_ptr<Database, CloseReader> db;
    Database::CopySettings settings;
    std::optional<FileIdentity> file;
};

// Closed when its thread ends, on that thread, as the connection requires,
// and before a wait for the thread returns: the pools wait for their threads
// before the application object and the database drivers go. (A thread_local
// object would be destroyed only after the wait had returned.)
QThreadStorage<KeptReader *> keptReaders;

KeptReader &keptReader()
{
    if (!keptReaders.hasLocalData())
        keptReaders.setLocalData(new KeptReader);
    return *keptReaders.localData();
}

// The worker threads of one kind of work. Its threads stay, and with them
// the connections they read through, until EndReaders().
class ReaderPool : public QThreadPool {
public:
    explicit ReaderPool(int maxThreads)
    {
        setMaxThreadCount(maxThreads);
        setExpiryTimeout(-1);
    }
    ~ReaderPool() override { waitForDone(); }
};

struct PoolKind {
    Reads reads;
    int maxThreads;
};

// The desktop's counts: about one statement per panel, so one thread per
// core; the parts of its count of due lines as many as the machine has cores,
// so that on a small machine the other panels do not wait long.
int desktopThreads()
{
    return std::max(2, QThread::idealThreadCount());
}

PoolKind kindOf(Readers which)
{
    switch (which) {
    case Readers::ListPages:
        // A page reads a few pages of the file, page by page: through a
        // mapping, each page missing from the system's cache would bring its
        // neighbours along, and a cold page took 90 ms instead of 30.
        return {Reads::Sweeps, 4};
    case Readers::ListCounts:
        return {Reads::Sweeps, 2};
    case Readers::ListSummary:
        // The summary's three statements, or its slices: one per core less
        // the two that the page and the count read on at the same moment.
        return {Reads::Sweeps, std::max(3, std::clamp(QThread::idealThreadCount() - 2, 2, 6))};
    case Readers::ListStreams:
        // A hundred thousand rows look their names up all over the file, far
        // more pages than a reader's own cache holds.
        return {Reads::Lookups, 2};
    case Readers::Reports:
        return {Reads::Lookups, 2};
    case Readers::SearchCounts:
        return {Reads::Sweeps, 1};
    case Readers::DesktopCounts:
        return {Reads::Lookups, desktopThreads()};
    case Readers::DesktopParts:
        return {Reads::Sweeps, desktopThreads()};
    case Readers::Checkpoints:
        return {Reads::Sweeps, 1};
    }
    return {Reads::Lookups, 1};
}

constexpr size_t PoolCount = size_t(Readers::Checkpoints) + 1;

QMutex poolsLock;
std::array<std::unique_ptr<ReaderPool>, PoolCount> pools;

void endPools()
{
    QMutexLocker lock(&poolsLock);
    for (const std::unique_ptr<ReaderPool> &pool : pools) {
        // The wait ends the pool's threads once they are idle, and each
        // thread closes its kept reader as it ends.
        if (pool)
            pool->waitForDone();
    }
}

void DropThreadReader()
{
    if (keptReaders.hasLocalData())
        *keptReaders.localData() = {};
}

} // namespace

QThreadPool &Pool(Readers which)
{
    QMutexLocker lock(&poolsLock);
    std::unique_ptr<ReaderPool> &pool = pools[size_t(which)];
    if (!pool) {
        // The application's end waits for the pools before the database
        // drivers go, so that every connection closes while they are there.
        static const bool waited = [] {
            qAddPostRoutine(endPools);
            return true;
        }();
        Q_UNUSED(waited);
        pool = std::make_unique<ReaderPool>(kindOf(which).maxThreads);
    }
    return *pool;
}

Reads ReadsOf(Readers which)
{
    return kindOf(which).reads;
}

int MaxThreadsOf(Readers which)
{
    return kindOf(which).maxThreads;
}

void EndReaders()
{
    endPools();
}

int OpenReaders()
{
    return openReaders.load();
}

Database::CopySettings ReaderSettings(Reads reads)
{
    Database::CopySettings settings = gConn.copySettings();
    settings.mapFile = reads == Reads::Lookups;
    return settings;
}

Database *ThreadReader(const Database::CopySettings &settings)
{
    KeptReader &kept = keptReader();
    std::optional<FileIdentity> file;
    if (settings.engine == SqlDialect::Engine::SQLite) {
        file = FileIdentity::of(settings.databaseName);
        if (!file) {
            kept = {};
            return nullptr;
        }
    }
    if (kept.db && kept.db->isOpen() && kept.file == file && sameSettings(kept.settings, settings))
        return kept.db.get();
    kept = {};
    auto db = std::make_unique<Database>();
    if (!db->openCopy(settings))
        return nullptr;
    ++openReaders;
    kept = {std::unique_ptr<Database, CloseReader>(db.release()), settings, file};
    return kept.db.get();
}

bool OnThreadReader(
    const Database::CopySettings &settings, const std::function<void(Database &)> &work)
{
    Database *db = ThreadReader(settings);
    if (!db)
        return false;
    try {
        work(*db);
    } catch (...) {
        DropThreadReader();
        throw;
    }
    db->endReads();
    return true;
}

bool RunAside(QThreadPool &pool, const std::function<void(Database &)> &work, Reads reads)
{
    struct Outcome {
        bool opened = false;
        std::optional<DbError> error;
    };
    auto outcome = std::make_shared<Outcome>();
    const Database::CopySettings connection = ReaderSettings(reads);
    InterfaceWait wait;
    pool.start([=, &work, wake = wait.waker()] {
        try {
            outcome->opened = OnThreadReader(connection, work);
        } catch (const DbError &e) {
            outcome->error = e;
        } catch (const std::exception &e) {
            outcome->error.emplace(QString::fromUtf8(e.what()));
        }
        wake();
    });
    wait.wait();
    if (outcome->error)
        throw *outcome->error;
    return outcome->opened;
}

void PostToInterface(std::function<void()> work)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

} // namespace Mod_DataManager
