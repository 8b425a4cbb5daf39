// Two workstations saving contracts in a tight loop while a third reads a long
// report, on the generated database of 1,000,000 contracts: how long does a
// save wait? Each workstation is a program of its own (as on the network,
// where the engine's locks are the only thing they share), started by this one
// with the same database: two savers and one reader. A save is what the
// contract dialog's OK does for a new contract: the number tested and the row
// inserted under the write lock, with everything the database does on it
// (indexes, the search index, the triggers), committed; it is timed from the
// request for the lock to the commit's return. The reader runs the report's
// long statement again and again on a reader connection of its own, as the
// report window does beside the window.
//
// Printed: the number of saves, their median, 99th percentile and longest
// time, how many took over 1 s, the reports read meanwhile and the -wal's
// largest size, with the load average at the start and the end.
//
// bench_save_wait [SECONDS]   (default 30; the database is taken from
// ZENTARO_BENCH_DATA, default bench-data beside the program;
// ZENTARO_BENCH_CONTRACTS picks a smaller one)
#include "core/Globals.h"
#include "core/loaders/Aside.h"
#include "core/schema/SearchIndex.h"
#include "core/schema/SettledTotals.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/DiskSettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString databasePath()
{
    const qint64 n = qEnvironmentVariableIntValue("ZENTARO_BENCH_CONTRACTS");
    QString folder = qEnvironmentVariable("ZENTARO_BENCH_DATA");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + u"/bench-data"_s;
    return folder + u"/contracts-%1.db"_s.arg(n > 0 ? n : 1000000);
}

QString loadAverage()
{
    QFile f(u"/proc/loadavg"_s);
    if (!f.open(QIODevice::ReadOnly))
        return u"?"_s;
    return QString::fromLatin1(f.readAll().split(' ').mid(0, 3).join(' '));
}

void openDatabase()
{
    QString error;
    const QString path = databasePath();
    if (!QFileInfo::exists(path))
        qFatal("no database %s: make it with zentaroht_gendata", qPrintable(path));
    if (!gConn.open(ConnectionString::build({}, {}, path, u"sqlite"_s), {}, &error))
        qFatal("%s", qPrintable(error));
}

// One workstation saving new contracts until the time is up; prints one line
// per save: the milliseconds it took, when it had the write lock and when its
// rows were written (before the commit), or "busy" for a save that failed as busy.
int saver(int seconds, const QString &name)
{
    openDatabase();
    QElapsedTimer run;
    run.start();
    int serial = 0;
    // Numbers of this run's own: the file keeps the contracts of earlier runs.
    const QString prefix = u"SW-"_s + QString::number(QDateTime::currentMSecsSinceEpoch(), 36)
        + u'-' + name + u'-';
    while (run.elapsed() < seconds * 1000) {
        const QString bh = prefix + QString::number(++serial);
        QElapsedTimer clock;
        clock.start();
        try {
            Transaction transaction(gConn);
            const double locked = double(clock.nsecsElapsed()) / 1e6;
            if (gConn.scalar(u"SELECT count(*) FROM T_Contract WHERE Bh=? AND ID<>?"_s,
                         {Database::verbatim(bh), 0})
                    .toInt()
                > 0)
                qFatal("number %s taken", qPrintable(bh));
            const QDate today = QDate::currentDate();
            gConn.insert(u"T_Contract"_s,
                {u"Bh"_s, u"ClassID"_s, u"MC"_s, u"XmID"_s, u"YWY"_s, u"ZJE"_s, u"PZ"_s,
                    u"QDRQ"_s, u"KSRQ"_s, u"JSRQ"_s, u"SSBM"_s, u"JFKHID"_s, u"YFKHID"_s,
                    u"SFLX"_s, u"HTZYNR"_s, u"HTZT"_s, u"ISSP"_s, u"ISGD"_s, u"ADDREN"_s,
                    u"ADDTIME"_s, u"GUID"_s},
                {Database::verbatim(bh), 1, Database::verbatim(u"并发保存测试合同"_s), 0, 0,
                    12345.67, 0, today, today, today.addYears(1), 1, 1, 2, 10,
                    Database::verbatim(u"两台工作站同时保存"_s), 116, 0, 0,
                    Database::verbatim(u"Admin"_s), today,
                    Database::verbatim(QUuid::createUuid().toString(QUuid::WithoutBraces))});
            const double written = double(clock.nsecsElapsed()) / 1e6;
            transaction.commit();
            std::printf("%.3f %.3f %.3f\n", double(clock.nsecsElapsed()) / 1e6, locked, written);
        } catch (const DbError &e) {
            std::printf("busy %.3f %s\n", double(clock.nsecsElapsed()) / 1e6,
                e.isBusy() ? "" : qPrintable(e.message()));
        }
        std::fflush(stdout);
    }
    gConn.close();
    return 0;
}

