/*
 * Stores files as chunk rows in a SQLite database, restores and deletes them, and checks the rows,
 * the restored bytes and the database file itself. A document is one T_FileInfo row plus numbered
 * T_FileData rows tied to it by FileID. The fixture's store() writes a patterned in.bin and hands
 * it to StoreDocument; RestoreDocument writes to target, and the two files are compared by hash.
 * Since in.bin is overwritten by each store(), a test with several documents must take hashes and
 * markers before the next one. Tests that measure the database file close gConn first and open it
 * again afterwards.
 */
#include "documents/store/DocumentStore.h"

#include "core/Globals.h"
#include "core/common/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Database.h"
#include "tests/support/Workstation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace DocumentStore;

namespace {

constexpr auto Owner = u"0123456789ABCDEF0123456789ABCDEF";

// Each 8 bytes a mix of their offset, so no run of bytes repeats elsewhere and
// a chunk out of place or a byte lost changes the hash.
void writePatterned(const QString &path, qint64 size)
{
    // The ASSERT macros leave only this function, not the test that called it, and they require it
    // to return void. A size of 0 never enters the loop and leaves an empty file.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // May stay uninitialized, because the inner loop fills the whole block before any of it is
    // written.
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 at = 0; at < size; at += block.size()) {
        for (qsizetype i = 0; i < block.size(); i += 8) {
            // Adding a constant, xor with a right shift and multiplying by an odd number can each
            // be undone, so two different offsets never give the same 8 bytes.
            quint64 z = static_cast<quint64>(at + i) + 0x9E3779B97F4A7C15ULL;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            z ^= z >> 31;
            std::memcpy(block.data() + i, &z, 8);
        }
        // The last block is cut to what remains: for 7000000 bytes, six full blocks make 6291456
        // and the seventh writes 708544.
        const qint64 n = std::min<qint64>(block.size(), size - at);
        ASSERT_EQ(f.write(block.constData(), n), n);
    }
}

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Reads through the device piece by piece, so large files aren't loaded whole. A file that
    // can't be opened gives an empty array instead of a hash.
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex();
}

qint64 count(const QString &sql, const QVariantList &binds = {})
{
    return gConn.scalar(sql, binds).toLongLong();
}

