/*
 * Runs the program's start, Mod_Main::Main, against scratch workstations and checks how it ends:
 * at the login, or with one message and ProgramEnded. The scripted desktop records messages,
 * started programs and exit codes, and the seam counts logins opened, so no window is needed. The
 * same global gConn serves the tests and the start, which is why it is closed before another
 * connection, a copy or a worker process takes the file. Further tests cover the seeding of the
 * numbering rows, the handing out of IDs, waiting for another writer and what a program end leaves
 * on disk.
 */
#include "core/AppFolder.h"
#include "core/Globals.h"
#include "core/Mod_Main.h"
#include "core/common/Connection.h"
#include "core/common/Settings.h"
#include "tests/support/RecordingSeam.h"
#include "tests/support/ScratchMount.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/Workstation.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <sqlite3.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A snapshot to compare before and after a start: each path with the first 32 bytes of its content
// as 64 hex digits. Hidden entries count too, and a folder adds just its path. Sorting is needed
// because the iterator promises no order.
QStringList folderContents(const QString &path)
{
    QStringList out;
    QDirIterator it(
        path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        QFile f(it.filePath());
        f.open(QIODevice::ReadOnly);
        out << it.filePath() + u':' + QString::fromLatin1(f.readAll().toHex().left(64));
    }
    out.sort();
    return out;
}

// A way to spoil a workstation that starts with nothing; prepare runs before the snapshot, so what
// it writes is part of the expected state.
struct FailureCase {
    const char *what;
    std::function<void(Workstation &)> prepare;
};

TEST(StartupTest, DatabaseThatCannotBeOpenedStartsTheSetupToolAndEnds)
{
    const FailureCase cases[] = {
        {"no sys.ini", [](Workstation &) {}},
        {"missing database file", [](Workstation &ws) { ws.writeSqliteIni(); }},
        {"file that is not a database",
            [](Workstation &ws) {
                ws.writeSqliteIni();
                QFile f(ws.databaseFile());
                f.open(QIODevice::WriteOnly);
                // SQLite opens such a file without complaint and notices the wrong header at the
                // first read, so the start has to read before it can call the database open.
                f.write(QByteArray(8192, 'Z'));
            }},
        // What a set-up cut short leaves: the settings and an empty file, or a
        // database with only some of the system's tables.
        {"empty database file",
            [](Workstation &ws) {
                ws.writeSqliteIni();
                // Opening for writing is enough to create a file of 0 bytes. SQLite takes that for
                // a valid, empty database, so the missing tables are what must give it away.
                QFile f(ws.databaseFile());
                f.open(QIODevice::WriteOnly);
            }},
        {"database without the system's tables",
            [](Workstation &ws) {
                ws.writeSqliteIni();
                QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"half-made"_s);
                db.setDatabaseName(ws.databaseFile());
                db.open();
                QSqlQuery(u"CREATE TABLE T_User (ID INTEGER PRIMARY KEY, Zh TEXT)"_s, db);
                QSqlQuery(u"CREATE TABLE T_DataDictionary (ID INTEGER PRIMARY KEY, MC TEXT)"_s, db);
                db.close();
                // The handle has to let go of the connection before removeDatabase, which
                // otherwise warns that the connection is still in use.
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(u"half-made"_s);
            }},
        {"unreachable server",
            [](Workstation &ws) {
                // The server named is this machine itself, so the failure does not depend on a
                // network.
                Pub_Common::WriteIni(u"database"_s, u"server"_s, u"127.0.0.1,1"_s, ws.sysIni());
                Pub_Common::WriteIni(u"database"_s, u"login"_s, u"sa"_s, ws.sysIni());
                Pub_Common::WriteProtectedIni(u"database"_s, u"pwd"_s, u"pw"_s, ws.sysIni());
                Pub_Common::WriteIni(u"database"_s, u"DatabaseName"_s, u"htgl"_s, ws.sysIni());
            }},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.what);
        Workstation ws(Workstation::With::Nothing);
        c.prepare(ws);
        // Taken after prepare and before the start. Equal contents at the end show that a failed
        // start made no database file, log or folder; SQLite would by default create a missing
        // file on opening it.
        const QStringList before = folderContents(ws.path());
        ScriptedDesktopGuard desktop;
        SeamGuard seam;

        EXPECT_THROW(Mod_Main::Main(), ProgramEnded);

        ASSERT_EQ(desktop->messages.size(), 1);
        EXPECT_EQ(desktop->messages[0].prompt, u"数据库打开出错，请配置好连接参数!"_s);
        EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
        EXPECT_EQ(desktop->messages[0].buttons(), vbOKOnly);
        EXPECT_EQ(desktop->messages[0].title, u"Zentaro合同管理系统(商业版)"_s);
        ASSERT_EQ(desktop->started.size(), 1);
        // From the program's own folder, not the workstation folder.
        EXPECT_EQ(desktop->started[0].program,
            QCoreApplication::applicationDirPath() + u"/Corvenix_DataSet"_s);
        EXPECT_TRUE(QDir::isAbsolutePath(desktop->started[0].program));
        EXPECT_TRUE(desktop->started[0].arguments.isEmpty());
        // Code 0 goes with the setup tool being started; a busy or read-only database ends with 1
        // and starts nothing.
        EXPECT_EQ(desktop->endedWith, QList<int> {0});
        EXPECT_EQ(seam->loginsOpened, 0);
        EXPECT_EQ(folderContents(ws.path()), before);
    }
}

