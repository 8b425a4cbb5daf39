#include "platform/db/DatabaseFiles.h"

#include "core/Globals.h"
#include "core/common/Connection.h"
#include "core/common/IdleCheckpoint.h"
#include "core/common/Settings.h"
#include "documents/store/DocumentStore.h"
#include "platform/ui/Desktop.h"
#include "tests/support/ScratchMount.h"
#include "tests/support/Workstation.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What another program finds of this process's locks: the holders of a lock
// on the file's "-shm" and on the file itself.
std::pair<long, long> lockHolders(const QString &file)
{
    QProcess peer;
    peer.start(QStringLiteral(DB_PEER), {u"locks"_s, file});
    peer.waitForFinished(10000);
    const QStringList pids = QString::fromLatin1(peer.readAllStandardOutput()).split(u' ');
    return {pids.value(0).toLong(), pids.value(1).trimmed().toLong()};
}

// Another program opens the file, reads one value and closes it: as the only
// program it knows of, it takes the log into the file and removes it.
QString peerScalar(const QString &file, const QString &sql)
{
    QProcess peer;
    peer.start(QStringLiteral(DB_PEER), {u"scalar"_s, file, sql});
    peer.waitForFinished(20000);
    return QString::fromUtf8(peer.readAllStandardOutput()).trimmed();
}

void save(const QString &name)
{
    Pub_Common::InsertWithNextID(u"T_DataDictionary"_s, {u"MC"_s, u"UpID"_s, u"Isowner"_s},
        {name, 0, 0});
}

const QString SavedCount = u"SELECT count(*) FROM T_DataDictionary WHERE MC LIKE '保存%'"_s;

// Shows the program's file chooser on the folder, as an operator picking a
// document would, until it has listed the folder with each file's type and
// icon, then cancels it.
void browse(const QString &folder, int expectedEntries)
{
    bool listed = false;
    QTimer poll;
    QElapsedTimer since;
    since.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto *model = dialog->findChild<QFileSystemModel *>();
        if (!model)
            return;
        const QModelIndex root = model->index(folder);
        if (!listed && model->rowCount(root) >= expectedEntries) {
            listed = true;
            // What the details view asks for as it paints each row.
            for (int r = 0; r < model->rowCount(root); ++r) {
                for (int c = 0; c < model->columnCount(root); ++c) {
                    model->data(model->index(r, c, root), Qt::DisplayRole);
                    model->data(model->index(r, c, root), Qt::DecorationRole);
                }
            }
            since.restart();
        }
        // The listing's thread fetches icons after the first rows are in.
        if ((listed && since.elapsed() > 700) || since.elapsed() > 15000) {
            // With ZENTARO_SCREENSHOT naming a folder, the chooser as listed.
            if (const QString shots = qEnvironmentVariable("ZENTARO_SCREENSHOT"); !shots.isEmpty())
                dialog->grab().save(shots + u"/chooser.png"_s);
            dialog->reject();
        }
    });
    poll.start(20);
    ChooseFiles(nullptr, u"选择文件"_s, folder, u"所有类型的文件(*.*) (*)"_s, false);
    EXPECT_TRUE(listed);
}

TEST(DatabaseLocksTest, AFileChooserOnTheWorkstationFolderLeavesTheDatabaseLocked)
{
    Workstation ws;
    const QString file = ws.databaseFile();
    ASSERT_EQ(gConn.scalar(u"PRAGMA journal_mode"_s).toString(), u"wal"_s);
    save(u"保存1"_s);
    ASSERT_TRUE(QFile::exists(file + u"-wal"_s) && QFile::exists(file + u"-shm"_s));
    const long self = long(::getpid());
    ASSERT_EQ(lockHolders(file).first, self) << "the engine's lock is there before the chooser";

    // sys.ini, the database, its log and index, the work folders.
    browse(ws.path(), 4);

    const auto [shm, db] = lockHolders(file);
    EXPECT_EQ(shm, self) << "lock on -shm";
    EXPECT_EQ(db, self) << "lock on the database file";

    // Another workstation comes and goes; this one saves again and the other
    // sees it.
    EXPECT_EQ(peerScalar(file, SavedCount), u"1"_s);
    save(u"保存2"_s);
    EXPECT_EQ(peerScalar(file, SavedCount), u"2"_s);
    gConn.close();
    EXPECT_EQ(peerScalar(file, SavedCount), u"2"_s);
}

