// The fourteen report kinds on the generated database of 100,000 contracts,
// each over the whole year 2024 for a manager: the report is built into a
// shown grouping grid as the report window does it (rows, longest stretch
// without a turn of the event loop). Beside each stands the bare way: one
// hand-written statement that yields the same content (names by join, paths
// by joins up the trees, sums in whole cents), every value read by position
// into plain containers. One more pair lists the customer follow-ups of all
// years, more than 100,000 rows.
//
// The database is made once and kept in ZENTARO_BENCH_DATA (default:
// bench-data beside the program).
#include "bench/DataGenerator.h"
#include "core/Globals.h"
#include "core/common/Purview.h"
#include "core/grid/VSFlexGroup.h"
#include "platform/db/ConnectionString.h"
#include "platform/protect/PasswordHash.h"
#include "platform/ui/VSFlexGrid.h"
#include "reports/ReportKinds.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 Contracts = 100000;

QString databasePath()
{
    QString folder = qEnvironmentVariable("ZENTARO_BENCH_DATA");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + u"/bench-data"_s;
    QDir().mkpath(folder);
    // Its own file: the reports read the contact log, which older files lack.
    return folder + u"/reports-%1.db"_s.arg(Contracts);
}

void useDatabase()
{
    if (gConn.isOpen())
        return;
    const QString path = databasePath();
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "generating %lld contracts into %s ...\n",
            static_cast<long long>(Contracts), qPrintable(path));
        GeneratorOptions options;
        options.contracts = Contracts;
        options.password = PasswordHash::generate();
        QString error;
        if (!GenerateDatabaseFile(path, options, nullptr, &error)) {
            QFile::remove(path);
            qFatal("%s", qPrintable(error));
        }
    }
    QString error;
    if (!gConn.open(ConnectionString::build({}, {}, path, u"sqlite"_s), {}, &error))
        qFatal("%s", qPrintable(error));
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

// The longest stretch in which a timer due every millisecond could not run.
class FreezeWatch {
public:
    FreezeWatch()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_timer.start();
    }
    double stop()
    {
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
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_maxGap = 0;
};

void build(benchmark::State &state, const QString &kind, bool allYears)
{
    useDatabase();
    VSFlexGrid *grid = shownGroup().FlexGrid();
    const ReportRequest request = requestOf(kind, allYears);
    BuildReport(*grid, request); // warms the caches
    double frozen = 0;
    for (auto _ : state) {
        FreezeWatch watch;
        BuildReport(*grid, request);
        frozen = std::max(frozen, watch.stop());
    }
    state.counters["rows"] = grid->Rows() - 1;
    state.counters["max_frozen_ms"] = frozen;
}

// Statements that give each kind's content by hand; %1 is the kind's condition.
// A name path of up to three levels, from the joins of treeJoins().
QString path3(const QString &alias)
{
    QString text;
    for (const char16_t *level : {u"3", u"2", u"1"}) {
        if (!text.isEmpty())
            text += u"||"_s;
        text += u"COALESCE('\\\\'||"_s + alias + QString::fromUtf16(level) + u".MC,'')"_s;
    }
    return text;
}

QString treeJoins(const QString &alias, const QString &table, const QString &idColumn)
{
    return u" LEFT JOIN "_s + table + u' ' + alias + u"1 ON "_s + alias + u"1.ID="_s + idColumn
        + u" LEFT JOIN "_s + table + u' ' + alias + u"2 ON "_s + alias + u"2.ID="_s + alias
        + u"1.UpID LEFT JOIN "_s + table + u' ' + alias + u"3 ON "_s + alias + u"3.ID="_s + alias
        + u"2.UpID"_s;
}