// New rows are recognised by an ID above the largest one before the start. With a largest ID of
// 500, the parent would be 501 and its three rules 502 to 504, each with UpID 501.
TEST(StartupTest, SeedsExactlyTheFourNumberingRowsOnce)
{
    Workstation ws;
    ScriptedDesktopGuard desktop;
    SeamGuard seam;
    const qint32 before = gConn.scalar(u"SELECT MAX(ID) FROM T_DataDictionary"_s).toInt();

    Mod_Main::Main();
    EXPECT_EQ(seam->loginsOpened, 1);
    EXPECT_TRUE(desktop->messages.isEmpty());
    EXPECT_EQ(gSysTitle, u"Zentaro合同管理系统(商业版)"_s);
    EXPECT_TRUE(QDir(ws.file(u"temp/list"_s)).exists());

    QSqlQuery q = gConn.query(u"SELECT ID, MC, MemoValue, UpID, Isowner, addtime FROM "
                              "T_DataDictionary WHERE ID>? ORDER BY ID"_s,
        {before});
    struct Row {
        qint32 id;
        QString mc, memo;
        qint32 up, owner;
        QString addtime;
    };
    QList<Row> rows;
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
            q.value(3).toInt(), q.value(4).toInt(), q.value(5).toString()});
    ASSERT_EQ(rows.size(), 4);
    const qint32 parent = before + 1;
    EXPECT_EQ(rows[0].id, parent);
    EXPECT_EQ(rows[0].mc, u"编号设置"_s);
    EXPECT_EQ(rows[0].memo,
        u"四位年份{YYYY} 两位年份{YY} 月{M} 日{D} 随机数{R,位数,增量,R} 合同分类编码{htcode} "
        "部门分类编码{bmcode} 项目分类编码{xmcode} 项目信息编码{xmxxcode} "
        "注：随机数在默认值中仅能使用一次"_s);
    EXPECT_EQ(rows[0].up, 0);
    const QString expected[][2] = {{u"合同编号"_s, u"0:HT{YYYY}{M}{D}{R,4,1,R}"_s},
        {u"项目编号"_s, u"0:XM{YYYY}{M}{D}{R,4,1,R}"_s},
        {u"货品编号"_s, u"0:HP{YYYY}{M}{D}{R,4,1,R}"_s}};
    // Row 0 is the parent, so rule i stands in rows[i + 1] and has the ID parent + i + 1. The
    // order of the rules matters as much as their text.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i + 1].id, parent + i + 1);
        EXPECT_EQ(rows[i + 1].mc, expected[i][0]);
        EXPECT_EQ(rows[i + 1].memo, expected[i][1]);
        EXPECT_EQ(rows[i + 1].up, parent);
    }
    for (const Row &r : rows) {
        EXPECT_EQ(r.owner, 1);
        EXPECT_EQ(r.addtime, u"2024-03-05 09:30:15"_s); // the scripted clock, to the second
    }

    // The next start adds nothing.
    Mod_Main::Main();
    EXPECT_EQ(
        gConn.scalar(u"SELECT count(*) FROM T_DataDictionary WHERE ID>?"_s, {before}).toInt(), 4);
}

// The parent row is looked for by its name alone, not by its place in the tree. Once it is there,
// nothing is added, not even rules missing below it, so an operator who moved the branch or
// removed rules keeps it that way.
TEST(StartupTest, NoSeedingWhenTheParentRowExistsAnywhere)
{
    Workstation ws;
    ScriptedDesktopGuard desktop;
    // Deep in another branch, and without any of its three rule rows.
    gConn.insert(u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {500, 102, u"编号设置"_s});
    const int before = gConn.scalar(u"SELECT count(*) FROM T_DataDictionary"_s).toInt();
    Mod_Main::SeedNumberingRows();
    EXPECT_EQ(gConn.scalar(u"SELECT count(*) FROM T_DataDictionary"_s).toInt(), before);
}

