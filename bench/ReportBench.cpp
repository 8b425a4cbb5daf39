// The fourteen report kinds on the generated database of 100,000 contracts
// (ZENTARO_BENCH_CONTRACTS picks another size, 1000000 the larger file),
// each over the whole year 2024 for a manager: the report is built into a
// shown grouping grid as the report window does it and timed to the paint of
// its rows (rows, longest stretch without a turn of the event loop, the paint
// included). Beside each stands the bare way: one
// hand-written statement that yields the same rows in the same order (names
// by join, sums in whole cents, category and department paths mapped from
// their ids in memory, as the report maps them), written for the fastest
// plan among all the file's indexes (its plan is printed), on a reader's
// connection with the settings of the report window's readers, every value
// read by position into plain containers. One more pair lists the customer
// follow-ups of all years, more than 100,000 rows.
//
// Two checks fail the run (its exit status 1, CHECK FAILED printed and the
// benchmark's counter failed=1, its figures kept): rows of
// a report whose ids (column 0, in order) differ from its bare side's, and a
// build that held the event loop longer than 50 ms.
//
// Each runs warm (medians of repetitions, after one untimed round) and cold
// (report_cold/, bare_cold/): the report window's reader threads ended with
// their connections, the main connection closed, the file, its -wal and its
// -shm dropped from the OS cache (what stays resident is printed) and the
// main connection opened again, before each round.
//
// The database is made once and kept in ZENTARO_BENCH_DATA (default:
// bench-data beside the program), the same file as the lists' benchmarks.
#include "bench/ColdCache.h"
#include "bench/DataGenerator.h"
#include "core/Globals.h"
#include "core/common/Purview.h"
#include "core/grid/VSFlexGroup.h"
#include "core/loaders/Aside.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/protect/PasswordHash.h"
#include "platform/ui/VSFlexGrid.h"
#include "reports/ReportFrame.h"
#include "reports/ReportKinds.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// 100,000 contracts unless ZENTARO_BENCH_CONTRACTS names another size.
qint64 contracts()
{
    const qint64 n = qEnvironmentVariableIntValue("ZENTARO_BENCH_CONTRACTS");
    return n > 0 ? n : 100000;
}

QString databasePath()
{
    QString folder = qEnvironmentVariable("ZENTARO_BENCH_DATA");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + u"/bench-data"_s;
    QDir().mkpath(folder);
    return folder + u"/contracts-%1.db"_s.arg(contracts());
}

void openMain()
{
    QString error;
    if (!gConn.open(ConnectionString::build({}, {}, databasePath(), u"sqlite"_s), {}, &error))
        qFatal("%s", qPrintable(error));
}

void useDatabase()
{
    if (gConn.isOpen())
        return;
    const QString path = databasePath();
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "generating %lld contracts into %s ...\n",
            static_cast<long long>(contracts()), qPrintable(path));
        GeneratorOptions options;
        options.contracts = contracts();
        options.password = PasswordHash::generate();
        QString error;
        if (!GenerateDatabaseFile(path, options, nullptr, &error)) {
            QFile::remove(path);
            qFatal("%s", qPrintable(error));
        }
    }
    openMain();
    gIsManager = true;
    Pub_Common::SetScopes(Pub_Common::BuildScopes(true, u"-1"_s, u"Admin"_s));
}

const QDate YearStart(2024, 1, 1);
const QDate YearEnd(2024, 12, 31);

ReportRequest requestOf(const QString &kind, bool allYears)
{
    return {kind, allYears ? QDate(2019, 1, 1) : YearStart,
        allYears ? QDate(2026, 12, 31) : YearEnd, {}, true};
}

VSFlexGroup &shownGroup()
{
    // Left to the end of the program: it must not outlive the application object.
    static VSFlexGroup *group = [] {
        auto *g = new VSFlexGroup;
        g->resize(1200, 700);
        g->show();
        return g;
    }();
    return *group;
}

