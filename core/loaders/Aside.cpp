#include "core/loaders/Aside.h"

#include "core/Globals.h"
#include "platform/db/Database.h"
#include "platform/files/FileIdentity.h"

#include <QCoreApplication>
#include <QList>
#include <QMutex>
#include <QThreadStorage>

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

struct KeptReader {
    std::unique_ptr<Database> db;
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

QMutex readerPoolsLock;
QList<ReaderPool *> readerPools;

void waitForReaderPools()
{
    QMutexLocker lock(&readerPoolsLock);
    for (ReaderPool *pool : std::as_const(readerPools))
        pool->waitForDone();
}

} // namespace

ReaderPool::ReaderPool(int maxThreads)
{
    setMaxThreadCount(maxThreads);
    setExpiryTimeout(-1);
    QMutexLocker lock(&readerPoolsLock);
    if (readerPools.isEmpty())
        qAddPostRoutine(waitForReaderPools);
    readerPools.append(this);
}

ReaderPool::~ReaderPool()
{
    {
        QMutexLocker lock(&readerPoolsLock);
        readerPools.removeOne(this);
    }
    waitForDone();
}

void EndReaders()
{
    // A pool's wait ends its threads once they are idle, and each thread
    // closes its kept reader as it ends.
    waitForReaderPools();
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
    kept = {std::move(db), settings, file};
    return kept.db.get();
}

void DropThreadReader()
{
    if (keptReaders.hasLocalData())
        *keptReaders.localData() = {};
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
            if (Database *db = ThreadReader(connection)) {
                outcome->opened = true;
                work(*db);
            }
        } catch (const DbError &e) {
            DropThreadReader();
            outcome->error = e;
        } catch (const std::exception &e) {
            DropThreadReader();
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