TEST(DatabaseFilesTest, TheDatabaseAndItsCompanionsByAnyName)
{
    Workstation ws;
    const QString file = ws.databaseFile();
    save(u"保存1"_s);
    ASSERT_TRUE(QFile::link(file, ws.file(u"link.db"_s)));
    ASSERT_TRUE(QFile::link(file + u"-wal"_s, ws.file(u"link-wal"_s)));
    ASSERT_EQ(::link(QFile::encodeName(file + u"-shm"_s).constData(),
                  QFile::encodeName(ws.file(u"hard.bin"_s)).constData()),
        0);
    QFile(ws.file(u"other.db"_s)).open(QIODevice::WriteOnly);

    const struct {
        QString path;
        bool inUse;
    } cases[] = {
        {file, true},
        {file + u"-wal"_s, true},
        {file + u"-shm"_s, true},
        {file + u"-journal"_s, true}, // not there now, never to be written
        {ws.path() + u"/temp/../zentaroht.db"_s, true},
        {ws.file(u"link.db"_s), true},
        {ws.file(u"link-wal"_s), true},
        {ws.file(u"link.db-journal"_s), true},
        {ws.file(u"hard.bin"_s), true},
        {ws.file(u"other.db"_s), false},
        {ws.file(u"zentaroht.db.bak"_s), false},
        {ws.sysIni(), false},
        {ws.path(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(DatabaseFiles::inUse(c.path), c.inUse);
        EXPECT_EQ(DatabaseFiles::refusal(c.path).isEmpty(), !c.inUse);
    }
    EXPECT_EQ(DatabaseFiles::refusal(file),
        u"’"_s + file + u"’是本系统正在使用的数据库文件，不能作为文件打开或写入。"_s);

    gConn.close();
    EXPECT_FALSE(DatabaseFiles::inUse(file));
    EXPECT_FALSE(DatabaseFiles::inUse(file + u"-wal"_s));
}

qint64 sizeOf(const QString &path)
{
    return QFileInfo(path).size(); // 0 for a file that is not there
}

// Turns the event loop for a while, as the window does during long work.
void turnEventLoop(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Turns the event loop until the log beside the file is empty, as it is
// once the program has checkpointed it; at most the time given.
bool logEmptiedWithin(const QString &file, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (sizeOf(file + u"-wal"_s) == 0)
            return true;
        QThread::msleep(20);
    }
    return false;
}

// A copy of the database file alone, as a user copies the file he sees.
int savedInCopy(const Workstation &ws)
{
    const QString copy = ws.file(u"copy.db"_s);
    QFile::remove(copy);
    if (!QFile::copy(ws.databaseFile(), copy))
        return -1;
    return peerScalar(copy, SavedCount).toInt();
}

TEST(DatabaseLogTest, ACopyOfTheFileAloneTakenSecondsAfterTheLastSaveHoldsEverySave)
{
    Workstation ws;
    for (int i = 0; i < 20; ++i)
        save(u"保存%1"_s.arg(i));
    EXPECT_GT(sizeOf(ws.databaseFile() + u"-wal"_s), 0) << "the saves go to the log first";
    EXPECT_TRUE(logEmptiedWithin(ws.databaseFile(), 8000));
    EXPECT_EQ(savedInCopy(ws), 20);

    // A reader beside the window that stands on its first row holds the
    // log back only while it reads.
    Database reader;
    ASSERT_TRUE(reader.openCopy(gConn.copySettings()));
    {
        QSqlQuery reading = reader.query(u"SELECT ID FROM T_DataDictionary"_s);
        ASSERT_TRUE(reading.next());
        save(u"保存读时"_s);
        turnEventLoop(3000);
        EXPECT_GT(sizeOf(ws.databaseFile() + u"-wal"_s), 0);
    }
    EXPECT_TRUE(logEmptiedWithin(ws.databaseFile(), 8000));
    EXPECT_EQ(savedInCopy(ws), 21);
}

// An import refused at a row turns the event loop for longer than the idle
// time and rolls back; what was saved before it still reaches the file.
TEST(DatabaseLogTest, ARolledBackTransactionPutsTheCheckpointOffNeverAway)
{
    Workstation ws;
    save(u"保存1"_s);
    {
        Transaction refused(gConn);
        save(u"保存2"_s);
        turnEventLoop(IdleCheckpoint::IdleMs + 1000);
    }
    EXPECT_GT(sizeOf(ws.databaseFile() + u"-wal"_s), 0);
    EXPECT_TRUE(logEmptiedWithin(ws.databaseFile(), 6000));
    EXPECT_EQ(savedInCopy(ws), 1);
}

// A reader of another workstation stays in the log on its newest pages: the
// log cannot be emptied under it, and the emptying, which holds the write
// lock, gives up at once instead of holding this workstation's saves.
TEST(DatabaseLogTest, TheEmptyingOfTheLogHoldsNoSaveWhileAReaderStaysInTheLog)
{
    Workstation ws;
    const QString file = ws.databaseFile();
    save(u"保存1"_s);
    Database reader;
    ASSERT_TRUE(reader.openCopy(gConn.copySettings()));
    Transaction reading(reader, Transaction::Mode::Deferred);
    ASSERT_EQ(reader.scalar(SavedCount).toInt(), 1);

    // The first try copies every page into the file but cannot empty the
    // log under the reader.
    const IdleCheckpoint::Outcome copied = IdleCheckpoint::Run(file);
    EXPECT_TRUE(copied.busy);
    EXPECT_FALSE(copied.complete);

    // The emptying alone is left, and it holds the write lock while it
    // waits: it used to wait 200 ms for the reader, holding every save.
    QElapsedTimer step;
    step.start();
    const IdleCheckpoint::Outcome again = IdleCheckpoint::Run(file);
    EXPECT_LT(step.elapsed(), 100);
    EXPECT_TRUE(again.busy);
    EXPECT_FALSE(again.complete);
    EXPECT_GT(sizeOf(file + u"-wal"_s), 0);

    // Tried again once the reader has ended, it empties the log.
    reading.commit();
    EXPECT_TRUE(IdleCheckpoint::Run(file).complete);
    EXPECT_EQ(sizeOf(file + u"-wal"_s), 0);
}

TEST(DatabaseLogTest, AStoredAndDeletedDocumentGivesItsSpaceBackWithinSeconds)
{
    Workstation ws;
    gIsManager = true;
    save(u"保存1"_s);
    ASSERT_TRUE(logEmptiedWithin(ws.databaseFile(), 8000));
    const qint64 fileBefore = sizeOf(ws.databaseFile());

    QTemporaryDir source;
    const QString document = source.filePath(u"scan.bin"_s);
    {
        QFile f(document);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray block(1024 * 1024, '\0');
        for (int i = 0; i < 40; ++i) {
            for (qsizetype j = 0; j < block.size(); j += 4096)
                block[j] = char(i + j);
            f.write(block);
        }
    }
    const DocumentStore::StoreResult stored = DocumentStore::StoreDocument(document,
        {u"scan"_s, u"bin"_s, u"Admin"_s, QDate(2026, 12, 18), 0, u"000"_s}, 48);
    ASSERT_TRUE(stored.ok) << stored.error.toStdString();
    const DocumentStore::DeleteResult deleted = DocumentStore::DeleteDocuments({stored.id}, 50);
    ASSERT_TRUE(deleted.ok) << deleted.error.toStdString();

    EXPECT_TRUE(logEmptiedWithin(ws.databaseFile(), 8000));
    EXPECT_LE(sizeOf(ws.databaseFile()), fileBefore + 1024 * 1024);
    EXPECT_EQ(sizeOf(ws.databaseFile() + u"-wal"_s), 0);
}

TEST(DiskTroubleTest, AFullDiskSaysSoInTheOperatorsWordsAndKeepsNothingHalfDone)
{
    ScratchMount disk(6);
    if (!disk.isMounted())
        GTEST_SKIP() << "needs the right to mount a small file system";
    Workstation ws;
    gIsManager = true;
    gConn.close();
    const QString file = disk.path() + u"/zentaroht.db"_s;
    ASSERT_TRUE(QFile::copy(ws.databaseFile(), file));
    Pub_Common::WriteIni(u"database"_s, u"DatabaseName"_s, file, ws.sysIni());
    ws.openConnection();

    QTemporaryDir source;
    const QString document = source.filePath(u"big.bin"_s);
    {
        QFile f(document);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(12 * 1024 * 1024, 'x'));
    }
    const DocumentStore::StoreResult stored = DocumentStore::StoreDocument(document,
        {u"big"_s, u"bin"_s, u"Admin"_s, QDate(2026, 12, 18), 0, u"000"_s}, 48);
    EXPECT_FALSE(stored.ok);
    EXPECT_EQ(stored.error,
        u"磁盘空间不足，数据库文件’"_s + file
            + u"’无法写入，这次的修改没有保存。请腾出磁盘空间后再试。"_s);
    EXPECT_EQ(gConn.scalar(u"SELECT count(*) FROM T_FileInfo"_s).toInt(), 0);
    EXPECT_EQ(gConn.scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
    gConn.close();
}

} // namespace