// The longest stretch in which a timer due every millisecond could not run,
// from the request until the grid has painted every row its build left: the
// moment the operator sees them.
class FreezeWatch : public QObject {
public:
    explicit FreezeWatch(VSFlexGrid &grid)
        : m_grid(grid)
    {
        grid.viewport()->installEventFilter(this);
        // Rows painted before the build emptied the grid are not its rows.
        connect(grid.gridModel(), &QAbstractItemModel::modelReset, this,
            [this] { m_paintedRows = -1; });
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_timer.start();
    }
    ~FreezeWatch() override { m_grid.viewport()->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_grid.viewport() && event->type() == QEvent::Paint)
            m_paintedRows = m_grid.gridModel()->rowCount();
        return false;
    }
    double stop()
    {
        // A build that changed nothing paints nothing: bounded, and said.
        QElapsedTimer waited;
        waited.start();
        while (m_paintedRows != m_grid.Rows() - m_grid.FixedRows() && waited.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (m_paintedRows != m_grid.Rows() - m_grid.FixedRows())
            std::fprintf(stderr, "the grid painted %d of its %d rows\n", m_paintedRows,
                m_grid.Rows() - m_grid.FixedRows());
        QCoreApplication::processEvents();
        tick();
        m_timer.stop();
        return m_maxGap;
    }

private:
    void tick()
    {
        const double now = double(m_clock.nsecsElapsed()) / 1e6;
        m_maxGap = std::max(m_maxGap, now - m_last);
        m_last = now;
    }
    VSFlexGrid &m_grid;
    int m_paintedRows = -1;
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_maxGap = 0;
};

enum Cache { Warm, Cold };

// The checks of the run: each report's rows (the ids of column 0, in order)
// against its bare side's, and the longest stall of the event loop against
// what the operator does not notice. A failed check fails the run.
constexpr double StallBoundMs = 50;
int failedChecks = 0;

void failCheck(benchmark::State &state, const QString &what)
{
    ++failedChecks;
    std::fprintf(stderr, "CHECK FAILED: %s\n", qPrintable(what));
    state.counters["failed"] = 1;
}

QString keyOf(const QString &kind, bool allYears)
{
    return allYears ? kind + u"_all_years"_s : kind;
}

// The ids of column 0 of the report's last build of each kind, in order.
QHash<QString, QStringList> reportIds;

QStringList gridIds(const VSFlexGrid &grid)
{
    QStringList ids;
    ids.reserve(grid.Rows());
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
        ids << grid.TextMatrix(r, 0);
    return ids;
}

// The bare side's connection: a reader's, as the report window's statements have.
std::unique_ptr<Database> bareReader;

Database &bareConnection()
{
    if (!bareReader) {
        bareReader = std::make_unique<Database>();
        if (!bareReader->openCopy(Mod_DataManager::ReaderSettings(Mod_DataManager::Reads::Lookups)))
            qFatal("no reader's connection");
    }
    return *bareReader;
}

// The first open of the day: every connection to the file ends, the file,
// its log and its shared memory leave the OS cache, and the main connection
// opens again as the program's start opens it.
void dropCache()
{
    Mod_DataManager::EndReaders();
    bareReader.reset();
    gConn.close();
    BenchCold::dropFromCache(databasePath());
    BenchCold::printResident("after the drop", databasePath());
    openMain();
}

void build(benchmark::State &state, const QString &kind, bool allYears, Cache cache)
{
    useDatabase();
    VSFlexGrid *grid = shownGroup().FlexGrid();
    const ReportRequest request = requestOf(kind, allYears);
    if (cache == Warm) {
        // Warms the caches, and paints before the first timed build.
        FreezeWatch watch(*grid);
        BuildReport(*grid, request);
        watch.stop();
    }
    double frozen = 0;
    for (auto _ : state) {
        if (cache == Cold) {
            state.PauseTiming();
            grid->setRows(1);
            QCoreApplication::processEvents();
            dropCache();
            state.ResumeTiming();
        }
        FreezeWatch watch(*grid);
        BuildReport(*grid, request);
        frozen = std::max(frozen, watch.stop());
    }
    reportIds.insert(keyOf(kind, allYears), gridIds(*grid));
    state.counters["rows"] = grid->Rows() - 1;
    state.counters["max_frozen_ms"] = frozen;
    if (frozen > StallBoundMs)
        failCheck(state,
            u"report %1%2 held the event loop %3 ms (bound %4 ms)"_s.arg(keyOf(kind, allYears),
                cache == Cold ? u" cold"_s : QString(), QString::number(frozen, 'f', 1),
                QString::number(StallBoundMs)));
}

// The report's rows of a kind: those of its last timed build, or of a build
// made now when none was timed before.
const QStringList &reportRows(const QString &kind, bool allYears)
{
    const QString key = keyOf(kind, allYears);
    if (!reportIds.contains(key)) {
        VSFlexGrid *grid = shownGroup().FlexGrid();
        BuildReport(*grid, requestOf(kind, allYears));
        reportIds.insert(key, gridIds(*grid));
    }
    return reportIds[key];
}

