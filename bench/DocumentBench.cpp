// One large document stored, rebuilt and deleted, each beside the bare way
// of doing the same work durably in the same run, with the peak resident
// memory of each step and the database file's size around it. The store
// returns only once its rows are on disk, so its baseline is cp followed by
// an fsync of the copy and of its folder; the rebuild's is the same copy out
// of the stored file; the delete's is rm followed by an fsync of the folder.
// Plain cp and rm are printed beside them for reference. The delete is timed
// until the file is back to its size before, as rm has given its space back
// when it ends. Then the document is stored again with a smaller one after it
// and deleted once more, which also moves the later one's pages down.
//
// bench_documents [MEGABYTES [PAGE_SIZE]]   (default 1024; files go to
// ZENTARO_BENCH_DATA, default bench-data beside the program; with PAGE_SIZE
// the new database is first rebuilt by VACUUM with that page size, the way an
// existing database is converted)
#include "core/Globals.h"
#include "core/common/IdleCheckpoint.h"
#include "core/schema/CreateDatabase.h"
#include "documents/store/DocumentStore.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Database.h"
#include "platform/db/DiskSettings.h"
#include "platform/protect/PasswordHash.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A line of /proc/self/status in KiB: VmHWM is the peak resident memory since
// the last reset, VmRSS the resident memory now.
qint64 statusKiB(const QByteArray &key)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(key + ':')))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void resetPeakRss()
{
    QFile clear(u"/proc/self/clear_refs"_s);
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void flushWrites(const QString &path)
{
    // Written data is on disk before each step starts, so no step pays for
    // an earlier one's write-back.
    QProcess::execute(u"sync"_s, {path});
}

struct Step {
    double seconds = 0;
    qint64 peakKiB = 0;
    qint64 beforeKiB = 0;
};

Step measure(const std::function<void()> &work)
{
    resetPeakRss();
    const qint64 before = statusKiB("VmRSS");
    QElapsedTimer t;
    t.start();
    work();
    return {t.nsecsElapsed() / 1e9, statusKiB("VmHWM"), before};
}

Step runProgram(const QString &program, const QStringList &args)
{
    QElapsedTimer t;
    t.start();
    if (QProcess::execute(program, args) != 0)
        qFatal("%s failed", qPrintable(program));
    return {t.nsecsElapsed() / 1e9, 0, 0};
}

// coreutils' sync with arguments fsyncs each named file or folder.
Step fsyncPaths(const QStringList &paths)
{
    return runProgram(u"sync"_s, paths);
}

Step plus(const Step &a, const Step &b)
{
    return {a.seconds + b.seconds, 0, 0};
}

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex();
}

