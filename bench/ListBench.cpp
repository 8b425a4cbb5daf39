// The four main lists on generated databases of 100,000 and 1,000,000
// contracts, measured as the operator waits for them: the list window is
// shown, and each figure is taken from the event loop (when the page's rows
// are in, when the summary caption arrives, the longest stretch without a
// turn of the event loop). Beside each load stands the fastest way a careful
// engineer would produce the same content by hand: one joined statement for
// the page with its names, one for the summary, values read by position.
// Cold runs drop the database file from the OS cache and reopen the
// connection first. The databases are made once and kept in
// ZENTARO_BENCH_DATA (default: bench-data beside the program).
#include "bench/BareBeside.h"
#include "bench/ColdCache.h"
#include "bench/DataGenerator.h"
#include "core/Globals.h"
#include "core/StatusPanel.h"
#include "core/common/CategoryTree.h"
#include "core/grid/VSFlexGroup.h"
#include "core/loaders/ListLoaders.h"
#include "core/schema/SettledTotals.h"
#include "platform/db/ConnectionString.h"
#include "platform/protect/PasswordHash.h"
#include "platform/ui/VSFlexGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace Mod_DataManager;

namespace {

QString dataFolder()
{
    const QString env = qEnvironmentVariable("ZENTARO_BENCH_DATA");
    return env.isEmpty() ? QCoreApplication::applicationDirPath() + u"/bench-data"_s : env;
}

QString databasePath(qint64 n)
{
    return dataFolder() + u"/contracts-%1.db"_s.arg(n);
}

qint64 openContracts = -1;

void openDatabase(qint64 n)
{
    QString error;
    if (!gConn.open(ConnectionString::build({}, {}, databasePath(n), u"sqlite"_s), {}, &error))
        qFatal("%s", qPrintable(error));
    openContracts = n;
}

// Opens gConn on the database of n contracts, making it first when missing.
void useDatabase(qint64 n)
{
    if (openContracts == n)
        return;
    QDir().mkpath(dataFolder());
    const QString path = databasePath(n);
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "generating %lld contracts into %s ...\n", static_cast<long long>(n),
            qPrintable(path));
        GeneratorOptions options;
        options.contracts = n;
        options.password = PasswordHash::generate();
        QString error;
        if (!GenerateDatabaseFile(path, options, nullptr, &error)) {
            QFile::remove(path);
            qFatal("%s", qPrintable(error));
        }
    }
    openDatabase(n);
}

// The first open of the day: the file, its -wal and -shm out of the OS
// cache, and no connection of the program's own left from before, the
// readers beside the window among them.
void coldDatabase(qint64 n)
{
    useDatabase(n);
    gConn.close();
    BenchCold::dropDatabase(databasePath(n));
    openDatabase(n);
}

struct Window {
    QLineEdit pageSize {u"20"_s};
    QLabel label;
    VSFlexGroup group;
    Window() { group.resize(1200, 700); }
};

Window &windowFor(ListWindow which, bool shown)
{
    // Left to the end of the program: they must not outlive the application object.
    static Window *windows = new Window[4];
    Window &w = windows[int(which)];
    RegisterListWindow(which, {&w.pageSize, &w.label, &w.group});
    w.group.setVisible(shown);
    return w;
}

// What the operator sees while a load runs, read from inside the event loop:
// a timer that should tick every millisecond notes the longest stretch it
// could not, and when the grid first held the wanted rows, the caption its
// summary and the page label its count.
class Watch : public QObject {
public:
    Watch(VSFlexGrid *grid, int wantedRows, VSFlexGroup *summary, QLabel *label = nullptr)
        : m_grid(grid)
        , m_wanted(wantedRows)
        , m_summary(summary)
        , m_label(label)
    {
        if (m_summary)
            m_summary->setCaption({});
        if (m_label)
            m_label->clear();
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_timer.start();
    }

    ~Watch() override
    {
        if (m_paintFirst >= 0)
            m_grid->viewport()->removeEventFilter(this);
    }