void compareRows(
    benchmark::State &state, const QString &kind, bool allYears, const QStringList &bareIds)
{
    const QStringList &shown = reportRows(kind, allYears);
    if (shown == bareIds)
        return;
    qsizetype at = 0;
    while (at < shown.size() && at < bareIds.size() && shown[at] == bareIds[at])
        ++at;
    failCheck(state,
        u"%1: the report shows %2 rows, the bare side %3; first difference at row %4 "
        "(report %5, bare %6)"_s.arg(keyOf(kind, allYears))
            .arg(shown.size())
            .arg(bareIds.size())
            .arg(at + 1)
            .arg(at < shown.size() ? shown[at] : u"-"_s,
                at < bareIds.size() ? bareIds[at] : u"-"_s));
}

// Statements that give each kind's content by hand; %1 is the kind's condition.
QString bareSql(const QString &kind)
{
    const QString sz
        = u"FROM T_Contract JOIN T_ContractSZ ON T_ContractSZ.Contract_ID=T_Contract.ID"_s;
    const QString cents = u"COALESCE(SUM(CAST(ROUND(%1*100) AS INTEGER)),0)"_s;
    auto sub = [](const QString &table, const QString &items) -> QString {
        return u"SELECT "_s + table + u".ID, T_Contract.Bh, T_Contract.MC, "_s + items
            + u" FROM T_Contract JOIN "_s + table + u" ON "_s + table
            + u".Contract_ID=T_Contract.ID%1 ORDER BY "_s + table + u".ID DESC"_s;
    };
    if (kind == u"sfkjsbb"_s)
        return u"SELECT T_ContractSZ.ID, T_Contract.Bh, T_Contract.MC, T_ContractSZ.Ysdh, "
               "T_Contract.SFLX, T_Contract.ZJE, T_ContractSZ.Sssfje, "
               "strftime('%Y%m', T_ContractSZ.Sssfrq), T_ContractSZ.Sssfrq, T_ContractSZ.Kpje "_s
            + sz + u"%1 ORDER BY T_ContractSZ.ID DESC"_s;
    if (kind == u"sfkhz"_s)
        return u"SELECT T_Contract.ID, T_Contract.Bh, T_Contract.MC, T_Contract.SFLX, "
               "T_Contract.ZJE, y.MC, "_s
            + cents.arg(u"T_ContractSZ.Ysyfje"_s) + u", "_s + cents.arg(u"T_ContractSZ.Sssfje"_s)
            + u", "_s + cents.arg(u"T_ContractSZ.Kpje"_s) + u' ' + sz
            + u" LEFT JOIN T_DataDictionary y ON y.ID=T_Contract.YWY%1 AND T_Contract.ISSP=1 "
              "GROUP BY T_Contract.ID ORDER BY T_Contract.ID DESC"_s;
    if (kind == u"zxqkmx"_s)
        return sub(u"T_ContractExec"_s,
            u"Contract_Addtime, Contract_Exec, Contract_Fzr, Contract_AddRen, "
            "T_ContractExec.AddTime, Contract_Memo"_s);
    if (kind == u"bgqk"_s)
        return sub(u"T_ContractBG"_s,
            u"T_ContractBG.BgfiledName, T_ContractBG.bgq, T_ContractBG.bgh, T_ContractBG.addren, "
            "T_ContractBG.AddTime"_s);
    if (kind == u"fhjlmx"_s || kind == u"dsfhjl"_s)
        return sub(u"T_ContractFHXX"_s,
            u"T_ContractFHXX.Fhr, T_ContractFHXX.FHSJ, T_ContractFHXX.SHSJ, T_ContractFHXX.Shr, "
            "T_ContractFHXX.Shdz, T_ContractFHXX.Shrzj, T_ContractFHXX.Shrsj, T_ContractFHXX.BZ"_s);
    if (kind == u"httx"_s)
        return sub(u"T_ContractTx"_s,
            u"T_ContractTx.Txrq, T_ContractTx.Swzt, T_ContractTx.Xxms, T_ContractTx.AddRen"_s);
    if (kind == u"hpmx"_s)
        return u"SELECT l.ID, T_Contract.Bh, T_Contract.MC, g.Bh, g.MC, g.Gg, g.Dw, l.SL, l.DJ, "
               "l.BZ FROM T_Contract JOIN T_ContractShop l ON l.Contract_ID=T_Contract.ID LEFT "
               "JOIN T_ShopList g ON g.ID=l.Shop_ID%1 ORDER BY T_Contract.ID DESC, l.ID DESC"_s;
    if (kind == u"ywyhtsfktj"_s)
        return u"SELECT y.MC, x.SFLX, SUM(x.a), SUM(x.d), SUM(x.s), SUM(x.d)-SUM(x.s) FROM (SELECT "
               "T_Contract.YWY, T_Contract.SFLX, CAST(ROUND(MAX(T_Contract.ZJE)*100) AS INTEGER) "
               "a, "_s
            + cents.arg(u"T_ContractSZ.Ysyfje"_s) + u" d, "_s + cents.arg(u"T_ContractSZ.Sssfje"_s)
            + u" s "_s + sz
            + u"%1 GROUP BY T_Contract.ID) x LEFT JOIN T_DataDictionary y ON y.ID=x.YWY GROUP BY "
              "x.YWY, x.SFLX"_s;
    if (kind == u"xmsfktj"_s) {
        auto total = [&](const QString &amount) -> QString {
            return u"(SELECT "_s + cents.arg(amount)
                + u" FROM T_Contract k WHERE k.XmID=T_Project.ID AND k.ISSP=1)"_s;
        };
        return u"SELECT T_Project.ID, T_Project.Bh, T_Project.XMMC, T_Project.GCTZ, "_s
            + total(u"CASE WHEN k.SFLX=10 THEN k.ZJE END"_s) + u", "_s
            + total(u"CASE WHEN k.SFLX=10 THEN NULL ELSE k.ZJE END"_s)
            + u" FROM T_Project%1 ORDER BY T_Project.ID DESC"_s;
    }
    // The two reports with paths read the ids of the category and the
    // department and map them to their paths in memory, as the report does
    // (pathColumns()): joins up the trees for every row cost several times
    // the rest of the statement.
    if (kind == u"xmhtmx"_s)
        return u"SELECT T_Project.ID, T_Project.Bh, T_Project.XMMC, T_Project.ClassID, "
               "T_Project.SSBM, T_Project.FZR, T_Project.LXDH, T_Project.GCMC, T_Project.GCWZ, "
               "n.MC, T_Project.GCTZ, T_Project.HTQSRQ, T_Project.HTJZRQ, T_Contract.Bh, "
               "T_Contract.MC, T_Contract.ZJE FROM T_Project JOIN T_Contract ON "
               "T_Contract.XmID=T_Project.ID LEFT JOIN T_DataDictionary n ON n.ID=T_Project.GCXZ"
               "%1 ORDER BY T_Project.ID DESC, T_Contract.ID DESC"_s;
    // The contact records drive: every way to them is tried (kstxWays()).
    if (kind == u"kstx"_s)
        return u"SELECT T_Customer.ID, T_Customer.ClassID, T_Customer.Customer_Name, "
               "T_Customer.SSBM, T_Customer.Customer_JC, T_Customer.Customer_Address, "
               "T_CustomerJL.DayTx, i.MC, T_CustomerJL.JLContent, T_CustomerJL.addren FROM "
               "T_CustomerJL JOIN T_Customer ON T_Customer.ID=T_CustomerJL.Customer_ID LEFT "
               "JOIN T_DataDictionary i ON i.ID=T_CustomerJL.JLZYD%1 ORDER BY T_CustomerJL.ID "
               "DESC"_s;
    // ysyf, dsjejs
    return u"SELECT T_ContractSZ.ID, T_Contract.Bh, T_Contract.MC, T_Contract.SFLX, "
           u"T_Contract.ZJE, "
           "a.Customer_Name, T_Contract.JFFZR, b.Customer_Name, T_Contract.YFFZR, y.MC, "
           "T_ContractSZ.Ysyfrq, T_ContractSZ.Ysyfje, T_ContractSZ.Sssfje, T_ContractSZ.Bz, "
           "T_ContractSZ.ISSP "_s
        + sz
        + u" LEFT JOIN T_Customer a ON a.ID=T_Contract.JFKHID LEFT JOIN T_Customer b ON "
          "b.ID=T_Contract.YFKHID LEFT JOIN T_DataDictionary y ON y.ID=T_Contract.YWY%1 AND "
          "T_ContractSZ.ISSP=0 ORDER BY T_ContractSZ.ID DESC"_s;
}

