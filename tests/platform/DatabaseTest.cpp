/*
 * Runs the database layer against real SQLite files in temporary directories, and checks how
 * values are stored, how errors are classified, how nested transactions end and how connections
 * share a file. One fixture gives a test a single open connection with a table T. Another prepares
 * a file once, closes it, and opens it again through two connections to play a reader and a
 * writer. The tests of failed opens use neither fixture, because they need a Database that has not
 * been opened. Much of the checking is done by reading rows back with plain SQL, so the stored
 * text itself is compared.
 */
#include "platform/db/Database.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DiskSettings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    // Declared before db so that it is destroyed after it: the connection goes first, then the
    // directory with the file.
    QTemporaryDir dir;
    Database db;

    void SetUp() override
    {
        // The file has to exist before the open, which refuses a missing one. An empty file is a
        // valid SQLite database without tables.
        QFile f(dir.filePath(u"t.db"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        QString error;
        ASSERT_TRUE(
            db.open(ConnectionString::build({}, {}, u"t.db"_s, u"sqlite"_s), dir.path(), &error))
            << error.toStdString();
        // D is a TEXT column, so SQLite compares its dates as strings. Ranges and sorting are
        // right only while every date is stored zero-padded with its time.
        db.query(u"CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, MC TEXT COLLATE NOCASE, "
                 "D TEXT, N NUMERIC)"_s);
    }
    qint64 count() { return db.scalar(u"SELECT count(*) FROM T"_s).toLongLong(); }
};

TEST_F(DatabaseTest, InsertReturnsTheIdAndDatesAreStoredSortable)
{
    const qint64 a = db.insert(
        u"T"_s, {u"MC"_s, u"D"_s}, {u"甲"_s, QDateTime(QDate(2024, 3, 5), QTime(8, 7, 6))});
    const qint64 b = db.insert(u"T"_s, {u"MC"_s, u"D"_s}, {u"乙"_s, QDate(2024, 12, 25)});
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(db.scalar(u"SELECT D FROM T WHERE ID=?"_s, {a}).toString(), u"2024-03-05 08:07:06"_s);
    // A QDate without a time is stored as midnight, in the same 19-character form as a QDateTime,
    // so both kinds sort together.
    EXPECT_EQ(db.scalar(u"SELECT D FROM T WHERE ID=?"_s, {b}).toString(), u"2024-12-25 00:00:00"_s);
    // A day range: from the day at 00:00:00 to before the next day.
    EXPECT_EQ(db.scalar(u"SELECT count(*) FROM T WHERE D>=? AND D<?"_s,
                    {QDate(2024, 3, 5), QDate(2024, 3, 6)})
                  .toInt(),
        1);
    EXPECT_EQ(Database::toDateTime(db.scalar(u"SELECT D FROM T WHERE ID=?"_s, {a})),
        QDateTime(QDate(2024, 3, 5), QTime(8, 7, 6)));
    EXPECT_EQ(db.scalar(u"SELECT count(*) FROM T WHERE MC=?"_s, {u"甲"_s}).toInt(), 1);
}

TEST_F(DatabaseTest, TheProgramsDateTextIsStoredSortable)
{
    // The first five bounds are recognised and written in full: "2024-3-9 8:05:00" gains its
    // zeros, and "2024-12-31 0:00" its seconds. The others must come back unchanged, because the
    // whole text has to be a real date: 30 February, hour 25, a leading space or a trailing letter
    // each rule it out. "0755-12-31" has the right shape and still gets no time added.
    const struct {
        QString bound;
        QString stored;
    } cases[] = {
        {u"2024-3-9"_s, u"2024-03-09 00:00:00"_s},
        {u"2024-3-9 8:05:00"_s, u"2024-03-09 08:05:00"_s},
        {u"2024-3-10 23:59:59"_s, u"2024-03-10 23:59:59"_s},
        {u"2024-12-31 0:00"_s, u"2024-12-31 00:00:00"_s},
        {u"2024-03-09 08:05:00"_s, u"2024-03-09 08:05:00"_s},
        // Not a date of the program's own text: kept as it is.
        {u"2024-2-30"_s, u"2024-2-30"_s},
        {u"2024-3-9 25:00:00"_s, u"2024-3-9 25:00:00"_s},
        {u" 2024-3-9"_s, u" 2024-3-9"_s},
        {u"2024-3-9x"_s, u"2024-3-9x"_s},
        {u"HT2024-3-9"_s, u"HT2024-3-9"_s},
        {u"2024/3/9"_s, u"2024/3/9"_s},
        {u"12-3-9"_s, u"12-3-9"_s},
        {u"010-6543-21"_s, u"010-6543-21"_s},
        {u"0755-12-31"_s, u"0755-12-31"_s},
    };
    for (const auto &c : cases) {
        const qint64 id = db.insert(u"T"_s, {u"D"_s}, {c.bound});
        EXPECT_EQ(db.scalar(u"SELECT D FROM T WHERE ID=?"_s, {id}).toString(), c.stored)
            << c.bound.toStdString();
    }
    const qint64 id = db.insert(u"T"_s, {u"D"_s}, {u"2024-3-9 8:05:00"_s});
    EXPECT_EQ(Database::toDateTime(db.scalar(u"SELECT D FROM T WHERE ID=?"_s, {id})),
        QDateTime(QDate(2024, 3, 9), QTime(8, 5)));
    // A text column that keeps the date as the operator reads it.
    const qint64 kept = db.insert(u"T"_s, {u"MC"_s}, {Database::verbatim(u"2024-3-9"_s)});
    // The verbatim mark keeps the text as typed, where the same text bound plainly to D above
    // became "2024-03-09 00:00:00".
    EXPECT_EQ(db.scalar(u"SELECT MC FROM T WHERE ID=?"_s, {kept}).toString(), u"2024-3-9"_s);
}

TEST_F(DatabaseTest, DayRangeInDateTextFindsBothEndDays)
{
    for (const QDateTime &d : {QDateTime(QDate(2024, 3, 8), QTime(23, 59, 59)),
             QDateTime(QDate(2024, 3, 9), QTime(0, 0)), QDateTime(QDate(2024, 3, 9), QTime(8, 5)),
             QDateTime(QDate(2024, 3, 10), QTime(23, 59, 59)),
             QDateTime(QDate(2024, 3, 11), QTime(0, 0))})
        db.insert(u"T"_s, {u"D"_s}, {d});
    // Written by the program as day text, so "2024-3-9" and "2024-3-10" sort
    // wrongly as plain text ("2024-3-10" < "2024-3-9").
    db.insert(u"T"_s, {u"D"_s}, {u"2024-3-10"_s});
    // The bounds are rewritten like stored values, so "2024-3-9 00:00:00" compares as "2024-03-09
    // 00:00:00". The four hits are both rows of the 9th, the last second of the 10th, and the 10th
    // written as day text. The last second of the 8th and midnight of the 11th stay outside.
    EXPECT_EQ(db.scalar(u"SELECT count(*) FROM T WHERE D >= ? and D <= ?"_s,
                    {u"2024-3-9 00:00:00"_s, u"2024-3-10 23:59:59"_s})
                  .toInt(),
        4);
    // The two hits are midnight, from the day text, and 23:59:59. BETWEEN includes both of its
    // ends.
    EXPECT_EQ(db.scalar(u"SELECT count(*) FROM T WHERE D between ? and ?"_s,
                    {u"2024-3-10 00:00:00"_s, u"2024-3-10 23:59:59"_s})
                  .toInt(),
        2);
}

TEST_F(DatabaseTest, RefusedBeginLeavesTheConnectionAsItWas)
{
    // In milliseconds. The test runs into the lock twice, at the begin and at the insert, and
    // would otherwise sit out the connection's usual wait each time.
    db.query(u"PRAGMA busy_timeout = 50"_s);
    {
        // A second writer holds the file.
        QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other-writer"_s);
        other.setDatabaseName(dir.filePath(u"t.db"_s));
        ASSERT_TRUE(other.open());
        QSqlQuery lock(other);
        // IMMEDIATE takes the write lock at once, without a write having to follow.
        ASSERT_TRUE(lock.exec(u"BEGIN IMMEDIATE"_s));

        try {
            // The guard must ask for the write lock in its constructor. A deferred BEGIN would
            // succeed here, and the conflict would only show at the first write.
            Transaction tx(db);
            FAIL() << "began while another connection held the lock";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.isBusy()) << e.what();
        }
        // The constructor threw, so no destructor runs to tidy up. If the connection still counted
        // a transaction as open, the next guard would join one that does not exist.
        EXPECT_FALSE(db.inTransaction());
        EXPECT_THROW(db.insert(u"T"_s, {u"MC"_s}, {u"x"_s}), DbError);
        EXPECT_FALSE(db.inTransaction());

        ASSERT_TRUE(lock.exec(u"ROLLBACK"_s));
        // The query is finished and the connection closed inside the block, and both handles end
        // with it. QSqlDatabase::removeDatabase below warns about a connection that still has
        // handles or queries.
        lock.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(u"other-writer"_s);

    // Guards work again: one left uncommitted keeps nothing, a committed one keeps its row.
    {
        Transaction tx(db);
        EXPECT_TRUE(db.inTransaction());
        db.insert(u"T"_s, {u"MC"_s}, {u"gone"_s});
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count(), 0);
    {
        Transaction tx(db);
        db.insert(u"T"_s, {u"MC"_s}, {u"kept"_s});
        tx.commit();
    }
    EXPECT_EQ(count(), 1);
}

TEST_F(DatabaseTest, FailedStatementThrowsTheDatabaseMessage)
{
    try {
        db.query(u"SELECT nosuch FROM T"_s);
        FAIL() << "no error";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(u"nosuch"_s)) << e.what();
    }
}

