// Two workstations saving contracts in a tight loop while a third reads long
// reports back to back, on the generated database of 1,000,000 contracts: how
// long does a save wait, and how large does the log grow? Each workstation is
// a program of its own (as on the network, where the engine's locks are the
// only thing they share), started by this one with the same database.
//
// A saver starts as the program does (its connection opened from sys.ini, so
// that the idle checkpoint and the log's bound run as they do for an
// operator) and saves new contracts through the contract dialog's OK, with
// "keep adding" on, turning the event loop between saves. A save is timed from
// the click to its return; the write lock's start and end within it are
// taken where the connection reports its writes. Once the saving stops the
// savers stay open, idle, as workstations left running do. The reader builds
// the fourteen statistics reports over every year back to back, as the
// report window builds them.
//
// Printed: each workstation's saves with their median, 99th percentile and
// longest wait; how many waited over 50 ms for the write lock beyond what the
// other workstation's saves held it (that is, behind the emptying of the log);
// the log written per save; the largest -wal at any moment and the disk space
// it took; its size 5 s after the saving stopped; the reports read; the load
// average at the start and the end. The run fails when the log passes
// 128 MiB, a save waits over 1 s, a save waits over 50 ms behind the emptying
// of the log, the log is not empty 5 s after the saving stopped, or a save
// fails.
//
// bench_save_wait [SECONDS [PAUSE_MS]]   (default 60 s, and the reports back
// to back; PAUSE_MS puts a pause between two reports, as an operator reading
// the last one makes; the database is taken from
// ZENTARO_BENCH_DATA, default bench-data beside the program, and written to:
// use a copy; ZENTARO_BENCH_CONTRACTS picks a smaller one)
#include "bench/BenchDesktop.h"
#include "contracts/records/frmPactMdy.h"
#include "core/Globals.h"
#include "core/common/Connection.h"
#include "core/common/Purview.h"
#include "core/common/Settings.h"
#include "core/loaders/Aside.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/VSFlexGrid.h"
#include "reports/ReportKinds.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 LogLimitBytes = qint64(128) * 1024 * 1024;
constexpr double SaveLimitMs = 1000;
constexpr double EmptyingLimitMs = 50;
constexpr int AfterMs = 5000;

// One clock for every process of the run: the system's monotonic clock.
qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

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

// The log's size and the disk space it takes, 0 when it is not there.
std::pair<qint64, qint64> logSize(const QByteArray &wal)
{
    struct stat st { };
    if (::stat(wal.constData(), &st) != 0)
        return {0, 0};
    return {qint64(st.st_size), qint64(st.st_blocks) * 512};
}

// Success is the dialog's one message; any other is a save that failed.
class SaverDesktop : public BenchDesktop {
public:
    int messageBox(const QString &prompt, int buttons, const QString &title) override
    {
        if (prompt == u"新增成功(请刷新)。"_s)
            return 1;
        return BenchDesktop::messageBox(prompt, buttons, title);
    }
};

qint32 firstId(const QString &sql)
{
    const QVariant id = gConn.scalar(sql);
    if (!id.isValid())
        qFatal("no row for %s", qPrintable(sql));
    return id.toInt();
}

// One workstation: saves new contracts through the dialog until the deadline,
// then stays open and idle for idleMs. Prints one line per save: "save"
// with the click's start and end, the moments the write lock was taken and
// given back, and the log's growth under it (ns and bytes); "failed" for a
// save that showed a message.
// The program's start on a workstation folder of its own: the connection
// opened from sys.ini, with everything the start makes of an older file.
void startAsTheProgram(const QTemporaryDir &home)
{
    qputenv("ZENTARO_HOME", home.path().toUtf8());
    const QString ini = home.path() + u"/sys.ini"_s;
    Pub_Common::WriteIni(u"database"_s, u"server"_s, u"sqlite"_s, ini);
    Pub_Common::WriteIni(u"database"_s, u"DatabaseName"_s, databasePath(), ini);
    if (!QFileInfo::exists(databasePath()))
        qFatal("no database %s: make it with zentaroht_gendata", qPrintable(databasePath()));
    if (!Pub_Common::OpenConnection())
        qFatal("the database could not be opened");
}