QStringList filesIn(const QString &folder)
{
    // Hidden and system entries are listed too, so a temporary file left behind by a restore would
    // be noticed.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Searches the raw bytes, which also finds content in database pages that are free and that no
// query can reach any more.
bool fileHolds(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.readAll().contains(bytes);
}

class DocumentStoreTest : public ::testing::Test {
protected:
    Workstation ws;
    // These paths are computed from ws, so they must stay declared after it.
    QString source = ws.file(u"source"_s);
    QString target = ws.file(u"target"_s);

    DocumentStoreTest()
    {
        // The deletes below are a manager's.
        gIsManager = true;
        QDir().mkpath(source);
        QDir().mkpath(target);
    }

    // The default name has a dot of its own, so name and extension can't be mixed up unnoticed:
    // the file must come back as report.final.docx.
    static DocumentInfo info(
        const QString &name = u"report.final"_s, const QString &ext = u"docx"_s)
    {
        return {name, ext, u"zhang"_s, QDate(2024, 3, 9), 67, QString::fromUtf16(Owner)};
    }

    // Always writes to the same in.bin, which therefore holds the latest stored document and
    // serves as the original to compare with.
    StoreResult store(qint64 size, const DocumentInfo &i = info())
    {
        const QString path = source + u"/in.bin"_s;
        writePatterned(path, size);
        return StoreDocument(path, i, 48);
    }

    // Bytes that only a stored document of more than 10 MiB holds.
    QByteArray markerOfLargeDocument() const
    {
        // The pattern depends on the offset and files start at offset 0, so a shorter document
        // can't contain these bytes. 10 MiB is 16 chunks of 655360 bytes, so the marker starts 100
        // bytes into chunk 0000000016. Call it while in.bin is still the large document.
        QFile in(source + u"/in.bin"_s);
        if (!in.open(QIODevice::ReadOnly) || !in.seek(10 * 1024 * 1024 + 100))
            return {};
        return in.read(48);
    }

    qint64 databaseSize() const
    {
        // With write-ahead logging, recent pages may be outside the main file. Closing the last
        // connection moves them in, so the size is complete. Whatever was set on the old
        // connection alone is lost with it.
        gConn.close();
        const qint64 size = QFileInfo(ws.databaseFile()).size();
        ws.openConnection();
        return size;
    }
};

TEST(DocumentNames, SplitAndChunkNames)
{
    // The last dot separates name and extension, so "a..b.txt" keeps its inner dots, and the case
    // of the extension is kept. A leading dot doesn't survive: ".x.txt" gives "x".
    const struct {
        QString name, fileName, extName;
    } stored[] = {
        {u"report.final.docx"_s, u"report.final"_s, u"docx"_s},
        {u"a..b.txt"_s, u"a..b"_s, u"txt"_s},
        {u".x.txt"_s, u"x"_s, u"txt"_s},
        {u"合同.PDF"_s, u"合同"_s, u"PDF"_s},
    };
    for (const auto &c : stored) {
        const auto parts = SplitName(c.name);
        ASSERT_TRUE(parts) << c.name.toStdString();
        EXPECT_EQ(parts->fileName, c.fileName);
        EXPECT_EQ(parts->extName, c.extName);
    }
    // Names with no dot, with nothing after the last dot or with nothing usable before it are
    // refused. "..txt" has just a dot in front of its extension.
    for (const QString &name : {u"noext"_s, u"..txt"_s, u"name."_s, u"."_s, u""_s})
        EXPECT_FALSE(SplitName(name)) << name.toStdString();

    // Ten digits with leading zeros make text order equal to number order. Unpadded, "10" would
    // sort before "9"; padded, ORDER BY FileName returns the chunks in sequence.
    EXPECT_EQ(ChunkName(u"report.final"_s, u"docx"_s, 0), u"report.final.docx.0000000000"_s);
    EXPECT_EQ(ChunkName(u"a"_s, u"b"_s, 10), u"a.b.0000000010"_s);
}

// Each size with its chunk rows exactly as peers read them, and back byte for byte.
TEST_F(DocumentStoreTest, RoundTripsWithTheStoredRows)
{
    // ChunkSize is 655360, as the 7000000 case shows: ten full chunks make 6553600 and leave
    // 446400. An empty chunkSizes means that the lengths aren't compared; an empty file has no
    // chunk rows at all, and the 50 MiB case is checked by count and hash.
    const struct {
        qint64 size;
        QList<qint64> chunkSizes;
    } cases[] = {
        {0, {}},
        {1, {1}},
        {ChunkSize, {ChunkSize}},
        {ChunkSize + 1, {ChunkSize, 1}},
        {7000000,
            {ChunkSize, ChunkSize, ChunkSize, ChunkSize, ChunkSize, ChunkSize, ChunkSize, ChunkSize,
                ChunkSize, ChunkSize, 446400}},
        {50 * 1024 * 1024 + 12345, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        const StoreResult r = store(c.size);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.size, c.size);
        // Rounds up: 655361 bytes give (655361 + 655359) / 655360 = 2 chunks, and 0 bytes give 0.
        EXPECT_EQ(r.chunks, (c.size + ChunkSize - 1) / ChunkSize);

        // Earlier rounds leave documents with the same name in the table, so the row is found by
        // the returned id.
        QSqlQuery row = gConn.query(
            u"SELECT FileName, FileExtName, FileSize, Creator, Addtime, ClassID, GUID FROM T_FileInfo WHERE ID = ?"_s,
            {r.id});
        ASSERT_TRUE(row.next());
        EXPECT_EQ(row.value(0).toString(), u"report.final"_s);
        EXPECT_EQ(row.value(1).toString(), u"docx"_s);
        EXPECT_EQ(row.value(2).toLongLong(), c.size);
        EXPECT_EQ(row.value(3).toString(), u"zhang"_s);
        EXPECT_EQ(Database::toDateTime(row.value(4)).date(), QDate(2024, 3, 9));
        EXPECT_EQ(row.value(5).toInt(), 67);
        EXPECT_EQ(row.value(6).toString(), QString::fromUtf16(Owner));

        // The type is checked along with the length because length() counts bytes for a blob but
        // characters for text.
        QSqlQuery chunks = gConn.query(
            u"SELECT FileName, length(FileData), typeof(FileData) FROM T_FileData WHERE FileID = ? ORDER BY FileName"_s,
            {r.id});
        qint64 index = 0;
        while (chunks.next()) {
            EXPECT_EQ(chunks.value(0).toString(), ChunkName(u"report.final"_s, u"docx"_s, index));
            if (!c.chunkSizes.isEmpty()) {
                // value() gives 0 past the end of the list, so a surplus chunk fails here instead
                // of reading out of range.
                EXPECT_EQ(chunks.value(1).toLongLong(), c.chunkSizes.value(index));
            }
            EXPECT_EQ(chunks.value(2).toString(), u"blob"_s);
            ++index;
        }
        EXPECT_EQ(index, r.chunks);

        const RestoreResult back = RestoreDocument(r.id, target);
        ASSERT_TRUE(back.ok) << back.error.toStdString();
        EXPECT_EQ(back.path, QDir(target).absoluteFilePath(u"report.final.docx"_s));
        EXPECT_EQ(fileHash(back.path), fileHash(source + u"/in.bin"_s));
        // Each round restores onto the file of the round before. One name in the folder means that
        // it was replaced and that no temporary file stayed.
        EXPECT_EQ(filesIn(target), QStringList {u"report.final.docx"_s});
    }
}

TEST_F(DocumentStoreTest, ChunkRowsInAnyOrderRebuildTheSameFile)
{
    const StoreResult r = store(7000000);
    ASSERT_TRUE(r.ok);
    // Written again newest first, so the engine returns them in reverse.
    gConn.query(u"CREATE TEMP TABLE saved AS SELECT * FROM T_FileData"_s);
    // 7000000 bytes make chunks 0 to 10. The rows go through a temporary table so that they can be
    // put back in descending order.
    gConn.execute(u"DELETE FROM T_FileData"_s);
    gConn.query(u"INSERT INTO T_FileData SELECT * FROM saved ORDER BY FileName DESC"_s);
    // NOT INDEXED makes SQLite walk the table itself. Finding chunk 10 first confirms that the
    // rows really lie in reverse, or the restore below would prove nothing.
    QSqlQuery first = gConn.query(u"SELECT FileName FROM T_FileData NOT INDEXED"_s);
    ASSERT_TRUE(first.next());
    EXPECT_EQ(first.value(0).toString(), u"report.final.docx.0000000010"_s);

    const RestoreResult back = RestoreDocument(r.id, target);
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    EXPECT_EQ(fileHash(back.path), fileHash(source + u"/in.bin"_s));
}

// A chunk insert that fails half-way leaves neither the info row nor any chunk.
TEST_F(DocumentStoreTest, AFailedChunkLeavesNothingStored)
{
    // Lets five chunks of a document in and refuses the sixth of the eleven that 7000000 bytes
    // need. RAISE(ABORT) undoes just the failing statement, so the info row and the first five
    // chunks can vanish only if StoreDocument rolls its transaction back.
    gConn.query(u"CREATE TRIGGER full_disk BEFORE INSERT ON T_FileData "
                "WHEN (SELECT COUNT(*) FROM T_FileData WHERE FileID = NEW.FileID) = 5 "
                "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"_s);
    const StoreResult r = store(7000000);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(u"database or disk is full"_s)) << r.error.toStdString();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileData"_s), 0);

    // A file that cannot be read stores nothing either.
    const StoreResult missing = StoreDocument(source + u"/gone.txt"_s, info(), 48);
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.isEmpty());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo"_s), 0);
}

