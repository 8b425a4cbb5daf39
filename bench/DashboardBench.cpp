// The dashboard as the operator waits for it after logging in, on the
// generated database of 1,000,000 contracts, for a manager (/0) and a
// department operator (/1):
//   load/N          the whole first screen (every count, every indicator and
//                   the first chart), the window's statements running side by
//                   side as they do for the operator;
//   bareParallel/N  the bare statements for the same figures, side by side
//                   too, each on a connection of its own that its thread
//                   keeps, as the window's threads keep theirs;
//   load_cold/N, bareParallel_cold/N
//                   the same with the file out of the OS cache and the
//                   threads' connections new, as at the first open of the day;
//   product/S/N     one of the window's statements on its own, on a reader's
//                   connection like the window's;
//   bare/S/N        the bare statement for the same figure on the same
//                   connection.
// The figures of both sides are printed once and must agree.
//
// The database is shared with the other benchmarks through ZENTARO_BENCH_DATA
// (made there when missing); ZENTARO_BENCH_CONTRACTS picks a smaller one.
#include "bench/BenchDesktop.h"
#include "bench/DataGenerator.h"
#include "core/Globals.h"
#include "core/loaders/Aside.h"
#include "core/common/Purview.h"
#include "core/schema/CreateDatabase.h"
#include "core/schema/SettledTotals.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DiskSettings.h"
#include "platform/protect/PasswordHash.h"
#include "platform/ui/StyledButton.h"
#include "shell/frmTest.h"
#include "shell/frmTestCounts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSemaphore>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void openGenerated()
{
    if (gConn.isOpen())
        return;
    const qint64 n = std::max(1, qEnvironmentVariableIntValue("ZENTARO_BENCH_CONTRACTS"));
    const qint64 wanted = qEnvironmentVariableIsSet("ZENTARO_BENCH_CONTRACTS") ? n : 1000000;
    QString folder = qEnvironmentVariable("ZENTARO_BENCH_DATA");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + u"/bench-data"_s;
    QDir().mkpath(folder);
    const QString file = folder + u"/contracts-%1.db"_s.arg(wanted);
    QString error;
    if (!QFileInfo::exists(file)) {
        std::fprintf(stderr, "making %s ...\n", qPrintable(file));
        GeneratorOptions options;
        options.contracts = wanted;
        options.password = PasswordHash::generate();
        if (!GenerateDatabaseFile(file, options, nullptr, &error))
            qFatal("%s", qPrintable(error));
    }
    if (!gConn.open(ConnectionString::build({}, {}, file, u"sqlite"_s), {}, &error))
        qFatal("%s", qPrintable(error));
    // What the program's own start does to a database made before.
    DiskSettings::applyJournal(gConn, file);
    SettledTotals::addIfMissing(gConn);
    CreateDatabase::addMissingIndexes(gConn);
}

// 0 a manager; 1 the first operator of a department other than 0 and -1.
void asOperator(int who)
{
    openGenerated();
    gIsManager = who == 0;
    gUserAccount = u"Admin"_s;
    gUserDeptID = u"-1"_s;
    if (who != 0) {
        QSqlQuery q = gConn.query(
            u"SELECT Zh, BmID FROM T_User WHERE BmID NOT IN ('0','-1') ORDER BY ID LIMIT 1"_s);
        if (!q.next())
            qFatal("no department operator");
        gUserAccount = q.value(0).toString();
        gUserDeptID = q.value(1).toString();
    }
    Pub_Common::SetScopes(Pub_Common::BuildScopes(gIsManager, gUserDeptID, gUserAccount));
}

// One figure of the first screen: the window's own statement and the bare one.
struct Statement {
    const char *name;
    std::function<QString(const Database &)> product;
    QString sql;
    QVariantList binds;
    bool customer = false;
};

// The dates the window's load sets.
struct Dates {
    QDate today = QDate::currentDate();
    QDate month {today.year(), today.month(), 1};
    QDate since2006 {2006, 9, 6};
    QDate yearStart {today.year(), 1, 1};
};

QDateTime start(const QDate &day)
{
    return {day, QTime(0, 0)};
}

QString pairText(std::pair<qint64, qint64> p)
{
    return QString::number(p.first) + u'/' + QString::number(p.second);
}