    // The rows count as in only once a paint of the grid shows them: the
    // wanted number of rows, the first and the last with these ids.
    void paintedRows(qint64 firstId, qint64 lastId)
    {
        m_paintFirst = firstId;
        m_paintLast = lastId;
        m_grid->viewport()->installEventFilter(this);
    }

    double rowsMs() const { return m_rowsMs; }

    // Runs the event loop until the rows and the summary are in.
    void settle()
    {
        while (!done() && m_clock.elapsed() < 600000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        tick();
        m_timer.stop();
    }

    // Times averaged over the iterations, the longest freeze of them all.
    void report(benchmark::State &state) const
    {
        auto add = [&](const char *name, double ms) {
            state.counters[name] = benchmark::Counter(
                state.counters[name].value + ms, benchmark::Counter::kAvgIterations);
        };
        add("rows_ms", m_rowsMs);
        if (m_label)
            add("count_ms", m_countMs);
        if (m_summary)
            add("summary_ms", m_summaryMs);
        state.counters["max_frozen_ms"] = std::max(state.counters["max_frozen_ms"].value, m_maxGap);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_rowsMs < 0 && rowsShown())
            m_rowsMs = double(m_clock.nsecsElapsed()) / 1e6;
        return false;
    }

private:
    bool rowsShown() const
    {
        const int last = m_grid->Rows() - 1;
        if (last - m_grid->FixedRows() + 1 != m_wanted)
            return false;
        int idCol = -1;
        for (int j = 0; j < m_grid->Cols() && idCol < 0; ++j) {
            if (m_grid->TextMatrix(0, j) == u"ID"_s)
                idCol = j;
        }
        return idCol >= 0
            && m_grid->TextMatrix(m_grid->FixedRows(), idCol).toLongLong() == m_paintFirst
            && m_grid->TextMatrix(last, idCol).toLongLong() == m_paintLast;
    }
    bool done() const
    {
        return m_rowsMs >= 0 && (!m_summary || m_summaryMs >= 0) && (!m_label || m_countMs >= 0);
    }
    void tick()
    {
        const double now = double(m_clock.nsecsElapsed()) / 1e6;
        m_maxGap = std::max(m_maxGap, now - m_last);
        m_last = now;
        if (m_rowsMs < 0 && m_paintFirst < 0 && m_grid->Rows() - m_grid->FixedRows() >= m_wanted)
            m_rowsMs = now;
        if (m_summary && m_summaryMs < 0 && !m_summary->Caption().isEmpty())
            m_summaryMs = now;
        if (m_label && m_countMs < 0 && m_label->text().contains(u"条记录"_s))
            m_countMs = now;
    }

    VSFlexGrid *m_grid;
    int m_wanted;
    VSFlexGroup *m_summary;
    QLabel *m_label;
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_maxGap = 0;
    double m_rowsMs = -1;
    double m_summaryMs = -1;
    double m_countMs = -1;
    qint64 m_paintFirst = -1; // the ids a painted grid shows first and last, when asked
    qint64 m_paintLast = -1;
};

// Reads every value of every row by position, as a careful hand-written fill would.
qint64 drain(QSqlQuery q)
{
    qint64 chars = 0;
    const int n = q.record().count();
    while (q.next()) {
        for (int i = 0; i < n; ++i)
            chars += q.value(i).toString().size();
    }
    return chars;
}

SqlFilter categoryFilter()
{
    // The largest top category with its whole subtree, as a tree click asks for it.
    const qint32 top = 1;
    QString ids = QString::number(top);
    const QString children = Pub_Common::GetChildIDs(top, u"T_PactKind"_s);
    if (!children.isEmpty())
        ids += u',' + children;
    QVariantList binds;
    for (const QString &id : ids.split(u','))
        binds << id.toInt();
    return {SqlDialect::inList(u"ClassID"_s, binds.size()), binds};
}

enum Which { First, Last, Category };
enum Cache { Warm, Cold };

SqlFilter filterOf(Which which)
{
    return which == Category ? categoryFilter() : SqlFilter {};
}