// Each damage is reported, and the file already in the target stays as it was.
TEST_F(DocumentStoreTest, ADamagedDocumentIsReportedAndNothingHalfMadeIsLeft)
{
    // The document has 2 * 655360 + 10 = 1310730 bytes in chunks 0, 1 and 2. Losing the last chunk
    // leaves no hole in the numbers and shows only in the total, 1310720. The renamed chunks keep
    // the total right and show only in the name or the sequence. So the names, the numbering and
    // the stored size must all agree.
    const struct {
        const char *what;
        QString sql;
    } damages[] = {
        {"missing middle chunk", u"DELETE FROM T_FileData WHERE FileName LIKE '%.0000000001'"_s},
        {"missing last chunk", u"DELETE FROM T_FileData WHERE FileName LIKE '%.0000000002'"_s},
        {"gap",
            u"UPDATE T_FileData SET FileName = 'report.final.docx.0000000007' "
            "WHERE FileName LIKE '%.0000000001'"_s},
        {"foreign name",
            u"UPDATE T_FileData SET FileName = 'other.docx.0000000001' "
            "WHERE FileName LIKE '%.0000000001'"_s},
        {"short chunk",
            u"UPDATE T_FileData SET FileData = substr(FileData, 1, 100) "
            "WHERE FileName LIKE '%.0000000000'"_s},
        {"stored size too small", u"UPDATE T_FileInfo SET FileSize = FileSize - 1"_s},
        {"stored size too large", u"UPDATE T_FileInfo SET FileSize = FileSize + 1"_s},
        {"no chunks", u"DELETE FROM T_FileData"_s},
    };
    const QString kept = target + u"/report.final.docx"_s;
    for (const auto &d : damages) {
        SCOPED_TRACE(d.what);
        // The damage statements pick rows by name or take the whole table, not by FileID, so one
        // document at a time may be stored.
        gConn.execute(u"DELETE FROM T_FileData"_s);
        gConn.execute(u"DELETE FROM T_FileInfo"_s);
        const StoreResult r = store(2 * ChunkSize + 10);
        ASSERT_TRUE(r.ok);
        gConn.query(d.sql);
        {
            // The block closes the file, so its content is on disk before the restore runs.
            QFile old(kept);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write("earlier download");
        }
        const RestoreResult back = RestoreDocument(r.id, target);
        EXPECT_FALSE(back.ok);
        EXPECT_EQ(back.error, u"文档“report.final.docx”已损坏，无法还原。"_s);
        // No second file: whatever the restore had written before it met the damage is gone.
        EXPECT_EQ(filesIn(target), QStringList {u"report.final.docx"_s});
        QFile old(kept);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "earlier download");
    }

    // A duplicate needs a table without the key, as an older peer's may be.
    gConn.query(u"CREATE TABLE loose AS SELECT * FROM T_FileData"_s);
    gConn.query(u"DROP TABLE T_FileData"_s);
    gConn.query(u"ALTER TABLE loose RENAME TO T_FileData"_s);
    gConn.execute(u"DELETE FROM T_FileData"_s);
    gConn.execute(u"DELETE FROM T_FileInfo"_s);
    const StoreResult r = store(2 * ChunkSize + 10);
    ASSERT_TRUE(r.ok);
    // Chunk 1 is now there twice, which breaks both the sequence and the total size.
    gConn.query(
        u"INSERT INTO T_FileData SELECT * FROM T_FileData WHERE FileName LIKE '%.0000000001'"_s);
    const RestoreResult back = RestoreDocument(r.id, target);
    EXPECT_FALSE(back.ok);
    // An id without an info row is a failed result too, not an exception.
    EXPECT_FALSE(RestoreDocument(r.id + 100, target).ok);
}