// Built for the operator whose scope is set.
QList<Statement> statements()
{
    const Dates d;
    const QDateTime dayAfter = start(d.today.addDays(1));
    const QDateTime in30 = start(d.today.addDays(31));
    const QString scope = u" AND ("_s + gContractScope.clause + u')';
    const QString customers = u" AND ("_s + gCustomerScope.clause + u')';
    const QString lines
        = u"T_Contract JOIN T_ContractSZ ON T_Contract.ID=T_ContractSZ.Contract_ID"_s;
    const QString cents = u"SUM(CAST(ROUND(%1*100) AS INTEGER))"_s;
    using namespace Dashboard;
    const auto texts = [](const IndicatorTexts &t) -> QString { return t.totals + u" | "_s + t.ratio; };
    return {
        {"due_lines",
            [=](const Database &db) {
                return pairText(CountByDirection(DueLines(d.since2006, d.today), db));
            },
            u"SELECT SUM(IFNULL(T_Contract.SFLX=10,0)), SUM(NOT IFNULL(T_Contract.SFLX=10,0)) FROM "_s
                + lines
                + u" WHERE T_Contract.ISSP=1 AND T_ContractSZ.ISSP=0 AND "
                  "ROUND(T_ContractSZ.Sssfje,2)<>ROUND(T_ContractSZ.Ysyfje,2) AND "
                  "+T_ContractSZ.Ysyfrq>=? AND +T_ContractSZ.Ysyfrq<?"_s
                + scope,
            {start(d.since2006), dayAfter}},
        {"pending_settlements",
            [](const Database &db) { return QString::number(Count(PendingSettlements(), db)); },
            u"SELECT COUNT(*) FROM "_s + lines
                + u" WHERE ROUND(T_ContractSZ.Sssfje,2)<>0 AND T_Contract.ISSP=1 AND "
                  "T_ContractSZ.ISSP=0 AND "
                  "ROUND(T_ContractSZ.Sssfje,2)=ROUND(T_ContractSZ.Ysyfje,2)"_s
                + scope,
            {}},
        {"pending_deliveries",
            [](const Database &db) { return QString::number(Count(PendingDeliveries(), db)); },
            u"SELECT COUNT(*) FROM T_Contract JOIN T_ContractFHXX ON "
            "T_Contract.ID=T_ContractFHXX.Contract_ID WHERE T_Contract.ISSP=1 AND "
            "T_ContractFHXX.ISSP=0"_s
                + scope,
            {}},
        {"contract_reminders",
            [=](const Database &db) {
                return QString::number(Count(ContractReminders(d.today, d.today.addDays(30)), db));
            },
            u"SELECT COUNT(*) FROM T_Contract JOIN T_ContractTx ON "
            "T_Contract.ID=T_ContractTx.Contract_ID WHERE T_Contract.ISSP=1 AND Txrq>=? AND "
            "Txrq<?"_s
                + scope,
            {start(d.today), in30}},
        {"customer_follow_ups",
            [=](const Database &db) {
                return QString::number(Count(CustomerFollowUps(d.today, d.today.addDays(30)), db));
            },
            u"SELECT COUNT(*) FROM T_Customer JOIN T_CustomerJL ON "
            "T_Customer.ID=T_CustomerJL.Customer_ID WHERE IsTx=1 AND DayTx>=? AND DayTx<?"_s
                + customers,
            {start(d.today), in30}, true},
        {"business_indicator",
            [=](const Database &db) { return texts(BusinessIndicator(d.month, d.today, db)); },
            u"SELECT "_s + cents.arg(u"IIF(SFLX=10,ZJE,0)"_s) + u", "_s
                + cents.arg(u"IIF(SFLX=10,0,ZJE)"_s)
                + u" FROM T_Contract WHERE ISSP=1 AND QDRQ>=? AND QDRQ<?"_s + scope,
            {start(d.month), dayAfter}},
        // The output and what is settled on it, in one bare statement.
        {"output_indicator",
            [=](const Database &db) { return texts(OutputIndicator(d.month, d.today, db)); },
            u"SELECT "_s + cents.arg(u"ZJE"_s) + u", SUM((SELECT "_s + cents.arg(u"Sssfje"_s)
                + u" FROM T_ContractSZ WHERE Contract_ID=T_Contract.ID))"
                  " FROM T_Contract WHERE ISSP=1 AND SFLX=10 AND QDRQ>=? AND QDRQ<?"_s
                + scope,
            {start(d.month), dayAfter}},
        {"funds_indicator",
            [=](const Database &db) { return texts(FundsIndicator(d.month, d.today, db)); },
            u"SELECT "_s + cents.arg(u"IIF(SFLX=10,Sssfje,0)"_s) + u", "_s
                + cents.arg(u"IIF(SFLX=10,0,Sssfje)"_s) + u" FROM "_s + lines
                + u" WHERE T_Contract.ISSP=1 AND T_ContractSZ.ISSP=1 AND Sssfrq>=? AND Sssfrq<?"_s
                + scope,
            {start(d.month), dayAfter}},
        {"ending_contracts",
            [=](const Database &db) {
                return QString::number(Count(EndingContracts(d.today, d.today.addDays(30)), db));
            },
            u"SELECT COUNT(*) FROM T_Contract WHERE ISSP=1 AND ISGD=0 AND JSRQ>=? AND JSRQ<?"_s
                + scope,
            {start(d.today), in30}},
        {"chart_status",
            [=](const Database &db) {
                const ChartData c = ChartStatistic(0, d.yearStart, d.today, db);
                return c.rows.join(u',');
            },
            u"SELECT HTZT, COUNT(*), MAX(d.MC) FROM T_Contract LEFT JOIN T_DataDictionary d ON "
            "d.ID=HTZT WHERE T_Contract.ISSP=1 AND T_Contract.ADDTIME>=? AND "
            "T_Contract.ADDTIME<?"_s
                + scope + u" GROUP BY HTZT"_s,
            {start(d.yearStart), dayAfter}},
    };
}