void prepare(benchmark::State &state, Cache cache)
{
    state.PauseTiming();
    if (cache == Cold)
        coldDatabase(state.range(0));
    else
        useDatabase(state.range(0));
    state.ResumeTiming();
}

int pageRows(qint64 total, Which which)
{
    if (which != Last)
        return int(std::min<qint64>(total, 20));
    return int(total % 20 ? total % 20 : 20);
}

// A write through the connection, as a save at this workstation makes one.
void freshen()
{
    gConn.execute(u"UPDATE T_DataDictionary SET MC=MC WHERE ID=(SELECT MIN(ID) FROM "
                  "T_DataDictionary)"_s);
}

void contractLoad(benchmark::State &state, Which which, Cache cache)
{
    useDatabase(state.range(0));
    Window &w = windowFor(ListWindow::Contract, true);
    const SqlFilter filter = filterOf(which);
    const qint64 total
        = gConn.scalar(u"SELECT COUNT(*) FROM T_Contract"_s + filter.whereClause(), filter.binds)
              .toLongLong();
    auto load = [&] {
        qint32 page = which == Last ? -1 : 1;
        auto watch = std::make_unique<Watch>(
            w.group.FlexGrid(), pageRows(total, which), &w.group, &w.label);
        LoadContractList(filter, w.group.FlexGrid(), 0, page, true);
        watch->settle();
        return watch;
    };
    if (cache == Warm)
        load(); // warms the caches
    for (auto _ : state) {
        // A write first, so that the summary kept from the load before cannot
        // serve: the figure is the fresh sums, the one the bare side reads.
        state.PauseTiming();
        freshen();
        state.ResumeTiming();
        prepare(state, cache);
        load()->report(state);
    }
}

// The same load with nothing written since the one before: the summary is
// the figure the window kept, which no bare statement is compared with.
void contractLoadKept(benchmark::State &state)
{
    useDatabase(state.range(0));
    Window &w = windowFor(ListWindow::Contract, true);
    auto load = [&] {
        qint32 page = 1;
        auto watch = std::make_unique<Watch>(w.group.FlexGrid(), 20, &w.group, &w.label);
        LoadContractList({}, w.group.FlexGrid(), 0, page, true);
        watch->settle();
        return watch;
    };
    load();
    for (auto _ : state)
        load()->report(state);
}