TEST_F(DocumentStoreTest, HostileNamesWriteOnlyInsideTheTargetFolder)
{
    // Slashes and backslashes become '_', so "../x" turns into the plain name ".._x". Control
    // characters, here U+000A, U+0001 and U+007F, are dropped. "." with the extension "." would
    // join to dots alone and becomes "_".
    const struct {
        QString fileName, extName, written;
    } cases[] = {
        {u"../x"_s, u"txt"_s, u".._x.txt"_s},
        {u"../../escape"_s, u"sh"_s, u".._.._escape.sh"_s},
        {u"a/b"_s, u"txt"_s, u"a_b.txt"_s},
        {u"a\\b"_s, u"txt"_s, u"a_b.txt"_s},
        {u"."_s, u"."_s, u"_"_s},
        {u"x\ny\u0001"_s, u"t\u007fxt"_s, u"xy.txt"_s},
        {u"/etc/passwd"_s, u"x"_s, u"_etc_passwd.x"_s},
        // Not one of Qt's resource paths.
        {u":报告"_s, u"docx"_s, u":报告.docx"_s},
    };
    // The folder above target is listed before and after, so a name that climbed one level would
    // leave a new entry there.
    const QString outside = QFileInfo(target).absolutePath();
    const QStringList before = QDir(outside).entryList(QDir::AllEntries | QDir::Hidden);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        const StoreResult r = store(ChunkSize + 3, info(c.fileName, c.extName));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        // Joined as plain text, because Qt reads a name that begins with ':' as a resource path
        // and would not place it below the folder.
        const QString path = target + u'/' + c.written;
        // A file there with the execute bit keeps none of it once replaced.
        {
            QFile exe(path);
            ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
            exe.setPermissions(exe.permissions() | QFile::ExeOwner | QFile::ExeUser);
        }
        const RestoreResult back = RestoreDocument(r.id, target);
        ASSERT_TRUE(back.ok) << back.error.toStdString();
        EXPECT_EQ(back.path, QDir(target).absolutePath() + u'/' + c.written);
        // The parent must be target itself, so a file in a subfolder of it would fail as well.
        EXPECT_EQ(QFileInfo(back.path).absolutePath(), QDir(target).absolutePath());
        EXPECT_EQ(fileHash(back.path), fileHash(source + u"/in.bin"_s));
        EXPECT_FALSE(QFileInfo(back.path).isExecutable());
        // Leaves the folder empty for the next name and for the check after the loop.
        QFile::remove(back.path);
    }
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden), before);
    EXPECT_TRUE(filesIn(target).isEmpty());
}