// A statement of the same connection still reading the table: not another
// workstation, so neither busy nor worth waiting for, and said so.
TEST_F(DatabaseTest, ATableHeldByAStatementOfTheSameConnectionIsNotBusy)
{
    // Two rows, so that the SELECT below still has one to read after its first next(). A statement
    // that has reached its end would no longer hold the table.
    db.insert(u"T"_s, {u"MC"_s}, {u"a"_s});
    db.insert(u"T"_s, {u"MC"_s}, {u"b"_s});
    {
        // Lives until the end of the block. SQLite refuses to drop a table while a statement of
        // the same connection is reading it, and the count after the block needs the table intact.
        QSqlQuery reading = db.query(u"SELECT ID FROM T"_s);
        ASSERT_TRUE(reading.next());
        try {
            db.query(u"DROP TABLE T"_s);
            FAIL() << "dropped a table that was being read";
        } catch (const DbError &e) {
            EXPECT_EQ(e.cause(), DbError::Cause::Locked) << e.what();
            EXPECT_FALSE(e.isBusy());
            EXPECT_EQ(e.message(), QString::fromUtf16(TableInUseText));
        }
    }
    EXPECT_EQ(count(), 2);

    // The engine's extended codes keep the primary one in the low byte.
    const struct {
        const char *code;
        DbError::Cause cause;
    } cases[] = {
        {"5", DbError::Cause::Busy}, {"261", DbError::Cause::Busy}, // SQLITE_BUSY_RECOVERY
        {"517", DbError::Cause::Busy}, // SQLITE_BUSY_SNAPSHOT
        {"6", DbError::Cause::Locked}, {"262", DbError::Cause::Locked}, // SQLITE_LOCKED_SHAREDCACHE
        {"518", DbError::Cause::Locked}, // SQLITE_LOCKED_VTAB
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // The error text is the same for each case, so the cause can only come from the native
        // code.
        const DbError e = db.failure(QSqlError(u"driver"_s, u"database is locked"_s,
            QSqlError::StatementError, QString::fromLatin1(c.code)));
        EXPECT_EQ(e.cause(), c.cause);
        EXPECT_EQ(e.message(),
            QString::fromUtf16(
                c.cause == DbError::Cause::Busy ? DatabaseBusyText : TableInUseText));
    }
}