// The plan the engine chose for a bare statement, one line per step, so that
// a bare that takes a slower path than a careful engineer would shows it.
void printPlan(const QString &kind, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = bareConnection().query(u"EXPLAIN QUERY PLAN "_s + sql, binds);
    std::fprintf(stderr, "plan of bare/%s:\n", qPrintable(kind));
    while (q.next())
        std::fprintf(stderr, "  %s\n", qPrintable(q.value(3).toString()));
}

// The columns of a kind's bare statement that hold a tree's id, with the
// tree's table: the bare side maps them to their paths as the report does.
QList<std::pair<int, QString>> pathColumns(const QString &kind)
{
    if (kind == u"kstx"_s)
        return {{1, u"T_CustomerKind"_s}, {3, u"T_PactDeptKind"_s}};
    if (kind == u"xmhtmx"_s)
        return {{3, u"T_ProjectKind"_s}, {4, u"T_PactDeptKind"_s}};
    return {};
}

// The contact records' way chosen for each request, kept for its cold runs.
QHash<QString, QString> chosenWays;

// The fastest way to the contact records: the engine's own plan, a walk of
// the records newest first (the rows' order), and each index of the file
// on the records, every way's plan printed with its median time of three
// warm runs. Every way gives the same rows in the same order.
template <typename Run>
QString fastestWay(const QString &key, const QString &sql, const QVariantList &binds, Run &run)
{
    if (const auto chosen = chosenWays.constFind(key); chosen != chosenWays.cend())
        return *chosen;
    QStringList ways {QString(), u" NOT INDEXED"_s};
    QSqlQuery indexes = gConn.query(u"SELECT name FROM sqlite_master WHERE type='index' AND "
                                    "tbl_name='T_CustomerJL' ORDER BY name"_s);
    while (indexes.next())
        ways << u" INDEXED BY "_s + indexes.value(0).toString();
    QString best;
    double bestMs = -1;
    for (const QString &way : std::as_const(ways)) {
        QString statement = sql;
        statement.replace(u"FROM T_CustomerJL "_s, u"FROM T_CustomerJL"_s + way + u' ');
        std::fprintf(stderr, "bare/%s by%s:\n", qPrintable(key),
            way.isEmpty() ? " the engine's choice" : qPrintable(way));
        try {
            QSqlQuery plan = bareConnection().query(u"EXPLAIN QUERY PLAN "_s + statement, binds);
            while (plan.next())
                std::fprintf(stderr, "  %s\n", qPrintable(plan.value(3).toString()));
        } catch (const DbError &e) {
            std::fprintf(stderr, "  no plan: %s\n", qPrintable(e.message()));
            continue;
        }
        std::vector<double> ms;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer clock;
            clock.start();
            run(statement);
            ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        std::fprintf(stderr, "  %.1f ms (median of 3)\n", ms[1]);
        if (bestMs < 0 || ms[1] < bestMs) {
            bestMs = ms[1];
            best = statement;
        }
    }
    chosenWays.insert(key, best);
    return best;
}