// The parent and the first rule are already in when the trigger refuses the next rule.
// RAISE(ABORT) undoes just the failing statement and leaves the transaction open, so the count
// returns to its old value only if the seeding rolls back itself. The count is read on the same
// connection, which would see uncommitted rows.
TEST(StartupTest, SeedingIsWholeOrNothing)
{
    Workstation ws;
    ScriptedDesktopGuard desktop;
    // The third row fails to go in, as it would on a full disk.
    gConn.query(u"CREATE TRIGGER boom BEFORE INSERT ON T_DataDictionary WHEN NEW.MC='项目编号' "
                "BEGIN SELECT RAISE(ABORT, 'disk full'); END"_s);
    const int before = gConn.scalar(u"SELECT count(*) FROM T_DataDictionary"_s).toInt();
    EXPECT_THROW(Mod_Main::SeedNumberingRows(), DbError);
    EXPECT_EQ(gConn.scalar(u"SELECT count(*) FROM T_DataDictionary"_s).toInt(), before);
    EXPECT_FALSE(gConn.inTransaction());
}

// Another workstation at work: writing, it holds the database's write lock
// (a reserved lock; others may still read) or, while it commits, an exclusive
// one; in a long read, a shared lock that keeps any commit waiting.
class OtherWriter {
public:
    // The default statement changes no value but is still a write to SQLite. A plain BEGIN takes
    // no lock yet; there the statement that follows takes it.
    OtherWriter(const QString &file, const QString &begin,
        const QString &statement = u"UPDATE T_User SET Bz=Bz"_s)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, Name);
        db.setDatabaseName(file);
        db.open();
        m_query.emplace(db);
        // The statement runs only if the transaction began, and both must succeed before holds()
        // says true. Tests assert that first, since without the lock they would prove nothing.
        m_ok = m_query->exec(begin) && m_query->exec(statement);
    }
    ~OtherWriter()
    {
        // The order counts: the rollback frees the lock, the query then lets go of the connection,
        // and only after that can it be closed and removed. Passing false keeps database() from
        // opening it again.
        m_query->exec(u"ROLLBACK"_s);
        m_query.reset();
        QSqlDatabase::database(Name, false).close();
        QSqlDatabase::removeDatabase(Name);
    }
    bool holds() const { return m_ok; }

private:
    // One fixed connection name, so two of these must not exist at the same time.
    static inline const QString Name = u"other-workstation"_s;
    std::optional<QSqlQuery> m_query;
    bool m_ok = false;
};