TEST_F(DatabaseTest, TransactionIsAllOrNothing)
{
    try {
        Transaction tx(db);
        db.insert(u"T"_s, {u"MC"_s}, {u"a"_s});
        {
            Transaction inner(db); // joins the outer one
            db.insert(u"T"_s, {u"MC"_s}, {u"b"_s});
            // Keeps nothing by itself: the row of the inner guard still depends on the outer one
            // and is gone after the failure below.
            inner.commit();
        }
        // Throws because the table does not exist. The outer commit is skipped, and unwinding
        // destroys tx, which rolls both rows back before the catch is reached.
        db.query(u"INSERT INTO nosuch VALUES (1)"_s);
        tx.commit();
    } catch (const DbError &) {
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count(), 0);

    {
        Transaction tx(db);
        db.insert(u"T"_s, {u"MC"_s}, {u"a"_s});
        {
            Transaction inner(db);
            db.insert(u"T"_s, {u"MC"_s}, {u"b"_s});
            // left without commit: the whole change must go
        }
        // An inner guard that ended without commit dooms the whole transaction. The outer commit
        // has to throw rather than return quietly, or the caller would take the change for saved.
        EXPECT_THROW(tx.commit(), DbError);
    }
    EXPECT_EQ(count(), 0);

    {
        // The doomed transaction must leave no mark on the connection: a fresh guard commits as
        // usual.
        Transaction tx(db);
        db.insert(u"T"_s, {u"MC"_s}, {u"a"_s});
        tx.commit();
    }
    EXPECT_EQ(count(), 1);
}