// The page with its names and balances in one statement, newest first (the
// last page from the oldest end), the count of the whole filter and the four
// sums, run as the window runs them: the count and the sums side by side on
// readers of their own from the moment of the click, the page beside them.
// The window shows the first page of a filter before it has counted it, so
// the bare rows come without the count too; only the last page needs the
// count first, there as here. Each figure is the time from the click to the
// moment its statement ended.
void contractSql(benchmark::State &state, Which which, Cache cache)
{
    useDatabase(state.range(0));
    const SqlFilter filter = filterOf(which);
    const QString where = filter.whereClause();
    const bool last = which == Last;
    if (!SettledTotals::present(gConn))
        qFatal("the database keeps no settled totals");
    auto add = [&](const char *name, double ms) {
        state.counters[name] = benchmark::Counter(
            state.counters[name].value + ms, benchmark::Counter::kAvgIterations);
    };
    const QString countSql = u"SELECT COUNT(*) FROM T_Contract"_s + where;
    auto run = [&](bool timed) {
        QElapsedTimer clock;
        clock.start();
        BareBeside::Statements beside(clock);
        auto sums = std::make_shared<std::vector<BareBeside::Sums>>();
        // The last page is counted first, and its sums start after the count.
        int counter = -1;
        qint64 total = -1;
        if (last) {
            total = gConn.scalar(countSql, filter.binds).toLongLong();
        } else {
            counter = beside.start([&](Database &db) {
                benchmark::DoNotOptimize(db.scalar(countSql, filter.binds).toLongLong());
            });
        }
        const auto [firstSum, lastSum]
            = BareBeside::startSums(beside, filter.clause, filter.binds, false, sums);
        QVariantList binds = filter.binds;
        binds << (last ? pageRows(total, which) : 20) << 0;
        drain(gConn.query(u"SELECT c.ID, c.Bh, c.MC, k.MC, p.XMMC, y.MC, c.ZJE, z.MC, "
                          "ROUND(c.ZJE*100) - (SELECT COALESCE(SUM(CAST(ROUND(s.Sssfje*100) AS "
                          "INTEGER)),0) FROM T_ContractSZ s WHERE s.Contract_ID=c.ID), "
                          "f.MC, h.MC, c.QDRQ, c.KSRQ, c.JSRQ, d.MC, a.Customer_Name, "
                          "b.Customer_Name, c.ISSP, c.ISGD "
                          "FROM (SELECT * FROM T_Contract"_s
                + where + (last ? u" ORDER BY ID ASC"_s : u" ORDER BY ID DESC"_s)
                + u" LIMIT ? OFFSET ?) c "
                  "LEFT JOIN T_PactKind k ON k.ID=c.ClassID LEFT JOIN T_Project p ON p.ID=c.XmID "
                  "LEFT JOIN T_DataDictionary y ON y.ID=c.YWY LEFT JOIN T_DataDictionary z ON "
                  "z.ID=c.PZ "
                  "LEFT JOIN T_DataDictionary f ON f.ID=c.SFLX LEFT JOIN T_DataDictionary h ON "
                  "h.ID=c.HTZT "
                  "LEFT JOIN T_PactDeptKind d ON d.ID=c.SSBM LEFT JOIN T_Customer a ON "
                  "a.ID=c.JFKHID "
                  "LEFT JOIN T_Customer b ON b.ID=c.YFKHID"_s,
            binds));
        const double rows = double(clock.nsecsElapsed()) / 1e6;
        const double counted = last ? rows : beside.endOf(counter);
        const double summary = beside.lastEnd(firstSum, lastSum);
        if (timed) {
            add("rows_ms", rows);
            add("count_ms", counted);
            add("summary_ms", summary);
        }
    };
    if (cache == Warm)
        run(false); // warms the caches
    for (auto _ : state) {
        prepare(state, cache);
        run(true);
    }
}

// Every contract of the 100,000 (or the newest of them), unpaged into a grid,
// as the related-contracts tabs and the dashboard drill-down load them. A
// shown grid is timed from the call to the paint that shows its rows (the
// newest and the oldest of them in place), a hidden one to the rows in the
// grid. One untimed load first; each repetition starts from an empty grid.
void contractUnpaged(benchmark::State &state, bool shown)
{
    useDatabase(100000);
    Window &w = windowFor(ListWindow::Contract, shown);
    VSFlexGrid *grid = w.group.FlexGrid();
    const qint64 rows = state.range(0);
    const SqlFilter filter {u"ID > ?"_s, {100000 - rows}};
    auto load = [&] {
        grid->setRows(1);
        QCoreApplication::processEvents();
        Watch watch(grid, int(rows), nullptr);
        if (shown)
            watch.paintedRows(100000, 100000 - rows + 1);
        qint32 page = 1;
        LoadContractList(filter, grid, 1, page, false);
        watch.settle();
        return watch.rowsMs();
    };
    load();
    for (auto _ : state) {
        const double ms = load();
        if (ms < 0) {
            state.SkipWithError("the rows were never shown");
            break;
        }
        state.SetIterationTime(ms / 1000);
        state.counters[shown ? "painted_ms" : "rows_ms"] = ms;
    }
}