TEST_F(DocumentStoreTest, ALinkOfTheDocumentsNameIsReplacedNotWrittenThrough)
{
    const StoreResult r = store(ChunkSize + 3);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QString outside = ws.file(u"outside.txt"_s);
    const QString name = target + u"/report.final.docx"_s;
    for (const bool pointsAtAFile : {true, false}) {
        SCOPED_TRACE(pointsAtAFile ? "link to a file" : "link to nothing yet");
        // The first round leaves a file here, which has to go before the second round so that its
        // link points to nothing.
        QFile::remove(outside);
        if (pointsAtAFile) {
            QFile f(outside);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("kept");
        }
        // The link takes the exact name that the restore is about to write.
        ASSERT_TRUE(QFile::link(outside, name));

        const RestoreResult back = RestoreDocument(r.id, target);
        ASSERT_TRUE(back.ok) << back.error.toStdString();
        EXPECT_EQ(back.path, name);
        EXPECT_FALSE(QFileInfo(name).isSymLink());
        EXPECT_EQ(fileHash(name), fileHash(source + u"/in.bin"_s));
        // Writing through the dangling link would create the outside file, so in that round it
        // must still not exist.
        EXPECT_EQ(QFileInfo::exists(outside), pointsAtAFile);
        if (pointsAtAFile) {
            // Same content and still four bytes: nothing was appended or put in its place.
            EXPECT_TRUE(fileHolds(outside, "kept") && QFileInfo(outside).size() == 4);
        }
        EXPECT_EQ(filesIn(target), QStringList {u"report.final.docx"_s});
        // A link can't be made over an existing name, so the restored file goes before the next
        // round.
        QFile::remove(name);
    }
}