TEST_F(DatabaseTest, LikePatternsFindTheirTextLiterally)
{
    // The first four rows form pairs that differ only where a wildcard stands. Unescaped, "0%完"
    // would also find "100x完成" and "a_b" would also find "axb", giving 2 instead of 1.
    for (const QString &mc : {u"100%完成"_s, u"100x完成"_s, u"a_b"_s, u"axb"_s, u"[x]"_s})
        db.insert(u"T"_s, {u"MC"_s}, {mc});
    // likeContains escapes the wildcards in the text, and the clause added here tells the database
    // which escape character was used. The two only work together.
    const QString sql = u"SELECT count(*) FROM T WHERE MC LIKE ?"_s + db.dialect().likeEscape();
    EXPECT_EQ(db.scalar(sql, {SqlDialect::likeContains(u"0%完"_s)}).toInt(), 1);
    EXPECT_EQ(db.scalar(sql, {SqlDialect::likeContains(u"a_b"_s)}).toInt(), 1);
    EXPECT_EQ(db.scalar(sql, {SqlDialect::likeContains(u"[x]"_s)}).toInt(), 1);
}

TEST_F(DatabaseTest, PagingByTheDatabase)
{
    for (int i = 1; i <= 45; ++i)
        db.insert(u"T"_s, {u"MC"_s}, {QString::number(i)});
    // The binds are taken from the dialect in the order it gives them, to match the placeholders
    // that paged() added. Skipping 40 of the 45 descending IDs leaves 5 to 1, a last page shorter
    // than the 20 asked for.
    const QString sql = db.dialect().paged(u"SELECT ID FROM T ORDER BY ID DESC"_s);
    QVariantList binds;
    for (qint64 v : db.dialect().pagingBinds(40, 20))
        binds << v;
    QSqlQuery q = db.query(sql, binds);
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    EXPECT_EQ(ids, (QList<int> {5, 4, 3, 2, 1}));
}