void bare(benchmark::State &state, const QString &kind, bool allYears, Cache cache)
{
    useDatabase();
    const SqlFilter condition = ReportCondition(requestOf(kind, allYears));
    SqlFilter where = condition;
    if (kind == u"sfkhz"_s)
        where = gContractScope && condition;
    // The payment lines by hand, checked against every index of the file: a
    // year of settled lines through the settlement dates' index (twice as
    // fast as a walk of every line newest first); the lines still due and the
    // settled lines awaiting approval through the indexes that hold them
    // alone, whose rows then need a sort by id.
    const ReportRequest request = requestOf(kind, allYears);
    const SqlFilter period {u"%1>=? AND %1<?"_s,
        {QDateTime(request.from, QTime(0, 0)), QDateTime(request.to.addDays(1), QTime(0, 0))}};
    QString sql = bareSql(kind);
    const auto onDate = [&](const QString &column) {
        return SqlFilter {period.clause.arg(column), period.binds};
    };
    if (kind == u"sfkjsbb"_s) {
        where = gContractScope
            && SqlFilter {u"T_ContractSZ.ISSP=1 AND ROUND(T_ContractSZ.Sssfje,2)<>0 AND "
                          "T_Contract.ISSP=1"_s,
                {}}
            && onDate(u"T_ContractSZ.Sssfrq"_s);
    } else if (kind == u"ysyf"_s) {
        where = gContractScope
            && SqlFilter {u"T_Contract.ISSP=1 AND T_ContractSZ.ISSP=0 AND "
                          "ROUND(T_ContractSZ.Sssfje,2)<>ROUND(T_ContractSZ.Ysyfje,2)"_s,
                {}}
            && onDate(u"T_ContractSZ.Ysyfrq"_s);
        sql.replace(
            u"JOIN T_ContractSZ ON"_s, u"JOIN T_ContractSZ INDEXED BY IX_ContractSZ_Due ON"_s);
    } else if (kind == u"dsjejs"_s) {
        where = gContractScope
            && SqlFilter {u"ROUND(T_ContractSZ.Sssfje,2)<>0 AND T_Contract.ISSP=1 AND "
                          "T_ContractSZ.ISSP=0 AND "
                          "ROUND(T_ContractSZ.Sssfje,2)=ROUND(T_ContractSZ.Ysyfje,2)"_s,
                {}}
            && onDate(u"T_ContractSZ.Sssfrq"_s);
        sql.replace(u"JOIN T_ContractSZ ON"_s,
            u"JOIN T_ContractSZ INDEXED BY IX_ContractSZ_Unapproved ON"_s);
    } else if (kind == u"kstx"_s) {
        where = gCustomerScope && SqlFilter {u"T_CustomerJL.IsTX=1"_s, {}}
            && onDate(u"T_CustomerJL.DayTx"_s);
    }
    sql = sql.arg(u" WHERE "_s + where.clause);
    const QList<std::pair<int, QString>> paths = pathColumns(kind);
    std::vector<QString> cells;
    QStringList ids;
    auto run = [&](const QString &statement) {
        cells.clear();
        ids.clear();
        // As the report maps them: each tree read whole, once a build.
        std::vector<std::unique_ptr<TreePaths>> trees;
        for (const auto &column : paths)
            trees.push_back(std::make_unique<TreePaths>(column.second));
        QSqlQuery q = bareConnection().query(statement, where.binds);
        const int n = q.record().count();
        while (q.next()) {
            ids << q.value(0).toString();
            for (int i = 0; i < n; ++i)
                cells.push_back(q.value(i).toString());
            for (qsizetype t = 0; t < paths.size(); ++t) {
                QString &cell = cells[cells.size() - size_t(n) + size_t(paths[t].first)];
                cell = trees[size_t(t)]->path(q.value(paths[t].first));
            }
        }
        return n;
    };
    if (kind == u"kstx"_s)
        sql = fastestWay(keyOf(kind, allYears), sql, where.binds, run);
    else if (cache == Warm)
        printPlan(kind, sql, where.binds);
    int columns = cache == Warm ? run(sql) : 0; // warms the caches
    for (auto _ : state) {
        if (cache == Cold) {
            state.PauseTiming();
            dropCache();
            state.ResumeTiming();
        }
        columns = run(sql);
    }
    state.counters["rows"] = columns ? double(cells.size()) / columns : 0;
    compareRows(state, kind, allYears, ids);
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
    const auto add = [](const std::string &name, auto run) {
        benchmark::RegisterBenchmark(name.c_str(), [run](benchmark::State &s) { run(s, Warm); })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
        const std::string cold
            = name.substr(0, name.find('/')) + "_cold" + name.substr(name.find('/'));
        benchmark::RegisterBenchmark(cold.c_str(), [run](benchmark::State &s) { run(s, Cold); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    };
    for (const ReportKind &kind : ReportKinds()) {
        const std::string key = kind.key.toStdString();
        add("report/" + key,
            [k = kind.key](benchmark::State &s, Cache c) { build(s, k, false, c); });
        add("bare/" + key, [k = kind.key](benchmark::State &s, Cache c) { bare(s, k, false, c); });
    }
    add("report/kstx_all_years",
        [](benchmark::State &s, Cache c) { build(s, u"kstx"_s, true, c); });
    add("bare/kstx_all_years", [](benchmark::State &s, Cache c) { bare(s, u"kstx"_s, true, c); });
    benchmark::Initialize(&argc, argv);
    std::fprintf(stderr, "load average at start: %s\n", loadAverage().constData());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fprintf(stderr, "load average at end: %s\n", loadAverage().constData());
    Mod_DataManager::EndReaders();
    bareReader.reset();
    gConn.close();
    if (failedChecks > 0) {
        std::fprintf(stderr, "%d check(s) failed\n", failedChecks);
        return 1;
    }
    return 0;
}