// One workstation: saves new contracts through the dialog until the deadline,
// then stays open and idle for idleMs. Prints one line per save: "save"
// with the click's start and end, the moments the write lock was taken and
// given back, and the log's growth under it (ns and bytes); "failed" for a
// save that showed a message.
int saver(qint64 deadlineNs, int idleMs, const QString &name)
{
    QTemporaryDir home;
    gSysTitle = QString::fromUtf16(SysTitleText);
    auto ownDesktop = std::make_unique<SaverDesktop>();
    SaverDesktop *desktop = ownDesktop.get();
    Desktop::install(std::move(ownDesktop));
    startAsTheProgram(home);
    gIsManager = true;
    gUserAccount = u"Admin"_s;
    gUserDeptID = u"-1"_s;
    Pub_Common::SetScopes(Pub_Common::BuildScopes(true, gUserDeptID, gUserAccount));

    // The connection reports the write lock's start (its BEGIN) and end (its
    // COMMIT) to the idle checkpoint; the bench notes them on the way.
    const QByteArray wal = QFile::encodeName(gConn.copySettings().databaseName + u"-wal"_s);
    std::vector<std::pair<qint64, qint64>> writes;
    const std::function<void()> keeper = gConn.writeObserver();
    gConn.setWriteObserver([&] {
        writes.emplace_back(nowNs(), logSize(wal).first);
        if (keeper)
            keeper();
    });

    const qint32 kind = firstId(u"SELECT MIN(ID) FROM T_PactKind"_s);
    const qint32 dept = firstId(u"SELECT MIN(ID) FROM T_PactDeptKind"_s);
    const qint32 partyA = firstId(u"SELECT MIN(ID) FROM T_Customer"_s);
    const qint32 partyB = firstId(u"SELECT MAX(ID) FROM T_Customer"_s);
    frmPactMdy dialog;
    if (!dialog.PrepareNew(frmPactMdy::Origin::ContractList))
        qFatal("the dialog could not be prepared");
    dialog.Check2->setChecked(true);
    // Numbers of this run's own: the file keeps the contracts of earlier runs.
    const QString prefix
        = u"SW-"_s + QString::number(QDateTime::currentMSecsSinceEpoch(), 36) + u'-' + name + u'-';
    int serial = 0;
    while (nowNs() < deadlineNs) {
        dialog.Text1->setText(prefix + QString::number(++serial));
        dialog.Text4->setText(u"并发保存测试合同"_s);
        dialog.Text2->setText(u"合同分类"_s);
        dialog.Text2->setProperty("Tag", QString::number(kind));
        dialog.Text13->setText(u"12345.67"_s);
        dialog.Text10->setText(u"部门"_s);
        dialog.Text10->setProperty("Tag", QString::number(dept));
        dialog.Text16->setText(u"甲方"_s);
        dialog.Text16->setProperty("Tag", QString::number(partyA));
        dialog.Text12->setText(u"乙方"_s);
        dialog.Text12->setProperty("Tag", QString::number(partyB));
        for (ComboBox *list : {dialog.Combo1, dialog.Combo4, dialog.Combo2}) {
            if (list->currentIndex() < 0)
                list->setCurrentIndex(0);
        }
        writes.clear();
        const int messages = desktop->messages;
        const qint64 start = nowNs();
        dialog.Command2_Click();
        const qint64 end = nowNs();
        if (desktop->messages != messages || writes.size() != 2) {
            std::printf(
                "failed %lld %lld\n", static_cast<long long>(start), static_cast<long long>(end));
        } else {
            std::printf("save %lld %lld %lld %lld %lld\n", static_cast<long long>(start),
                static_cast<long long>(end), static_cast<long long>(writes[0].first),
                static_cast<long long>(writes[1].first),
                static_cast<long long>(writes[1].second - writes[0].second));
        }
        std::fflush(stdout);
        // The turn of the event loop between two clicks.
        QCoreApplication::processEvents();
    }
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < idleMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    gConn.close();
    return 0;
}