// Turns the event loop until the file is no larger than size, for at most
// 30 s; the time from the start of the step (which took step.seconds) to that
// moment, or -1 seconds when the file stayed larger.
Step waitForSize(const QString &path, qint64 size, const Step &step)
{
    QElapsedTimer t;
    t.start();
    while (QFileInfo(path).size() > size && t.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    if (QFileInfo(path).size() > size)
        return {-1, 0, 0};
    return {step.seconds + t.nsecsElapsed() / 1e9, 0, 0};
}

double mbps(qint64 bytes, double seconds)
{
    return seconds > 0 ? bytes / 1048576.0 / seconds : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;
    const qint64 size = megabytes * 1024 * 1024;

    QString base = qEnvironmentVariable("ZENTARO_BENCH_DATA");
    if (base.isEmpty())
        base = QCoreApplication::applicationDirPath() + u"/bench-data"_s;
    QDir().mkpath(base);
    QTemporaryDir work(base + u"/documents-XXXXXX"_s);
    if (!work.isValid())
        qFatal("cannot make a folder in %s", qPrintable(base));
    const QString source = work.filePath(u"source.bin"_s);
    const QString copy = work.filePath(u"copy.bin"_s);
    const QString database = work.filePath(u"store.db"_s);
    const QString target = work.filePath(u"target"_s);
    const QString copyOut = work.filePath(u"copy-out"_s);
    QDir().mkpath(target);
    QDir().mkpath(copyOut);

    const auto writeSource = [](const QString &path, qint64 bytes) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (qint64 at = 0; at < bytes; at += block.size()) {
            for (qsizetype i = 0; i < block.size(); i += 8)
                std::memcpy(block.data() + i, &at, 8), block[i] = static_cast<char>(i);
            f.write(block.constData(), std::min<qint64>(block.size(), bytes - at));
        }
    };
    writeSource(source, size);
    QString error;
    if (!CreateDatabase::createSqliteFile(database, PasswordHash::generate(), &error))
        qFatal("%s", qPrintable(error));
    if (!gConn.open(ConnectionString::build({}, {}, database, u"sqlite"_s), {}, &error))
        qFatal("%s", qPrintable(error));
    if (argc > 2) {
        // The page size changes only outside write-ahead logging.
        gConn.query(u"PRAGMA journal_mode = DELETE"_s);
        gConn.query(u"PRAGMA page_size = "_s + QString::number(QByteArray(argv[2]).toInt()));
        gConn.query(u"VACUUM"_s);
    }
    // As the program's own opener: the log is taken into the file when the
    // work pauses, which gives a delete's space back.
    DiskSettings::applyJournal(gConn, database);
    IdleCheckpoint::Install();
    // The library's documents are deleted by a manager.
    gIsManager = true;
    const int pageSize = gConn.scalar(u"PRAGMA page_size"_s).toInt();
    const QByteArray sourceHash = fileHash(source);
    const qint64 dbBefore = QFileInfo(database).size();
    flushWrites(work.path());

    const Step cp = runProgram(u"cp"_s, {source, copy});
    // The store and the rebuild reach the disk before they finish; cp does not.
    const Step cpSync = plus(cp, fsyncPaths({copy, work.path()}));
    flushWrites(work.path());

    DocumentStore::StoreResult stored;
    const Step store = measure([&] {
        stored = DocumentStore::StoreDocument(
            source, {u"source"_s, u"bin"_s, u"bench"_s, QDate::currentDate(), 83, u"000"_s}, 48);
    });
    if (!stored.ok)
        qFatal("store: %s", qPrintable(stored.error));
    const qint64 dbStored = QFileInfo(database).size();
    flushWrites(work.path());

    // The copy stands for the stored document's bytes.
    const QString copied = copyOut + u"/copy.bin"_s;
    const Step cpOut = runProgram(u"cp"_s, {copy, copied});
    const Step cpOutSync = plus(cpOut, fsyncPaths({copied, copyOut}));
    QFile::remove(copied);
    flushWrites(work.path());

    DocumentStore::RestoreResult restored;
    const Step restore
        = measure([&] { restored = DocumentStore::RestoreDocument(stored.id, target); });
    if (!restored.ok)
        qFatal("rebuild: %s", qPrintable(restored.error));
    const bool same = fileHash(restored.path) == sourceHash;
    flushWrites(work.path());

    const Step rm = runProgram(u"rm"_s, {copy});
    const Step rmSync = plus(rm, fsyncPaths({work.path()}));
    flushWrites(work.path());
    DocumentStore::DeleteResult deleted;
    const Step remove = measure([&] { deleted = DocumentStore::DeleteDocuments({stored.id}, 50); });
    if (!deleted.ok)
        qFatal("delete: %s", qPrintable(deleted.error));
    const qint64 dbAtReturn = QFileInfo(database).size();
    // With write-ahead logging the delete's pages are in the -wal when it
    // returns and the file is cut short only when they are checkpointed, which
    // the program does once it is idle. rm + fsync has given the space back
    // when it ends; so the delete is timed until the file is back to its size
    // before, the event loop turning meanwhile, or counted as not given back.
    const Step spaceBack = waitForSize(database, dbBefore, remove);
    const qint64 dbAfter = QFileInfo(database).size();
    const qint64 walAfter = QFileInfo(database + u"-wal"_s).size();

    // The same document again with one of a sixteenth of its size stored after
    // it: deleting the first now also moves the later one's pages down before
    // the file is cut short. The later one must come back unchanged.
    const qint64 laterSize = size / 16;
    const QString later = work.filePath(u"later.bin"_s);
    writeSource(later, laterSize);
    const DocumentStore::DocumentInfo again
        = {u"source"_s, u"bin"_s, u"bench"_s, QDate::currentDate(), 83, u"000"_s};
    const DocumentStore::StoreResult first = DocumentStore::StoreDocument(source, again, 48);
    const DocumentStore::StoreResult second = DocumentStore::StoreDocument(
        later, {u"later"_s, u"bin"_s, u"bench"_s, QDate::currentDate(), 83, u"000"_s}, 48);
    if (!first.ok || !second.ok)
        qFatal("store: %s", qPrintable(first.error + second.error));
    const qint64 dbBoth = QFileInfo(database).size();
    flushWrites(work.path());
    DocumentStore::DeleteResult deletedFirst;
    const Step removeFirst
        = measure([&] { deletedFirst = DocumentStore::DeleteDocuments({first.id}, 50); });
    if (!deletedFirst.ok)
        qFatal("delete: %s", qPrintable(deletedFirst.error));
    const qint64 dbLater = QFileInfo(database).size();
    const QString integrity = gConn.scalar(u"PRAGMA integrity_check"_s).toString();
    QFile::remove(restored.path);
    const DocumentStore::RestoreResult laterBack
        = DocumentStore::RestoreDocument(second.id, target);
    const bool laterSame = laterBack.ok && fileHash(laterBack.path) == fileHash(later);
    gConn.close();

    std::printf("document of %lld MiB in %lld chunks, page size %d; rebuilt file identical: %s\n",
        static_cast<long long>(megabytes), static_cast<long long>(stored.chunks), pageSize,
        same ? "yes" : "NO");
    std::printf("%-17s %10s %10s %12s %14s %14s\n", "step", "seconds", "MiB/s", "vs baseline",
        "RSS before KiB", "peak RSS KiB");
    const auto row = [](const char *name, const Step &s, double bytes, const Step *reference) {
        std::printf("%-17s %10.3f %10s %12s %14s %14s\n", name, s.seconds,
            bytes > 0 ? qPrintable(QString::number(mbps(bytes, s.seconds), 'f', 1)) : "",
            reference
                ? qPrintable(QString::number(100 * reference->seconds / s.seconds, 'f', 0) + u'%')
                : "",
            s.peakKiB ? qPrintable(QString::number(s.beforeKiB)) : "",
            s.peakKiB ? qPrintable(QString::number(s.peakKiB)) : "");
    };
    row("cp", cp, size, nullptr);
    row("cp + fsync", cpSync, size, nullptr);
    row("store", store, size, &cpSync);
    row("cp out", cpOut, size, nullptr);
    row("cp out + fsync", cpOutSync, size, nullptr);
    row("rebuild", restore, size, &cpOutSync);
    row("rm", rm, 0, nullptr);
    row("rm + fsync", rmSync, 0, nullptr);
    row("delete returned", remove, 0, nullptr);
    if (spaceBack.seconds >= 0)
        row("delete, space back", spaceBack, 0, &rmSync);
    else
        std::printf("%-17s %10s  (the file was not back to its size within 30 s)\n",
            "delete, space back", "-");
    row("delete, not last", removeFirst, 0, nullptr);
    std::printf("database file: %lld bytes before, %lld stored, %lld when the delete returned, "
                "%lld after the wait; -wal %lld bytes\n",
        static_cast<long long>(dbBefore), static_cast<long long>(dbStored),
        static_cast<long long>(dbAtReturn), static_cast<long long>(dbAfter),
        static_cast<long long>(walAfter));
    std::printf("not last: %lld bytes with a later document of %lld MiB, %lld after deleting the "
                "first; integrity %s; later document rebuilt identical: %s\n",
        static_cast<long long>(dbBoth), static_cast<long long>(laterSize / 1048576),
        static_cast<long long>(dbLater), qPrintable(integrity), laterSame ? "yes" : "NO");
    return same && laterSame && integrity == u"ok"_s && dbAfter <= dbBefore ? 0 : 1;
}