// Every value of every row, so that nothing is skipped unread.
QString runBare(const Database &db, const Statement &s)
{
    QSqlQuery q
        = db.query(s.sql, s.binds + (s.customer ? gCustomerScope.binds : gContractScope.binds));
    const int columns = q.record().count();
    QStringList values;
    while (q.next())
        for (int i = 0; i < columns; ++i)
            values << q.value(i).toString();
    return values.join(u',');
}

std::unique_ptr<Database> reader()
{
    auto db = std::make_unique<Database>();
    if (!db->openCopy(gConn.copySettings()))
        qFatal("no reader's connection");
    return db;
}

enum Cache { Warm, Cold };

// The first open of the day: the threads beside the window end, and with
// them their connections; the file and its log leave the OS cache.
void dropCache(QThreadPool &pool)
{
    pool.waitForDone();
    const QString file = gConn.copySettings().databaseName;
    for (const QString &path : {file, QString(file + u"-wal"_s)}) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        if (fd < 0)
            continue;
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

void load(benchmark::State &state, Cache cache)
{
    asOperator(int(state.range(0)));
    for (auto _ : state) {
        if (cache == Cold) {
            state.PauseTiming();
            dropCache(*QThreadPool::globalInstance());
            state.ResumeTiming();
        }
        frmTest dashboard;
        dashboard.Form_Load();
        dashboard.FinishCounts();
        benchmark::DoNotOptimize(dashboard.CurtButton[1]->text());
    }
}

// The bare statements side by side, each on a thread of a pool that keeps
// its connection from one round to the next, as the window's pool does.
void bareParallel(benchmark::State &state, Cache cache)
{
    asOperator(int(state.range(0)));
    const QList<Statement> list = statements();
    const Database::CopySettings settings = gConn.copySettings();
    QThreadPool pool;
    pool.setMaxThreadCount(int(list.size()));
    pool.setExpiryTimeout(-1);
    for (auto _ : state) {
        if (cache == Cold) {
            state.PauseTiming();
            dropCache(pool);
            state.ResumeTiming();
        }
        QSemaphore done;
        for (const Statement &s : list)
            pool.start([&] {
                Database *db = Mod_DataManager::ThreadReader(settings);
                if (!db)
                    qFatal("no reader's connection");
                benchmark::DoNotOptimize(runBare(*db, s));
                done.release();
            });
        done.acquire(int(list.size()));
    }
    pool.waitForDone();
}

void product(benchmark::State &state, int statement)
{
    asOperator(int(state.range(0)));
    const auto db = reader();
    const Statement s = statements().at(statement);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.product(*db));
}

void bare(benchmark::State &state, int statement)
{
    asOperator(int(state.range(0)));
    const auto db = reader();
    const Statement s = statements().at(statement);
    for (auto _ : state)
        benchmark::DoNotOptimize(runBare(*db, s));
}

// Both sides' figures once, for the record.
void printFigures()
{
    for (int who : {0, 1}) {
        asOperator(who);
        const auto db = reader();
        for (const Statement &s : statements())
            std::fprintf(stderr, "figures/%d %s: product %s; bare %s\n", who, s.name,
                qPrintable(s.product(*db)), qPrintable(runBare(*db, s)));
    }
}

QByteArray loadAverage()
{
    QFile f(u"/proc/loadavg"_s);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray("?");
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gSysTitle = QString::fromUtf16(SysTitleText);
    Desktop::install(std::make_unique<BenchDesktop>(BenchDesktop::OnMessage::EndTheRun));
    benchmark::Initialize(&argc, argv);
    std::fprintf(stderr, "load average at start: %s\n", loadAverage().constData());
    // The figures read every statement once more; ZENTARO_BENCH_FIGURES=0 leaves them out.
    if (qEnvironmentVariable("ZENTARO_BENCH_FIGURES") != u"0"_s)
        printFigures();
    const auto both = [](benchmark::internal::Benchmark *b) {
        b->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
    };
    both(benchmark::RegisterBenchmark("load", load, Warm));
    both(benchmark::RegisterBenchmark("bareParallel", bareParallel, Warm));
    both(benchmark::RegisterBenchmark("load_cold", load, Cold)->Iterations(3));
    both(benchmark::RegisterBenchmark("bareParallel_cold", bareParallel, Cold)->Iterations(3));
    const QList<Statement> list = statements();
    for (int i = 0; i < list.size(); ++i) {
        const std::string name = list[i].name;
        both(benchmark::RegisterBenchmark(
            ("product/" + name).c_str(), [i](benchmark::State &s) { product(s, i); }));
        both(benchmark::RegisterBenchmark(
            ("bare/" + name).c_str(), [i](benchmark::State &s) { bare(s, i); }));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fprintf(stderr, "load average at end: %s\n", loadAverage().constData());
    gConn.close();
    return 0;
}