// The joins for the category paths (k) and the department paths (d) of a table's rows.
QString pathJoins(const QString &categories, const QString &table)
{
    return treeJoins(u"k"_s, categories, table + u".ClassID"_s)
        + treeJoins(u"d"_s, u"T_PactDeptKind"_s, table + u".SSBM"_s);
}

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
    if (kind == u"xmhtmx"_s)
        return u"SELECT T_Project.ID, T_Project.Bh, T_Project.XMMC, "_s + path3(u"k"_s) + u", "_s
            + path3(u"d"_s)
            + u", T_Project.FZR, T_Project.LXDH, T_Project.GCMC, T_Project.GCWZ, n.MC, "
              "T_Project.GCTZ, T_Project.HTQSRQ, T_Project.HTJZRQ, T_Contract.Bh, T_Contract.MC, "
              "T_Contract.ZJE FROM T_Project JOIN T_Contract ON T_Contract.XmID=T_Project.ID LEFT "
              "JOIN T_DataDictionary n ON n.ID=T_Project.GCXZ"_s
            + pathJoins(u"T_ProjectKind"_s, u"T_Project"_s)
            + u"%1 ORDER BY T_Project.ID DESC, T_Contract.ID DESC"_s;
    if (kind == u"kstx"_s)
        return u"SELECT T_Customer.ID, "_s + path3(u"k"_s) + u", T_Customer.Customer_Name, "_s
            + path3(u"d"_s)
            + u", T_Customer.Customer_JC, T_Customer.Customer_Address, T_CustomerJL.DayTx, i.MC, "
              "T_CustomerJL.JLContent, T_CustomerJL.addren FROM T_Customer JOIN T_CustomerJL ON "
              "T_CustomerJL.Customer_ID=T_Customer.ID LEFT JOIN T_DataDictionary i ON "
              "i.ID=T_CustomerJL.JLZYD"_s
            + pathJoins(u"T_CustomerKind"_s, u"T_Customer"_s)
            + u"%1 ORDER BY T_CustomerJL.ID DESC"_s;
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
    QSqlQuery q = gConn.query(u"EXPLAIN QUERY PLAN "_s + sql, binds);
    std::fprintf(stderr, "plan of bare/%s:\n", qPrintable(kind));
    while (q.next())
        std::fprintf(stderr, "  %s\n", qPrintable(q.value(3).toString()));
}

void bare(benchmark::State &state, const QString &kind, bool allYears)
{
    useDatabase();
    const SqlFilter condition = ReportCondition(requestOf(kind, allYears));
    SqlFilter where = condition;
    if (kind == u"sfkhz"_s)
        where = gContractScope && condition;
    // A year of payment lines is read fastest by walking the lines newest
    // first, in the report's order: the date index would look each of them
    // and its contract up at random. The unary plus keeps the planner off it.
    if (kind == u"sfkjsbb"_s || kind == u"ysyf"_s || kind == u"dsjejs"_s) {
        for (const QString &column : {u"T_ContractSZ.Sssfrq"_s, u"T_ContractSZ.Ysyfrq"_s}) {
            where.clause.replace(u"+"_s + column, column);
            where.clause.replace(column, u"+"_s + column);
        }
    }
    const QString sql = bareSql(kind).arg(u" WHERE "_s + where.clause);
    printPlan(kind, sql, where.binds);
    std::vector<QString> cells;
    auto run = [&] {
        cells.clear();
        QSqlQuery q = gConn.query(sql, where.binds);
        const int n = q.record().count();
        while (q.next()) {
            for (int i = 0; i < n; ++i)
                cells.push_back(q.value(i).toString());
        }
        return n;
    };
    int columns = run(); // warms the caches
    for (auto _ : state)
        columns = run();
    state.counters["rows"] = columns ? double(cells.size()) / columns : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    for (const ReportKind &kind : ReportKinds()) {
        const std::string key = kind.key.toStdString();
        benchmark::RegisterBenchmark(
            ("report/" + key).c_str(), [k = kind.key](benchmark::State &s) { build(s, k, false); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("bare/" + key).c_str(), [k = kind.key](benchmark::State &s) {
            bare(s, k, false);
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("report/kstx_all_years", [](benchmark::State &s) {
        build(s, u"kstx"_s, true);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("bare/kstx_all_years", [](benchmark::State &s) {
        bare(s, u"kstx"_s, true);
    })->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