// What a delete killed between its switch to full auto-vacuum and the switch
// back leaves in the file: the next open puts the mode back, or a later one
// when another workstation is writing just then.
TEST_F(DocumentStoreTest, FullAutoVacuumLeftByAKilledDeleteIsPutBackAtTheNextOpen)
{
    // SQLite reports this mode as 1 and the incremental one as 2, the values compared below.
    gConn.query(u"PRAGMA auto_vacuum = FULL"_s);
    gConn.close();
    {
        ShortBusyWait shortWait;
        Database other;
        ASSERT_TRUE(other.open(
            ConnectionString::build({}, {}, ws.databaseFile(), u"sqlite"_s), {}, nullptr));
        Transaction writing(other);
        // Changes no value but takes the write lock, which the open transaction then holds until
        // the block ends.
        other.execute(u"UPDATE T_FileInfo SET Creator = Creator"_s);
        // The open must succeed even though the mode can't be changed now; the 1 read next shows
        // that the repair was put off.
        ASSERT_TRUE(Pub_Common::OpenConnection());
        EXPECT_EQ(gConn.scalar(u"PRAGMA auto_vacuum"_s).toInt(), 1);
        gConn.close();
    }
    // The other connection and its transaction ended with the block, so this open finds the file
    // free and sets the mode back to 2.
    ws.openConnection();
    EXPECT_EQ(gConn.scalar(u"PRAGMA auto_vacuum"_s).toInt(), 2);
    EXPECT_EQ(gConn.scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
}

TEST_F(DocumentStoreTest, DeleteRemovesChunksAndInfoTogetherAndGivesTheSpaceBack)
{
    EXPECT_EQ(gConn.scalar(u"PRAGMA auto_vacuum"_s).toInt(), 2);
    EXPECT_EQ(gConn.scalar(u"PRAGMA page_size"_s).toInt(), 16384);
    // Two chunks that are never deleted. The file size with this document alone is the limit that
    // the file must come back to at the end.
    const StoreResult keep = store(ChunkSize + 1, info(u"keep"_s));
    ASSERT_TRUE(keep.ok);
    const qint64 sizeBefore = databaseSize();

    // 20 MiB is exactly 32 chunks. The marker is read straight afterwards because storing b
    // overwrites in.bin.
    const StoreResult a = store(20 * 1024 * 1024);
    ASSERT_TRUE(a.ok);
    const QByteArray marker = markerOfLargeDocument();
    ASSERT_EQ(marker.size(), 48);
    // Until a checkpoint the pages written last may still be in the log beside the file.
    ASSERT_TRUE(fileHolds(ws.databaseFile(), marker)
        || fileHolds(ws.databaseFile() + u"-wal"_s, marker));
    const StoreResult b = store(3, info(u"b"_s));
    ASSERT_TRUE(b.ok);

    // A failure half-way removes nothing and leaves the file's mode as it was.
    {
        SCOPED_TRACE("refused by the database");
        // Refuses the info rows only, so chunk rows that the same call had deleted must come back
        // with the rollback. The counts after both blocks check this.
        gConn.query(u"CREATE TRIGGER refuse BEFORE DELETE ON T_FileInfo "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
        const DeleteResult refused = DeleteDocuments({a.id, b.id}, 50);
        EXPECT_FALSE(refused.ok);
        EXPECT_TRUE(refused.error.contains(u"refused"_s));
        gConn.query(u"DROP TRIGGER refuse"_s);
    }
    {
        SCOPED_TRACE("another workstation reading, so the commit cannot write");
        // Only the rollback journal, as a file on a network share keeps it,
        // makes a commit wait for the readers.
        gConn.query(u"PRAGMA journal_mode = DELETE"_s);
        // Shortens the wait for the reader to 50 ms; the commit is meant to fail here.
        gConn.query(u"PRAGMA busy_timeout = 50"_s);
        QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"reader"_s);
        other.setDatabaseName(ws.databaseFile());
        ASSERT_TRUE(other.open());
        {
            QSqlQuery reading(other);
            // BEGIN alone takes no lock. The SELECT takes a shared one, and the open transaction
            // keeps it until the ROLLBACK, so the delete can do its work but can't commit.
            ASSERT_TRUE(reading.exec(u"BEGIN"_s));
            ASSERT_TRUE(reading.exec(u"SELECT COUNT(*) FROM T_FileData"_s));
            ASSERT_TRUE(reading.next());
            const DeleteResult busy = DeleteDocuments({a.id, b.id}, 50);
            EXPECT_FALSE(busy.ok);
            EXPECT_EQ(busy.error, u"数据库正忙，请稍后再试。"_s);
            EXPECT_TRUE(reading.exec(u"ROLLBACK"_s));
        }
        other.close();
        // Qt wants no query and no copy of the connection alive when it is removed. Hence the
        // inner block around the query and the emptied handle.
        other = {};
        QSqlDatabase::removeDatabase(u"reader"_s);
        // The rest of the test runs with the long wait and write-ahead logging again.
        gConn.query(u"PRAGMA busy_timeout = 10000"_s);
        gConn.query(u"PRAGMA journal_mode = WAL"_s);
    }
    // After both failures everything is still there: 2 chunks of keep, 32 of a and 1 of b make 35.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileData"_s), 2 + a.chunks + 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo"_s), 3);
    EXPECT_EQ(gConn.scalar(u"PRAGMA auto_vacuum"_s).toInt(), 2);
    EXPECT_EQ(gConn.scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);

    // Read beforehand because the delete has to leave these settings of the connection as it found
    // them.
    const int secureDelete = gConn.scalar(u"PRAGMA secure_delete"_s).toInt();
    const int cacheSize = gConn.scalar(u"PRAGMA cache_size"_s).toInt();

    // The third id has no row and is passed over without an error: two documents and 32 + 1 = 33
    // chunks are counted.
    const DeleteResult removed = DeleteDocuments({a.id, b.id, b.id + 1000}, 50);
    ASSERT_TRUE(removed.ok) << removed.error.toStdString();
    EXPECT_EQ(removed.documents, 2);
    EXPECT_EQ(removed.chunks, a.chunks + 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileData WHERE FileID = ?"_s, {keep.id}), 2);

    EXPECT_EQ(gConn.scalar(u"PRAGMA secure_delete"_s).toInt(), secureDelete);
    EXPECT_EQ(gConn.scalar(u"PRAGMA cache_size"_s).toInt(), cacheSize);
    EXPECT_EQ(gConn.scalar(u"PRAGMA auto_vacuum"_s).toInt(), 2);
    // Closed first so that the size and the bytes are those of the complete file. The marker must
    // be gone from it, not merely lie in pages marked free.
    gConn.close();
    EXPECT_LE(QFileInfo(ws.databaseFile()).size(), sizeBefore);
    EXPECT_FALSE(fileHolds(ws.databaseFile(), marker));
    ws.openConnection();
    // The pages of keep may have moved while the file shrank, so it is restored once more.
    EXPECT_TRUE(RestoreDocument(keep.id, target).ok);

    // An empty list is a success that deletes nothing.
    const DeleteResult none = DeleteDocuments({}, 50);
    EXPECT_TRUE(none.ok);
    EXPECT_EQ(none.documents, 0);
}

// A large document with others stored after it: their pages move down and the
// file comes back to about its size before the large one was stored. Also on
// a file a delete left in full auto-vacuum mode, which comes back incremental.
TEST_F(DocumentStoreTest, DeletingADocumentBeforeOthersMovesThemDownAndShrinksTheFile)
{
    for (const char *mode : {"INCREMENTAL", "FULL"}) {
        SCOPED_TRACE(mode);
        gConn.query(u"PRAGMA auto_vacuum = "_s + QString::fromLatin1(mode));
        const StoreResult first = store(5, info(u"first"_s));
        ASSERT_TRUE(first.ok);
        const qint64 sizeBefore = databaseSize();

        const StoreResult large = store(20 * 1024 * 1024 + 5, info(u"large"_s));
        ASSERT_TRUE(large.ok) << large.error.toStdString();
        // Taken before the next store replaces in.bin, as is laterHash further down.
        const QByteArray marker = markerOfLargeDocument();
        const qint64 sizeWithLarge = databaseSize();
        const StoreResult later = store(3 * ChunkSize + 11, info(u"later"_s));
        ASSERT_TRUE(later.ok) << later.error.toStdString();
        const QByteArray laterHash = fileHash(source + u"/in.bin"_s);
        const StoreResult last = store(5, info(u"last"_s));
        ASSERT_TRUE(last.ok);
        // What later and last added, measured while large was still stored. It is added to
        // sizeBefore to estimate the file as if large had never been there.
        const qint64 othersGrew = databaseSize() - sizeWithLarge;

        const DeleteResult removed = DeleteDocuments({large.id}, 50);
        ASSERT_TRUE(removed.ok) << removed.error.toStdString();
        EXPECT_EQ(removed.chunks, large.chunks);
        EXPECT_EQ(gConn.scalar(u"PRAGMA auto_vacuum"_s).toInt(), 2);
        // No free page may remain: the space went back to the file system and isn't just kept for
        // reuse.
        EXPECT_EQ(gConn.scalar(u"PRAGMA freelist_count"_s).toInt(), 0);
        EXPECT_EQ(gConn.scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
        // Allows 128 KiB above the estimate for pages that are laid out differently. The 20 MiB of
        // the large document would far exceed that.
        EXPECT_LE(databaseSize(), sizeBefore + othersGrew + 2 * 65536);
        EXPECT_FALSE(fileHolds(ws.databaseFile(), marker));

        // Opens each survivor after its pages could move. The hash is compared for the one that
        // spans four chunks, 3 * 655360 + 11 bytes.
        for (const StoreResult &kept : {first, later, last}) {
            const RestoreResult back = RestoreDocument(kept.id, target);
            ASSERT_TRUE(back.ok) << back.error.toStdString();
            if (kept.id == later.id)
                EXPECT_EQ(fileHash(back.path), laterHash);
        }
        // Empties the tables so that the second mode starts without documents, as the first did.
        ASSERT_TRUE(DeleteDocuments({first.id, later.id, last.id}, 50).ok);
    }
}

// Databases made by earlier versions, here rebuilt with the usual 4 KiB pages
// and with the 64 KiB of the version before, keep their page size and work as
// before; a document larger than one step of giving pages back still leaves
// the file as small as it was.
TEST_F(DocumentStoreTest, AnOlderDatabaseWithOtherPagesKeepsWorking)
{
    for (const int pageSize : {4096, 65536}) {
        SCOPED_TRACE(pageSize);
        if (!gConn.isOpen())
            ws.openConnection();
        // The page size changes only outside write-ahead logging.
        gConn.query(u"PRAGMA journal_mode = DELETE"_s);
        // The new page size is just a wish until VACUUM rebuilds the file, so the order of these
        // statements matters.
        gConn.query(u"PRAGMA page_size = "_s + QString::number(pageSize));
        gConn.query(u"VACUUM"_s);
        gConn.close();
        // Measured after the rebuild and with the connection closed, so it is the size at this
        // page size and without documents.
        const qint64 sizeBefore = QFileInfo(ws.databaseFile()).size();
        ws.openConnection();
        // Opening the database must not convert it to another page size.
        ASSERT_EQ(gConn.scalar(u"PRAGMA page_size"_s).toInt(), pageSize);

        // 36 MiB and 7 bytes make 58 chunks, the last one 393223 bytes long.
        const StoreResult r = store(36 * 1024 * 1024 + 7);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const RestoreResult back = RestoreDocument(r.id, target);
        ASSERT_TRUE(back.ok) << back.error.toStdString();
        EXPECT_EQ(fileHash(back.path), fileHash(source + u"/in.bin"_s));
        QFile::remove(back.path);

        const DeleteResult removed = DeleteDocuments({r.id}, 50);
        ASSERT_TRUE(removed.ok) << removed.error.toStdString();
        EXPECT_EQ(removed.chunks, r.chunks);
        EXPECT_EQ(gConn.scalar(u"PRAGMA freelist_count"_s).toInt(), 0);
        EXPECT_EQ(gConn.scalar(u"PRAGMA page_size"_s).toInt(), pageSize);
        // Closing completes the file before it is measured; the next round opens it again.
        gConn.close();
        EXPECT_LE(QFileInfo(ws.databaseFile()).size(), sizeBefore);
    }
}

// A file that cannot be read is named, with what the operator can do about
// it, in his own language.
TEST_F(DocumentStoreTest, AFileThatCannotBeReadIsToldInTheOperatorsWords)
{
    QDir().mkpath(source + u"/文件夹"_s);
    // A folder, a missing file and a file that opens but can't be read give three different
    // messages, each with the full path in it. The texts are compared whole, so a change of
    // wording in the store has to be made here too.
    const struct {
        QString path;
        QString error;
    } cases[] = {
        {source + u"/文件夹"_s,
            u"’"_s + source + u"/文件夹’是文件夹，不是文件。请选择其中的文件。"_s},
        {source + u"/gone.txt"_s,
            u"文件’"_s + source + u"/gone.txt’不存在，可能已被移走或删除。"_s},
        // Opens, but every read fails as on a failing disk.
        {u"/proc/self/mem"_s,
            u"读取文件’/proc/self/mem’时出错（磁盘故障或文件已损坏）。请检查磁盘，或换一份文件再试。"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const StoreResult r = StoreDocument(c.path, info(), 48);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
    }
    // Checked once after the three attempts: none of them left an info row behind.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo"_s), 0);
}

TEST_F(DocumentStoreTest, IsOpenAndFileVolume)
{
    const QString path = source + u"/held.docx"_s;
    writePatterned(path, 1000);
    const QByteArray hash = fileHash(path);
    // A free file isn't open, and the hash taken again shows that asking didn't change it. A
    // missing file isn't open either.
    EXPECT_FALSE(IsOpen(path));
    EXPECT_EQ(fileHash(path), hash);
    EXPECT_FALSE(IsOpen(source + u"/missing.docx"_s));

    // A word processor's lock on the file, taken through another open file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    // Zeroed, so start and length are 0, which means the whole file, and l_pid is 0, as this kind
    // of lock requires.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // An F_OFD_SETLK lock belongs to the open file, not to the process. An ordinary F_SETLK lock
    // wouldn't conflict with a check made by the same process, so IsOpen could not notice it here.
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
    EXPECT_TRUE(IsOpen(path));
    ::close(fd);
    // Closing the only descriptor released the lock.
    EXPECT_FALSE(IsOpen(path));

    // The name is ".~lock.", the document's name and "#". The file is empty and nothing locks the
    // document itself, so its presence in the same folder is enough for IsOpen.
    QFile lockFile(source + u"/.~lock.held.docx#"_s);
    ASSERT_TRUE(lockFile.open(QIODevice::WriteOnly));
    lockFile.close();
    EXPECT_TRUE(IsOpen(path));

    // The size in bytes; a missing file and a folder both count as 0.
    EXPECT_EQ(GetFileVolume(path), 1000);
    EXPECT_EQ(GetFileVolume(source + u"/missing.docx"_s), 0);
    EXPECT_EQ(GetFileVolume(source), 0);
    // Sizes past 4 GB, on a sparse file.
    QFile big(source + u"/big.iso"_s);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Sets the length without writing data. 5 GiB + 1 is 5368709121; cut to 32 bits it would read
    // 1073741825, so the test fails if the size ever passes through a 32-bit value.
    ASSERT_TRUE(big.resize(5LL * 1024 * 1024 * 1024 + 1));
    EXPECT_EQ(GetFileVolume(big.fileName()), 5LL * 1024 * 1024 * 1024 + 1);
}

} // namespace
