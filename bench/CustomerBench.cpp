// The customer list's related-contracts tab on the generated database of
// 1,000,000 contracts: the operator selects the customer that is a party of
// the most contracts and the pressed tab "关联合同" loads them (the window's
// selection change, through the contract loader, until the tab's grid is
// painted holding them, with the longest stall of the event loop), warm and
// cold (the file, -wal and -shm dropped, every connection of the program's
// closed). Beside it stand the tab press alone, the contract loader alone into
// a grid no window shows, and the bare way: one statement that reads the same
// contracts with the names and balance the grid shows, into plain vectors.
//
// The database is the one bench_lists and bench_list_window use, kept in
// ZENTARO_BENCH_DATA (default: bench-data beside the program) and made when
// missing; ZENTARO_BENCH_CONTRACTS picks a smaller one.
#include "bench/BenchDesktop.h"
#include "bench/ColdCache.h"
#include "bench/DataGenerator.h"
#include "core/Globals.h"
#include "core/Seam.h"
#include "core/common/Purview.h"
#include "core/loaders/ListLoaders.h"
#include "customers/frmCustomerList.h"
#include "platform/db/ConnectionString.h"
#include "platform/protect/PasswordHash.h"
#include "platform/ui/VSFlexGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Setup {
    frmCustomerList *list = nullptr;
    QString path;
    qint64 busiest = 0; // the customer named by the most contracts
    qint64 neighbour = 0; // another customer on the same page
    qint64 contracts = 0; // of the busiest, not archived
};

Setup g_setup;

Setup &setup()
{
    Setup &s = g_setup;
    if (s.list)
        return s;
    const qint64 wanted = [] {
        const qint64 n = qEnvironmentVariableIntValue("ZENTARO_BENCH_CONTRACTS");
        return n > 0 ? n : 1000000;
    }();
    QString folder = qEnvironmentVariable("ZENTARO_BENCH_DATA");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + u"/bench-data"_s;
    QDir().mkpath(folder);
    const QString path = folder + u"/contracts-%1.db"_s.arg(wanted);
    QString error;
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "generating %lld contracts into %s ...\n",
            static_cast<long long>(wanted), qPrintable(path));
        GeneratorOptions options;
        options.contracts = wanted;
        options.password = PasswordHash::generate();
        if (!GenerateDatabaseFile(path, options, nullptr, &error))
            qFatal("%s", qPrintable(error));
    }
    if (!gConn.open(ConnectionString::build({}, {}, path, u"sqlite"_s), {}, &error))
        qFatal("%s", qPrintable(error));
    s.path = path;
    gIsManager = true;
    gUserAccount = u"Admin"_s;
    Pub_Common::SetScopes(Pub_Common::BuildScopes(true, u"-1"_s, u"Admin"_s));

    QSqlQuery q = gConn.query(u"SELECT c, COUNT(*) n FROM (SELECT JFKHID c FROM T_Contract UNION "
                              "ALL SELECT YFKHID FROM T_Contract) GROUP BY c ORDER BY n DESC "
                              "LIMIT 1"_s);
    if (!q.next())
        qFatal("no contracts");
    s.busiest = q.value(0).toLongLong();
    s.neighbour
        = gConn.scalar(u"SELECT MAX(ID) FROM T_Customer WHERE ID<>?"_s, {s.busiest}).toLongLong();
    s.contracts = gConn
                      .scalar(u"SELECT COUNT(*) FROM T_Contract WHERE ISGD=0 AND (JFKHID=? OR "
                              "YFKHID=?)"_s,
                          {s.busiest, s.busiest})
                      .toLongLong();

    s.list = new frmCustomerList;
    s.list->resize(1280, 800);
    s.list->show();
    QCoreApplication::processEvents();
    // The list shows the two customers, as after a search.
    qint32 page = 1;
    s.list->LoadPage({u"ID IN (?,?)"_s, {s.busiest, s.neighbour}}, page);
    s.list->Toolbar2_ButtonClick(1);
    return s;
}

int rowOf(VSFlexGrid *grid, qint64 id)
{
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 0).toLongLong() == id)
            return r;
    qFatal("customer %lld is not listed", static_cast<long long>(id));
}

// The first open of the day: the file, its -wal and -shm out of the OS
// cache and no connection of the program's own left from before.
void dropCache(const Setup &s)
{
    gConn.close();
    BenchCold::dropDatabase(s.path);
    QString error;
    if (!gConn.open(ConnectionString::build({}, {}, s.path, u"sqlite"_s), {}, &error))
        qFatal("%s", qPrintable(error));
}

// What the operator sees after the click, read from inside the event loop:
// when the tab's grid was painted holding the customer's contracts, and the
// longest stretch the event loop could not turn.
class Watch : public QObject {
public:
    Watch(VSFlexGrid *tab, qint64 rows)
        : m_tab(tab)
        , m_rows(rows)
    {
        tab->viewport()->installEventFilter(this);
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_clock.start();
        m_timer.start();
    }
    ~Watch() override { m_tab->viewport()->removeEventFilter(this); }
    void settle()
    {
        while (m_paintedMs < 0 && m_clock.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        tick();
        m_timer.stop();
    }
    double paintedMs() const { return m_paintedMs; }
    double maxFrozenMs() const { return m_maxGap; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_paintedMs < 0 && m_tab->Rows() - 1 == m_rows)
            m_paintedMs = now();
        return false;
    }

private:
    double now() const { return double(m_clock.nsecsElapsed()) / 1e6; }
    void tick()
    {
        const double t = now();
        m_maxGap = std::max(m_maxGap, t - m_last);
        m_last = t;
    }
    VSFlexGrid *m_tab;
    qint64 m_rows;
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_maxGap = 0;
    double m_paintedMs = -1;
};