// The third workstation: a report's long statement, read again and again
// through a reader connection as the report window reads it.
int reader(int seconds)
{
    openDatabase();
    Database db;
    if (!db.openCopy(Mod_DataManager::ReaderSettings(Mod_DataManager::Reads::Lookups)))
        qFatal("no reader connection");
    QElapsedTimer run;
    run.start();
    int reports = 0;
    while (run.elapsed() < seconds * 1000) {
        QElapsedTimer clock;
        clock.start();
        // Every contract's lines by customer: a statement that reads the
        // whole of both tables.
        QSqlQuery q = db.query(u"SELECT c.JFKHID, COUNT(*), SUM(s.Ysyfje), SUM(s.Sssfje) FROM "
                               "T_Contract c JOIN T_ContractSZ s ON s.Contract_ID=c.ID GROUP BY "
                               "c.JFKHID"_s);
        qint64 rows = 0;
        while (q.next())
            ++rows;
        ++reports;
        std::printf("report %.0f ms, %lld rows\n", double(clock.nsecsElapsed()) / 1e6,
            static_cast<long long>(rows));
        std::fflush(stdout);
    }
    return 0;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 3 && args[1] == u"--saver"_s)
        return saver(args[2].toInt(), args[3]);
    if (args.size() > 2 && args[1] == u"--reader"_s)
        return reader(args[2].toInt());

    const int seconds = args.size() > 1 ? std::max(1, args[1].toInt()) : 30;
    // The program's own start: write-ahead logging on a local disk, the kept
    // tables made once.
    openDatabase();
    DiskSettings::applyJournal(gConn, databasePath());
    if (!SettledTotals::addIfMissing(gConn))
        qFatal("the database could not be prepared");
    SearchIndex::addIfMissing(gConn);
    const QString journal = gConn.scalar(u"PRAGMA journal_mode"_s).toString();
    gConn.close();

    const QString start = loadAverage();
    const QString self = QCoreApplication::applicationFilePath();
    QProcess savers[2], report;
    report.start(self, {u"--reader"_s, QString::number(seconds + 2)});
    report.waitForStarted();
    // The long read is under way before the saves start.
    QThread::msleep(1000);
    for (int i = 0; i < 2; ++i)
        savers[i].start(self, {u"--saver"_s, QString::number(seconds), QString::number(i + 1)});
    qint64 walPeak = 0;
    const QString wal = databasePath() + u"-wal"_s;
    while (savers[0].state() != QProcess::NotRunning || savers[1].state() != QProcess::NotRunning) {
        for (QProcess &p : savers)
            p.waitForFinished(100);
        walPeak = std::max(walPeak, QFileInfo(wal).size());
    }
    report.waitForFinished(-1);

    std::vector<double> all;
    int busy = 0;
    for (int i = 0; i < 2; ++i) {
        std::vector<double> times, lockWaits, commits;
        for (const QByteArray &line : savers[i].readAllStandardOutput().split('\n')) {
            if (line.startsWith("busy")) {
                ++busy;
            } else if (!line.isEmpty()) {
                const QList<QByteArray> f = line.split(' ');
                times.push_back(f.value(0).toDouble());
                lockWaits.push_back(f.value(1).toDouble());
                commits.push_back(f.value(0).toDouble() - f.value(2).toDouble());
            }
        }
        // Of the longest saves, how much was the wait for the lock and how much the commit.
        for (size_t k = 0; k < times.size(); ++k) {
            if (times[k] > 1000)
                std::printf("  save of %.0f ms: %.0f ms waiting for the lock, %.0f ms in the "
                            "commit\n",
                    times[k], lockWaits[k], commits[k]);
        }
        std::printf("workstation %d: lock wait median %.1f ms, p99 %.1f ms, longest %.1f ms; "
                    "commit median %.1f ms, longest %.1f ms\n",
            i + 1, percentile(lockWaits, 0.5), percentile(lockWaits, 0.99),
            lockWaits.empty() ? 0.0 : *std::max_element(lockWaits.begin(), lockWaits.end()),
            percentile(commits, 0.5),
            commits.empty() ? 0.0 : *std::max_element(commits.begin(), commits.end()));
        std::printf("workstation %d: %zu saves, median %.1f ms, p99 %.1f ms, longest %.1f ms, "
                    "%lld over 1 s\n",
            i + 1, times.size(), percentile(times, 0.5), percentile(times, 0.99),
            times.empty() ? 0.0 : *std::max_element(times.begin(), times.end()),
            static_cast<long long>(std::count_if(
                times.begin(), times.end(), [](double t) { return t > 1000; })));
        all.insert(all.end(), times.begin(), times.end());
        const QByteArray errors = savers[i].readAllStandardError();
        if (!errors.trimmed().isEmpty())
            std::fprintf(stderr, "workstation %d: %s\n", i + 1, errors.constData());
    }
    const QList<QByteArray> reports = report.readAllStandardOutput().trimmed().split('\n');
    std::printf("reader: %lld long reports read (%s)\n", static_cast<long long>(reports.size()),
        reports.isEmpty() ? "" : reports.first().constData());
    std::printf("all: %zu saves in %d s, median %.1f ms, p99 %.1f ms, longest %.1f ms, %lld over "
                "1 s, %d failed as busy; journal %s, largest -wal %.1f MiB; load average %s at "
                "the start, %s at the end\n",
        all.size(), seconds, percentile(all, 0.5), percentile(all, 0.99),
        all.empty() ? 0.0 : *std::max_element(all.begin(), all.end()),
        static_cast<long long>(
            std::count_if(all.begin(), all.end(), [](double t) { return t > 1000; })),
        busy, qPrintable(journal), double(walPeak) / 1048576.0, qPrintable(start),
        qPrintable(loadAverage()));
    const bool ok = busy == 0
        && std::none_of(all.begin(), all.end(), [](double t) { return t > 1000; });
    return ok ? 0 : 1;
}