TEST(StartupTest, BusyDatabaseSaysSoAndNeverBlamesTheSettings)
{
    // Each case sits out the whole busy wait before the start gives up, so the wait is cut short.
    ShortBusyWait shortWait;
    const struct {
        const char *what;
        const char16_t *begin;
        const char16_t *statement;
        bool seeded;
    } cases[] = {
        {"locked while the other commits", u"BEGIN EXCLUSIVE", u"UPDATE T_User SET Bz=Bz", true},
        {"numbering rows missing while the other writes", u"BEGIN IMMEDIATE",
            u"UPDATE T_User SET Bz=Bz", false},
        // The rows go in, but their commit waits for the reader in vain.
        {"numbering rows missing while the other reads long", u"BEGIN",
            u"SELECT count(*) FROM T_User", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Workstation ws;
        ScriptedDesktopGuard desktop;
        // With the rows in place the start has nothing to seed, so this case meets the lock while
        // opening or reading. The other two lack the rows and get stuck on the write.
        if (c.seeded)
            Mod_Main::SeedNumberingRows();
        // A file whose every commit needs the readers gone, as on a shared
        // folder of the network.
        gConn.query(u"PRAGMA journal_mode=DELETE"_s);
        // The start must open the file anew while the other holds it; a connection left open would
        // also stand in the other's way.
        gConn.close();
        SeamGuard seam;
        {
            OtherWriter other(
                ws.databaseFile(), QString::fromUtf16(c.begin), QString::fromUtf16(c.statement));
            ASSERT_TRUE(other.holds());
            EXPECT_THROW(Mod_Main::Main(), ProgramEnded);
        }
        ASSERT_EQ(desktop->messages.size(), 1);
        EXPECT_EQ(desktop->messages[0].prompt, u"数据库正忙，请稍后再试。"_s);
        EXPECT_TRUE(desktop->started.isEmpty());
        // A lock passes by itself, so the setup tool stays closed and the code is 1, unlike the 0
        // of a database that cannot be opened.
        EXPECT_EQ(desktop->endedWith, QList<int> {1});
        EXPECT_EQ(seam->loginsOpened, 0);
    }
}

// The settings are right and the file opens, but nothing could be saved: the
// operator is told so, with the file, and the settings are left alone.
TEST(StartupTest, ADatabaseThatCannotBeWrittenSaysSoAndKeepsTheSettings)
{
    ScratchMount disk(16);
    if (!disk.isMounted())
        GTEST_SKIP() << "needs the right to mount a small file system";
    Workstation ws;
    // Seeded beforehand so that the start has no rows to add: the message must come from noticing
    // the read-only file, not from an insert that failed.
    Mod_Main::SeedNumberingRows();
    // The last close brings the write-ahead log into the file; a copy of the file alone would
    // otherwise lack the newest rows.
    gConn.close();
    const QString file = disk.path() + u"/zentaroht.db"_s;
    ASSERT_TRUE(QFile::copy(ws.databaseFile(), file));
    // The settings stay on the writable workstation folder, so the start could change them;
    // comparing the bytes afterwards shows that it did not.
    Pub_Common::WriteIni(u"database"_s, u"DatabaseName"_s, file, ws.sysIni());
    ASSERT_TRUE(disk.makeReadOnly());
    QFile ini(ws.sysIni());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray settings = ini.readAll();
    ini.close();

    ScriptedDesktopGuard desktop;
    SeamGuard seam;
    EXPECT_THROW(Mod_Main::Main(), ProgramEnded);

    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt,
        u"数据库文件’"_s + file
            + u"’是只读的，不能保存任何修改。请让系统管理员给予写入权限后再启动本系统。"_s);
    EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
    EXPECT_TRUE(desktop->started.isEmpty()) << "the setup tool would not help";
    EXPECT_EQ(desktop->endedWith, QList<int> {1});
    EXPECT_EQ(seam->loginsOpened, 0);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), settings);
}