// The third workstation: the statistics reports over every year, one kind
// after the other and again, built into a grid as the report window builds
// them (their statements read beside the window), until the deadline, with
// a pause of pauseMs between two reports. Prints "report" with the kind, the
// time and the rows of each.
int reader(qint64 deadlineNs, int pauseMs)
{
    QTemporaryDir home;
    startAsTheProgram(home);
    gIsManager = true;
    gUserAccount = u"Admin"_s;
    gUserDeptID = u"-1"_s;
    Pub_Common::SetScopes(Pub_Common::BuildScopes(true, gUserDeptID, gUserAccount));
    VSFlexGrid grid;
    for (qsizetype k = 0; nowNs() < deadlineNs; ++k) {
        const QString kind = ReportKinds().at(k % ReportKinds().size()).key;
        QElapsedTimer clock;
        clock.start();
        try {
            BuildReport(grid, {kind, QDate(2019, 1, 1), QDate(2026, 12, 31), {}, true});
        } catch (const DbError &e) {
            std::printf("report-failed %s %s\n", qPrintable(kind), qPrintable(e.message()));
        }
        std::printf("report %.0f %d %s\n", double(clock.nsecsElapsed()) / 1e6, grid.Rows() - 1,
            qPrintable(kind));
        std::fflush(stdout);
        QThread::msleep(pauseMs);
    }
    Mod_DataManager::EndReaders();
    gConn.close();
    return 0;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

double longest(const std::vector<double> &v)
{
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

struct Save {
    qint64 start, end, locked, released, logged;
};

// How long [from, to] lies under the given intervals, which do not overlap.
qint64 coveredNs(qint64 from, qint64 to, const std::vector<Save> &held)
{
    qint64 covered = 0;
    for (const Save &s : held) {
        const qint64 a = std::max(from, s.locked), b = std::min(to, s.released);
        if (b > a)
            covered += b - a;
    }
    return covered;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 4 && args[1] == u"--saver"_s)
        return saver(args[2].toLongLong(), args[3].toInt(), args[4]);
    if (args.size() > 3 && args[1] == u"--reader"_s)
        return reader(args[2].toLongLong(), args[3].toInt());

    const int seconds = args.size() > 1 ? std::max(1, args[1].toInt()) : 60;
    const int pauseMs = args.size() > 2 ? std::max(0, args[2].toInt()) : 0;
    // The program's start, once before the workstations': write-ahead
    // logging on a local disk, the kept tables and the indexes made.
    QTemporaryDir home;
    startAsTheProgram(home);
    const QString journal = gConn.scalar(u"PRAGMA journal_mode"_s).toString();
    const qint64 pageSize = gConn.scalar(u"PRAGMA page_size"_s).toLongLong();
    gConn.close();

    const QString loadAtStart = loadAverage();
    const QString self = QCoreApplication::applicationFilePath();
    const qint64 savingStarts = nowNs() + qint64(1500) * 1000000;
    const qint64 savingStops = savingStarts + qint64(seconds) * 1000000000;
    const qint64 afterwards = savingStops + qint64(AfterMs) * 1000000;
    // Everybody stays a little longer than the look at the log afterwards.
    const qint64 end = afterwards + qint64(2000) * 1000000;
    QProcess savers[2], report;
    report.start(self, {u"--reader"_s, QString::number(end), QString::number(pauseMs)});
    report.waitForStarted();
    // The long read is under way before the saves start.
    while (nowNs() < savingStarts - qint64(500) * 1000000)
        QThread::msleep(10);
    for (int i = 0; i < 2; ++i)
        savers[i].start(self,
            {u"--saver"_s, QString::number(savingStops),
                QString::number((end - savingStops) / 1000000), QString::number(i + 1)});
    qint64 walPeak = 0, walPeakDisk = 0, walAfter = -1;
    const QByteArray wal = QFile::encodeName(databasePath() + u"-wal"_s);
    while (savers[0].state() != QProcess::NotRunning || savers[1].state() != QProcess::NotRunning
        || report.state() != QProcess::NotRunning) {
        const auto [size, disk] = logSize(wal);
        walPeak = std::max(walPeak, size);
        walPeakDisk = std::max(walPeakDisk, disk);
        if (walAfter < 0 && nowNs() >= afterwards)
            walAfter = size;
        for (QProcess *p : {&savers[0], &savers[1], &report})
            p->waitForFinished(2);
    }
    if (walAfter < 0)
        qFatal("the workstations ended before the log was looked at");

    std::vector<Save> saves[2];
    int failed = 0;
    for (int i = 0; i < 2; ++i) {
        for (const QByteArray &line : savers[i].readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.value(0) == "failed")
                ++failed;
            else if (f.value(0) == "save" && f.size() == 6)
                saves[i].push_back({f[1].toLongLong(), f[2].toLongLong(), f[3].toLongLong(),
                    f[4].toLongLong(), f[5].toLongLong()});
        }
        const QByteArray errors = savers[i].readAllStandardError();
        if (!errors.trimmed().isEmpty())
            std::fprintf(stderr, "workstation %d: %s\n", i + 1, errors.constData());
        if (savers[i].exitStatus() != QProcess::NormalExit || savers[i].exitCode() != 0)
            ++failed;
    }

    std::vector<double> all, perSave;
    int behindEmptying = 0;
    double longestBehindEmptying = 0;
    for (int i = 0; i < 2; ++i) {
        std::vector<double> waits;
        for (const Save &s : saves[i]) {
            waits.push_back(double(s.end - s.start) / 1e6);
            if (s.logged > 0)
                perSave.push_back(double(s.logged));
            // The wait for the write lock that the other workstation's saves
            // do not account for: the lock was held by the emptying of the log.
            const double unexplained
                = double(s.locked - s.start - coveredNs(s.start, s.locked, saves[1 - i])) / 1e6;
            longestBehindEmptying = std::max(longestBehindEmptying, unexplained);
            if (unexplained > EmptyingLimitMs)
                ++behindEmptying;
        }
        std::printf("workstation %d: %zu saves, wait median %.1f ms, p99 %.1f ms, longest %.1f "
                    "ms\n",
            i + 1, waits.size(), percentile(waits, 0.5), percentile(waits, 0.99), longest(waits));
        all.insert(all.end(), waits.begin(), waits.end());
    }
    std::vector<double> reports;
    std::map<QByteArray, std::vector<double>> reportsOf;
    int reportsFailed = 0;
    for (const QByteArray &line : report.readAllStandardOutput().split('\n')) {
        if (line.startsWith("report-failed ")) {
            ++reportsFailed;
            std::printf("%s\n", line.constData());
        } else if (line.startsWith("report ")) {
            reports.push_back(line.split(' ').value(1).toDouble());
            reportsOf[line.split(' ').value(3)].push_back(reports.back());
        }
    }
    for (const auto &[kind, times] : reportsOf)
        std::printf("report %s: %zu, median %.0f ms, longest %.0f ms\n", kind.constData(),
            times.size(), percentile(times, 0.5), longest(times));
    const auto overSave
        = std::count_if(all.begin(), all.end(), [](double t) { return t > SaveLimitMs; });
    std::printf(
        "reader: %zu reports over every year, median %.0f ms, longest %.0f ms, %d ms between two\n",
        reports.size(), percentile(reports, 0.5), longest(reports), pauseMs);
    std::printf("all: %zu saves in %d s (%d failed), wait median %.1f ms, p99 %.1f ms, longest "
                "%.1f ms, %lld over 1 s; %d waited over 50 ms behind the emptying of the log "
                "(longest such wait %.1f ms)\n",
        all.size(), seconds, failed, percentile(all, 0.5), percentile(all, 0.99), longest(all),
        static_cast<long long>(overSave), behindEmptying, longestBehindEmptying);
    std::printf("log: journal %s, page %lld bytes, %.0f KiB written per save (median), largest "
                "-wal %.1f MiB taking %.1f MiB of disk, %lld bytes 5 s after the saving "
                "stopped\n",
        qPrintable(journal), static_cast<long long>(pageSize), percentile(perSave, 0.5) / 1024,
        double(walPeak) / 1048576.0, double(walPeakDisk) / 1048576.0,
        static_cast<long long>(walAfter));
    std::printf("load average %s at the start, %s at the end\n", qPrintable(loadAtStart),
        qPrintable(loadAverage()));

    bool ok = true;
    const auto check = [&ok](bool holds, const char *what) {
        if (!holds) {
            ok = false;
            std::printf("FAILED: %s\n", what);
        }
    };
    check(walPeak <= LogLimitBytes, "the log passed 128 MiB");
    check(overSave == 0, "a save waited over 1 s");
    check(behindEmptying == 0, "a save waited over 50 ms behind the emptying of the log");
    check(walAfter == 0, "the log was not empty 5 s after the saving stopped");
    check(failed == 0 && !all.empty(), "a save failed");
    check(reportsFailed == 0 && !reports.empty(), "a report failed");
    return ok ? 0 : 1;
}