// The same rows with the same names and open balance the grid shows, in one
// statement, after one untimed run.
void contractUnpagedSql(benchmark::State &state)
{
    useDatabase(100000);
    const qint64 rows = state.range(0);
    auto run = [&] {
        drain(gConn.query(u"SELECT c.ID, c.Bh, c.MC, k.MC, p.XMMC, y.MC, c.ZJE, z.MC, "
                          "ROUND(c.ZJE*100) - (SELECT COALESCE(SUM(CAST(ROUND(s.Sssfje*100) AS "
                          "INTEGER)),0) FROM T_ContractSZ s WHERE s.Contract_ID=c.ID), "
                          "f.MC, h.MC, c.QDRQ, c.KSRQ, c.JSRQ, d.MC, a.Customer_Name, "
                          "b.Customer_Name, c.ISSP, c.ISGD FROM T_Contract c "
                          "LEFT JOIN T_PactKind k ON k.ID=c.ClassID LEFT JOIN T_Project p ON "
                          "p.ID=c.XmID LEFT JOIN T_DataDictionary y ON y.ID=c.YWY LEFT JOIN "
                          "T_DataDictionary z ON z.ID=c.PZ LEFT JOIN T_DataDictionary f ON "
                          "f.ID=c.SFLX LEFT JOIN T_DataDictionary h ON h.ID=c.HTZT LEFT JOIN "
                          "T_PactDeptKind d ON d.ID=c.SSBM LEFT JOIN T_Customer a ON "
                          "a.ID=c.JFKHID LEFT JOIN T_Customer b ON b.ID=c.YFKHID "
                          "WHERE c.ID > ? ORDER BY c.ID DESC"_s,
            {100000 - rows}));
    };
    run();
    for (auto _ : state)
        run();
}

void listLoad(benchmark::State &state, ListWindow which, Cache cache, bool shown = true)
{
    useDatabase(state.range(0));
    Window &w = windowFor(which, shown);
    auto load = which == ListWindow::Customer ? &LoadCustomerList
        : which == ListWindow::Project        ? &LoadProjectList
                                              : &LoadShopList;
    for (auto _ : state) {
        prepare(state, cache);
        Watch watch(w.group.FlexGrid(), 20, nullptr, &w.label);
        qint32 page = 1;
        load({}, w.group.FlexGrid(), 0, page, true);
        watch.settle();
        watch.report(state);
    }
}