// The start switches a file kept with the rollback journal to the log; the
// save that follows still waits for another workstation's write as long as
// ever, not a moment.
TEST(StartupTest, AfterTheJournalsSwitchASaveStillWaitsForAnotherWorkstation)
{
    Workstation ws;
    // Puts the file back to the rollback journal, so that the next open really has a switch to
    // make.
    gConn.query(u"PRAGMA journal_mode = DELETE"_s);
    gConn.close();
    ws.openConnection();
    ASSERT_EQ(gConn.scalar(u"PRAGMA journal_mode"_s).toString(), u"wal"_s);

    std::promise<void> holding;
    // The plain SQLite interface is used because a Qt database connection belongs to the thread
    // that made it. The file name is encoded before the thread starts and moved along as its own
    // copy.
    std::thread other([&, file = QFile::encodeName(ws.databaseFile())] {
        sqlite3 *db = nullptr;
        sqlite3_open(file.constData(), &db);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        holding.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    // Without this the save might run before the other has its lock and finish without waiting.
    holding.get_future().wait();
    QElapsedTimer waited;
    waited.start();
    EXPECT_NO_THROW(Pub_Common::InsertWithNextID(
        u"T_DataDictionary"_s, {u"MC"_s, u"UpID"_s, u"Isowner"_s}, {u"等过"_s, 0, 0}));
    // The lock is held for 400 ms, but the clock may start a little after it was taken, so 300 is
    // asked. A shorter time would mean that the lock was not held or the save did not wait for it.
    EXPECT_GE(waited.elapsed(), 300);
    other.join();
}

// The counterpart of the busy cases: with the rows present the start just reads, and a reader gets
// past a reserved lock. Seeding that took the write lock before looking for the rows would fail
// here.
TEST(StartupTest, StartsWithoutTheWriteLockWhenTheNumberingRowsExist)
{
    ShortBusyWait shortWait;
    Workstation ws;
    ScriptedDesktopGuard desktop;
    Mod_Main::SeedNumberingRows();
    gConn.close();
    SeamGuard seam;
    {
        OtherWriter other(ws.databaseFile(), u"BEGIN IMMEDIATE"_s);
        ASSERT_TRUE(other.holds());
        Mod_Main::Main();
    }
    EXPECT_EQ(seam->loginsOpened, 1);
    EXPECT_TRUE(desktop->messages.isEmpty());
    EXPECT_FALSE(gConn.inTransaction());
}

// The next ID follows the largest, so the gap between 3 and 41 is not filled and an empty table
// begins at 1. The value 70000 shows that IDs may pass 16 bits.
TEST(NextIDTest, LargestIdPlusOne)
{
    Workstation ws;
    EXPECT_EQ(Pub_Common::NextID(u"T_PactKind"_s), 1);
    gConn.insert(u"T_PactKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {3, 0, u"a"_s});
    gConn.insert(u"T_PactKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {41, 0, u"b"_s});
    EXPECT_EQ(Pub_Common::NextID(u"T_PactKind"_s), 42);
    gConn.insert(u"T_PactKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {70000, 0, u"c"_s});
    EXPECT_EQ(Pub_Common::NextID(u"T_PactKind"_s), 70001);
    // Gives 70001 again although NextID has just returned it: NextID looks without reserving, so a
    // row to be saved needs InsertWithNextID, which picks the ID and inserts.
    EXPECT_EQ(
        Pub_Common::InsertWithNextID(u"T_PactKind"_s, {u"UpID"_s, u"MC"_s}, {0, u"d"_s}), 70001);
    // Tables whose ids the database assigns are not numbered by the program.
    EXPECT_THROW(Pub_Common::NextID(u"T_Contract"_s), DbError);
    EXPECT_THROW(Pub_Common::NextID(u"T_PactKind; DROP TABLE T_User"_s), DbError);
}

// A program that ends through EndProgram (a failed start, the login's exit)
// closes its readers beside the window before its own connection, whose close
// takes the log into the file: nothing but the file stays, and it holds the save.
TEST(StartupTest, EndProgramLeavesEverySaveInTheFileAlone)
{
    Workstation ws;
    // The worker's connection must be the last one on the file, because SQLite folds in and
    // removes the log at the last close.
    gConn.close();
    QProcess worker;
    worker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The process ends from inside its event loop's caller, leaving the
    // application object to the system as a real end does.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A leak report would replace the exit code checked below. The option is appended to those
    // already set, so that they stay in force and this one has the last word.
    const QString asan = env.value(u"ASAN_OPTIONS"_s);
    env.insert(
        u"ASAN_OPTIONS"_s, (asan.isEmpty() ? QString() : asan + u":"_s) + u"detect_leaks=0"_s);
    worker.setProcessEnvironment(env);
    worker.start(QString::fromUtf8(WORKSTATION_WORKER), {u"end"_s, ws.path(), u"退出前的参数"_s});
    ASSERT_TRUE(worker.waitForFinished(60000));
    EXPECT_EQ(worker.exitCode(), 4);
    const QString file = ws.databaseFile();
    EXPECT_FALSE(QFile::exists(file + u"-wal"_s));
    EXPECT_FALSE(QFile::exists(file + u"-shm"_s));
    // The copy is taken without any log, so a row found in it must have been in the database file
    // itself.
    const QString copy = ws.file(u"copy.db"_s);
    ASSERT_TRUE(QFile::copy(file, copy));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"end-copy"_s);
        db.setDatabaseName(copy);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(u"SELECT COUNT(*) FROM T_DataDictionary WHERE MC='退出前的参数'"_s));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
    }
    QSqlDatabase::removeDatabase(u"end-copy"_s);
}

// Two real processes compete for the same table, which threads sharing gConn could not imitate.
// Both are started before either is waited for, so that their inserts overlap.
TEST(NextIDTest, TwoProcessesNeverTakeTheSameId)
{
    Workstation ws;
    gConn.close(); // the workers take the file for themselves
    constexpr int perWorker = 60;
    QProcess a, b;
    for (QProcess *p : {&a, &b}) {
        // Standard output carries the IDs and is read below, so just the error channel is passed
        // through to the test's own output.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QString::fromUtf8(WORKSTATION_WORKER),
            {u"ids"_s, ws.path(), QString::number(perWorker)});
    }
    for (QProcess *p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0);
    }
    QSet<int> ids;
    for (QProcess *p : {&a, &b}) {
        for (const QByteArray &line : p->readAllStandardOutput().split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            // An ID handed out twice shows here with its value. The size check then catches
            // missing ones: 2 * 60 = 120 different IDs are due.
            EXPECT_FALSE(ids.contains(line.toInt())) << line.constData();
            ids.insert(line.toInt());
        }
    }
    EXPECT_EQ(ids.size(), 2 * perWorker);
    ws.openConnection();
    // The printed IDs are the workers' own word; the count shows that as many rows really reached
    // the table.
    EXPECT_EQ(gConn.scalar(u"SELECT count(*) FROM T_ShopKind"_s).toInt(), 2 * perWorker);
}

} // namespace