// Selects the neighbour untimed, then the busiest customer timed: the
// selection change reloads the pressed tab, timed until the tab is painted
// with the customer's contracts. Cold: the file dropped and the connections
// closed before the click.
void BM_SelectCustomer_RelatedContracts(benchmark::State &state, bool cold)
{
    Setup &s = setup();
    VSFlexGrid *grid = s.list->grid();
    const int busy = rowOf(grid, s.busiest), other = rowOf(grid, s.neighbour);
    double painted = 0, frozen = 0;
    for (auto _ : state) {
        state.PauseTiming();
        grid->setRow(other); // the grid's selection change reloads the tab
        QCoreApplication::processEvents();
        if (cold)
            dropCache(s);
        state.ResumeTiming();
        Watch watch(s.list->VS3, s.contracts);
        grid->setRow(busy);
        watch.settle();
        painted += watch.paintedMs();
        frozen = std::max(frozen, watch.maxFrozenMs());
        state.SetIterationTime(watch.paintedMs() / 1000.0);
    }
    if (s.list->VS3->Rows() - 1 != s.contracts)
        state.SkipWithError("the tab does not hold the customer's contracts");
    state.counters["contracts"] = double(s.contracts);
    state.counters["painted_ms"] = painted / double(state.iterations());
    state.counters["max_frozen_ms"] = frozen;
}

// The tab press alone, the busiest customer current.
void BM_TabPress_RelatedContracts(benchmark::State &state)
{
    Setup &s = setup();
    s.list->grid()->setRow(rowOf(s.list->grid(), s.busiest));
    for (auto _ : state)
        s.list->Toolbar2_ButtonClick(1);
}
BENCHMARK(BM_TabPress_RelatedContracts)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The contract loader alone, into a grid no window shows.
void BM_Loader_RelatedContracts(benchmark::State &state)
{
    Setup &s = setup();
    VSFlexGrid grid;
    const SqlFilter filter = SqlFilter {u"ISGD=0"_s, {}}
        && (gContractScope && SqlFilter {u"JFKHID=? or YFKHID=?"_s, {s.busiest, s.busiest}});
    for (auto _ : state) {
        qint32 page = 1;
        Mod_DataManager::LoadContractList(filter, &grid, 1, page, false);
    }
    if (grid.Rows() - 1 != s.contracts)
        state.SkipWithError("the grid does not hold the customer's contracts");
}

// The same rows by one statement, values read by position into vectors;
// cold as the window's cold run.
void BM_Bare_RelatedContracts(benchmark::State &state, bool cold)
{
    Setup &s = setup();
    std::size_t rows = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            dropCache(s);
            state.ResumeTiming();
        }
        QSqlQuery q = gConn.query(
            u"SELECT c.ID, c.Bh, c.MC, k.MC, p.XMMC, y.MC, c.ZJE, z.MC, f.MC, c.QDRQ, c.KSRQ, "
            "c.JSRQ, d.MC, a.Customer_Name, b.Customer_Name, "
            "c.ZJE - (SELECT COALESCE(SUM(x.Sssfje),0) FROM T_ContractSZ x WHERE "
            "x.Contract_ID=c.ID) FROM T_Contract c "
            "LEFT JOIN T_PactKind k ON k.ID=c.ClassID LEFT JOIN T_Project p ON p.ID=c.XmID "
            "LEFT JOIN T_DataDictionary y ON y.ID=c.YWY LEFT JOIN T_DataDictionary z ON z.ID=c.PZ "
            "LEFT JOIN T_DataDictionary f ON f.ID=c.SFLX LEFT JOIN T_PactDeptKind d ON "
            "d.ID=c.SSBM LEFT JOIN T_Customer a ON a.ID=c.JFKHID LEFT JOIN T_Customer b ON "
            "b.ID=c.YFKHID WHERE c.ISGD=0 AND (c.JFKHID=? OR c.YFKHID=?) ORDER BY c.ID DESC"_s,
            {s.busiest, s.busiest});
        std::vector<std::vector<QString>> table;
        const int n = q.record().count();
        while (q.next()) {
            std::vector<QString> row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row.push_back(q.value(i).toString());
            table.push_back(std::move(row));
        }
        rows = table.size();
        benchmark::DoNotOptimize(table);
    }
    if (qint64(rows) != s.contracts)
        state.SkipWithError("the statement does not read the customer's contracts");
}

BENCHMARK_CAPTURE(BM_SelectCustomer_RelatedContracts, warm, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_Loader_RelatedContracts)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_Bare_RelatedContracts, warm, false)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_SelectCustomer_RelatedContracts, cold, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Bare_RelatedContracts, cold, true)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("ZENTARO_HOME", home.path().toUtf8());
    gSysTitle = QString::fromUtf16(SysTitleText);
    Desktop::install(std::make_unique<BenchDesktop>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_setup.list;
    gConn.close();
    return 0;
}
