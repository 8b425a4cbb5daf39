#include "core/loaders/Aside.h"
#include "core/Globals.h"
#include "core/common/IdleCheckpoint.h"
#include "platform/db/Database.h"
#include "tests/support/Workstation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace Mod_DataManager;

namespace {

struct Seen {
    bool opened = false;
    QString connection;
    int projects = -1;
    qint64 mapping = -1;
};

Seen readAside(QThreadPool &pool, Reads reads = Reads::Lookups)
{
    Seen seen;
    seen.opened = RunAside(
        pool,
        [&](Database &db) {
            seen.connection = db.handle().connectionName();
            seen.projects = db.scalar(u"SELECT COUNT(*) FROM T_Project"_s).toInt();
            seen.mapping = db.scalar(u"PRAGMA mmap_size"_s).toLongLong();
        },
        reads);
    return seen;
}

} // namespace

// A worker thread keeps its connection from one task to the next, so that
// what the connection has read serves again; it still sees every save made
// meanwhile, and a file made again under the same name, or gone, is never
// read through the connection to the old one.
TEST(AsideTest, AThreadKeepsItsReaderWhileTheFileStaysAndFollowsTheFileOtherwise)
{
    Workstation ws;
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    pool.setExpiryTimeout(-1);

    const Seen first = readAside(pool);
    ASSERT_TRUE(first.opened);
    EXPECT_EQ(first.projects, 0);
    EXPECT_GT(first.mapping, 0);

    gConn.insert(u"T_Project"_s, {u"XMMC"_s}, {u"一号工程"_s});
    const Seen second = readAside(pool);
    ASSERT_TRUE(second.opened);
    EXPECT_EQ(second.connection, first.connection);
    EXPECT_EQ(second.projects, 1);

    // The same name, another file: a copy with one more project.
    const QString file = ws.databaseFile();
    const QString copy = ws.file(u"copy.db"_s);
    gConn.query(u"VACUUM INTO ?"_s, {copy});
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"aside-copy"_s);
        db.setDatabaseName(copy);
        ASSERT_TRUE(db.open());
        QSqlQuery(u"INSERT INTO T_Project (XMMC) VALUES ('二号工程')"_s, db);
        db.close();
    }
    QSqlDatabase::removeDatabase(u"aside-copy"_s);
    gConn.close();
    for (const QString &suffix : {u""_s, u"-wal"_s, u"-shm"_s})
        QFile::remove(file + suffix);
    ASSERT_TRUE(QFile::rename(copy, file));
    ws.openConnection();
    const Seen third = readAside(pool);
    ASSERT_TRUE(third.opened);
    EXPECT_NE(third.connection, first.connection);
    EXPECT_EQ(third.projects, 2);

    QFile::remove(file);
    EXPECT_FALSE(readAside(pool).opened);
    pool.waitForDone();
}

// Statements that look rows up all over the file read it through a mapping;
// those that sweep long runs of pages (a list's count and sums) read it
// through the engine's cache, since a pool's every reader would fault each
// page in at its first touch. A thread asked for the other kind opens anew.
TEST(AsideTest, LookupsReadThroughAMappingAndSweepsDoNot)
{
    Workstation ws;
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    pool.setExpiryTimeout(-1);

    const Seen sweep = readAside(pool, Reads::Sweeps);
    ASSERT_TRUE(sweep.opened);
    EXPECT_EQ(sweep.mapping, 0);
    EXPECT_EQ(readAside(pool, Reads::Sweeps).connection, sweep.connection);

    const Seen lookup = readAside(pool, Reads::Lookups);
    ASSERT_TRUE(lookup.opened);
    EXPECT_GT(lookup.mapping, 0);
    EXPECT_NE(lookup.connection, sweep.connection);
    pool.waitForDone();
}

// A thread's kept connection is closed by the time a wait for the thread
// returns: the program's end waits for its worker threads and then unloads
// the database drivers, which a connection closed any later would still use.
TEST(AsideTest, AThreadsReaderIsClosedWhenTheWaitForItsThreadReturns)
{
    Workstation ws;
    const Database::CopySettings settings = gConn.copySettings();
    const qsizetype before = QSqlDatabase::connectionNames().size();

    // Something the thread holds of its own that takes a while to let go.
    struct SlowToEnd {
        ~SlowToEnd() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }
    };
    bool opened = false;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        opened = ThreadReader(settings) != nullptr;
        thread_local SlowToEnd slow;
        Q_UNUSED(slow);
    }));
    thread->start();
    ASSERT_TRUE(thread->wait());
    EXPECT_TRUE(opened);
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), before);
}

// A wake whose call to the window's thread has already run, in an earlier
// turn of the event loop, before the wait began: the wait ends at once.
TEST(AsideTest, AWakeBeforeTheWaitEndsIt)
{
    InterfaceWait wait;
    wait.waker()();
    QCoreApplication::processEvents(); // runs the wake's call
    // Should the early wake be lost, this one ends the wait much later.
    QTimer::singleShot(3000, [wake = wait.waker()] { wake(); });
    QElapsedTimer waited;
    waited.start();
    wait.wait();
    EXPECT_LT(waited.elapsed(), 1000);
}

// Between tasks a worker's kept reader holds no snapshot of the file, even
// after a task that left a statement stepping through its rows: such a
// snapshot keeps every later save in the log, which no checkpoint can then
// restart.
TEST(AsideTest, AReaderHoldsNoSnapshotBetweenTasks)
{
    Workstation ws;
    for (int i = 0; i < 3; ++i)
        gConn.insert(u"T_Project"_s, {u"XMMC"_s}, {QString(u"工程"_s + QString::number(i))});
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    pool.setExpiryTimeout(-1);
    std::unique_ptr<QSqlQuery> left;
    ASSERT_TRUE(RunAside(pool, [&](Database &db) {
        left = std::make_unique<QSqlQuery>(db.query(u"SELECT XMMC FROM T_Project"_s));
        ASSERT_TRUE(left->next());
    }));
    gConn.insert(u"T_Project"_s, {u"XMMC"_s}, {u"新工程"_s});
    const IdleCheckpoint::Outcome outcome = IdleCheckpoint::Run(ws.databaseFile());
    EXPECT_TRUE(outcome.complete) << outcome.error.toStdString();
    // The statement goes on the thread of its connection.
    ASSERT_TRUE(RunAside(pool, [&](Database &) { left.reset(); }));
    pool.waitForDone();
}