TEST(DatabaseOpenTest, FailuresLeaveTheFileAloneAndNeverShowThePassword)
{
    QTemporaryDir dir;
    Database db;
    QString error;
    // Missing file: an error, and no empty database made in its place.
    EXPECT_FALSE(
        db.open(ConnectionString::build({}, {}, u"none.db"_s, u"sqlite"_s), dir.path(), &error));
    EXPECT_FALSE(QFile::exists(dir.filePath(u"none.db"_s)));
    EXPECT_FALSE(db.isOpen());

    // A file that is not a database.
    const QByteArray junk
        = "this is not a database file, just text....................................";
    {
        // The block closes the file, so its content is on disk before the open reads it.
        QFile f(dir.filePath(u"junk.db"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(junk);
    }
    EXPECT_FALSE(
        db.open(ConnectionString::build({}, {}, u"junk.db"_s, u"sqlite"_s), dir.path(), &error));
    QFile f(dir.filePath(u"junk.db"_s));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), junk);

    // No server at all.
    EXPECT_FALSE(
        db.open(ConnectionString::build(u"sa"_s, u"pw"_s, u"x"_s, u""_s), dir.path(), &error));

    // An SQL Server that is not there: the driver's message, without the password.
    const QString password = u"S3cret;Pass"_s;
    EXPECT_FALSE(db.open(ConnectionString::build(u"sa"_s, password, u"htgl"_s, u"127.0.0.1,1"_s),
        dir.path(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains(password)) << error.toStdString();
}

// Global because a Qt message handler is a plain function and cannot carry state of its own.
QStringList warnings;
void keepWarning(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings << text;
}

TEST(DatabaseOpenTest, FailedOpenRemovesItsConnectionCleanly)
{
    QTemporaryDir dir;
    {
        QFile f(dir.filePath(u"junk.db"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'Z'));
    }
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    Database db;
    QString error;
    // SQLite reads the file's header only when it is first used, so junk is noticed after the
    // driver has opened it. By then there is a connection to take down again.
    const bool junkOpened
        = db.open(ConnectionString::build({}, {}, u"junk.db"_s, u"sqlite"_s), dir.path(), &error);
    const bool serverOpened = db.open(
        ConnectionString::build(u"sa"_s, u"pw"_s, u"htgl"_s, u"127.0.0.1,1"_s), dir.path(), &error);
    // Put back before the checks, which is why the results are held in variables: a failing check
    // cannot leave the handler installed.
    qInstallMessageHandler(previous);
    EXPECT_FALSE(junkOpened);
    EXPECT_FALSE(serverOpened);
    EXPECT_FALSE(db.isOpen());
    // Qt's warning when a connection is removed while a handle or query of it remains contains
    // these words.
    EXPECT_TRUE(warnings.filter(u"still in use"_s).isEmpty()) << warnings.join(u'\n').toStdString();
}

// Two workstations on one file on a local disk.
class TwoWorkstationsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Database reader, writer;

    void SetUp() override
    {
        {
            QFile f(dir.filePath(u"t.db"_s));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        Database maker;
        ASSERT_TRUE(open(maker));
        maker.query(u"CREATE TABLE T (ID INTEGER PRIMARY KEY, MC TEXT)"_s);
        for (int i = 0; i < 3; ++i)
            maker.insert(u"T"_s, {u"MC"_s}, {QString::number(i)});
        // As the program's start does.
        DiskSettings::applyJournal(maker, dir.filePath(u"t.db"_s));
        // The preparing connection is gone before the others open. WAL mode is recorded in the
        // file, so they find it there without setting it themselves.
        maker.close();
        ASSERT_TRUE(open(reader));
        ASSERT_TRUE(open(writer));
    }
    bool open(Database &db)
    {
        QString error;
        const bool ok
            = db.open(ConnectionString::build({}, {}, u"t.db"_s, u"sqlite"_s), dir.path(), &error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }
};

TEST_F(TwoWorkstationsTest, ASaveCompletesWhileAnotherConnectionReads)
{
    EXPECT_EQ(writer.scalar(u"PRAGMA journal_mode"_s).toString(), u"wal"_s);
    // A negative cache size is in KiB: 65536 KiB is 64 MiB for each connection.
    for (Database *db : {&reader, &writer})
        EXPECT_EQ(db->scalar(u"PRAGMA cache_size"_s).toInt(), -65536);
    EXPECT_EQ(reader.scalar(u"PRAGMA mmap_size"_s).toLongLong(), 0);

    // Each pass adds one row to the 3 made in SetUp. The first read begins with 3 rows and the
    // second with 4, and 5 are there at the end.
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "a reader beside the window" : "another workstation");
        Database copied;
        if (copy)
            ASSERT_TRUE(copied.openCopy(reader.copySettings()));
        if (copy) {
            // It reads through a mapping of its own beside the engine's small cache.
            EXPECT_EQ(copied.scalar(u"PRAGMA cache_size"_s).toInt(), -2000);
            EXPECT_GT(copied.scalar(u"PRAGMA mmap_size"_s).toLongLong(), 0);
        }
        Database &db = copy ? copied : reader;
        // A long read: the statement stands on its first row, the rest unread.
        QSqlQuery longRead = db.query(u"SELECT ID FROM T ORDER BY ID"_s);
        ASSERT_TRUE(longRead.next());

        QElapsedTimer waited;
        waited.start();
        {
            // With a rollback journal the commit would have to wait for the open read. In WAL mode
            // the new row goes to the log beside the file, and the reader keeps its snapshot.
            Transaction tx(writer);
            writer.insert(u"T"_s, {u"MC"_s}, {u"saved"_s});
            tx.commit();
        }
        EXPECT_LT(waited.elapsed(), 1000);
        // The reader goes on with what it began with.
        int rows = 1;
        while (longRead.next())
            ++rows;
        EXPECT_EQ(rows, copy ? 4 : 3);
    }
    EXPECT_EQ(reader.scalar(u"SELECT count(*) FROM T"_s).toInt(), 5);
}

TEST(DiskKindTest, NetworkFileSystemsByTheirStatfsType)
{
    const struct {
        // 64 bits wide because the CIFS and SMB2 values do not fit a signed 32-bit integer and
        // would turn negative.
        qint64 type;
        bool network;
    } cases[] = {
        {0x6969, true}, // NFS
        {0x517B, true}, // SMB
        {0xFF534D42, true}, // CIFS
        {0xFE534D42, true}, // SMB2
        {0xEF53, false}, // ext2/3/4
        {0x58465342, false}, // XFS
        {0x9123683E, false}, // Btrfs
        {0x01021994, false}, // tmpfs
    };
    for (const auto &c : cases)
        EXPECT_EQ(DiskSettings::isNetworkFileSystem(c.type), c.network) << std::hex << c.type;
    QTemporaryDir dir;
    // The file has not been created, so the check must also answer for a path where no database
    // exists yet.
    EXPECT_FALSE(DiskSettings::onNetworkShare(dir.filePath(u"new.db"_s)));
}

} // namespace