void listSql(benchmark::State &state, ListWindow which, Cache cache)
{
    useDatabase(state.range(0));
    // The category and department paths are names of up to three levels.
    const QString sql = which == ListWindow::Customer
        ? u"SELECT c.ID, c.Customer_Name, c.Customer_JC, k1.MC, k2.MC, k3.MC, x.MC, d1.MC, "
          "d2.MC, d3.MC, c.Office_Person, c.Office_Tel, c.Customer_Address, c.IsUse FROM "
          "(SELECT * FROM T_Customer ORDER BY ID DESC LIMIT 20) c LEFT JOIN T_CustomerKind k1 "
          "ON k1.ID=c.ClassID LEFT JOIN T_CustomerKind k2 ON k2.ID=k1.UpID LEFT JOIN "
          "T_CustomerKind k3 ON k3.ID=k2.UpID LEFT JOIN T_DataDictionary x ON x.ID=c.CustomerXZ "
          "LEFT JOIN T_PactDeptKind d1 ON d1.ID=c.SSBM LEFT JOIN T_PactDeptKind d2 ON "
          "d2.ID=d1.UpID LEFT JOIN T_PactDeptKind d3 ON d3.ID=d2.UpID"_s
        : which == ListWindow::Project
        ? u"SELECT p.*, k1.MC, k2.MC, k3.MC, x.MC, d1.MC, d2.MC, d3.MC FROM (SELECT * FROM "
          "T_Project ORDER BY ID DESC LIMIT 20) p LEFT JOIN T_ProjectKind k1 ON k1.ID=p.ClassID "
          "LEFT JOIN T_ProjectKind k2 ON k2.ID=k1.UpID LEFT JOIN T_ProjectKind k3 ON "
          "k3.ID=k2.UpID LEFT JOIN T_DataDictionary x ON x.ID=p.GCXZ LEFT JOIN T_PactDeptKind d1 "
          "ON d1.ID=p.SSBM LEFT JOIN T_PactDeptKind d2 ON d2.ID=d1.UpID LEFT JOIN T_PactDeptKind "
          "d3 ON d3.ID=d2.UpID"_s
        : u"SELECT s.ID, s.Bh, k1.MC, k2.MC, k3.MC, s.MC, s.Gg, s.Dw, s.Dj, s.Bz, s.IsUse FROM "
          "(SELECT * FROM T_ShopList ORDER BY ID DESC LIMIT 20) s LEFT JOIN T_ShopKind k1 ON "
          "k1.ID=s.ClassID LEFT JOIN T_ShopKind k2 ON k2.ID=k1.UpID LEFT JOIN T_ShopKind k3 ON "
          "k3.ID=k2.UpID"_s;
    const QString table = which == ListWindow::Customer ? u"T_Customer"_s
        : which == ListWindow::Project                  ? u"T_Project"_s
                                                        : u"T_ShopList"_s;
    // The window shows its page before it counts the table: the rows first,
    // the count on its own line.
    for (auto _ : state) {
        prepare(state, cache);
        QElapsedTimer clock;
        clock.start();
        drain(gConn.query(sql));
        const double rows = double(clock.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(gConn.scalar(u"SELECT COUNT(*) FROM "_s + table));
        const double counted = double(clock.nsecsElapsed()) / 1e6;
        for (const auto &[name, ms] : {std::pair {"rows_ms", rows}, {"count_ms", counted}})
            state.counters[name] = benchmark::Counter(
                state.counters[name].value + ms, benchmark::Counter::kAvgIterations);
    }
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

void coldSizes(benchmark::internal::Benchmark *b)
{
    b->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
}

// Five single loads, with their median and spread.
void unpagedSizes(benchmark::internal::Benchmark *b)
{
    b->Arg(1000)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(5)
        ->ComputeStatistics("min",
            [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max",
            [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true);
}

BENCHMARK_CAPTURE(contractLoad, first_page, First, Warm)->Apply(sizes);
BENCHMARK(contractLoadKept)->Apply(sizes);
BENCHMARK_CAPTURE(contractSql, first_page, First, Warm)->Apply(sizes);
BENCHMARK_CAPTURE(contractLoad, last_page, Last, Warm)->Apply(sizes);
BENCHMARK_CAPTURE(contractSql, last_page, Last, Warm)->Apply(sizes);
BENCHMARK_CAPTURE(contractLoad, category_page, Category, Warm)->Apply(sizes);
BENCHMARK_CAPTURE(contractSql, category_page, Category, Warm)->Apply(sizes);
BENCHMARK_CAPTURE(contractLoad, first_page_cold, First, Cold)->Apply(coldSizes);
BENCHMARK_CAPTURE(contractSql, first_page_cold, First, Cold)->Apply(coldSizes);
BENCHMARK_CAPTURE(contractLoad, category_page_cold, Category, Cold)->Apply(coldSizes);
BENCHMARK_CAPTURE(contractSql, category_page_cold, Category, Cold)->Apply(coldSizes);
BENCHMARK_CAPTURE(contractUnpaged, shown, true)->Apply(unpagedSizes)->UseManualTime();
BENCHMARK_CAPTURE(contractUnpaged, hidden, false)->Apply(unpagedSizes)->UseManualTime();
BENCHMARK(contractUnpagedSql)->Apply(unpagedSizes);
BENCHMARK_CAPTURE(listLoad, customer, ListWindow::Customer, Warm)->Apply(sizes);
BENCHMARK_CAPTURE(listSql, customer, ListWindow::Customer, Warm)->Apply(sizes);
BENCHMARK_CAPTURE(listLoad, project, ListWindow::Project, Warm)->Apply(sizes);
BENCHMARK_CAPTURE(listSql, project, ListWindow::Project, Warm)->Apply(sizes);
BENCHMARK_CAPTURE(listLoad, shop, ListWindow::Shop, Warm)->Apply(sizes);
BENCHMARK_CAPTURE(listSql, shop, ListWindow::Shop, Warm)->Apply(sizes);
BENCHMARK_CAPTURE(listLoad, customer_hidden, ListWindow::Customer, Warm, false)->Apply(sizes);
BENCHMARK_CAPTURE(listLoad, customer_cold, ListWindow::Customer, Cold)->Apply(coldSizes);
BENCHMARK_CAPTURE(listSql, customer_cold, ListWindow::Customer, Cold)->Apply(coldSizes);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gConn.close();
    return 0;
}
