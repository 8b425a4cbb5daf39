// The four main lists on generated databases of 100,000 and 1,000,000
// contracts: each load against the bare statements that produce the same
// content (the page's rows with their names, the row count, the summary sums)
// run alone. The databases are made once and kept in ZENTARO_BENCH_DATA
// (default: bench-data beside the program).
#include "bench/DataGenerator.h"
#include "core/Globals.h"
#include "core/StatusPanel.h"
#include "core/common/CategoryTree.h"
#include "core/grid/VSFlexGroup.h"
#include "core/loaders/ListLoaders.h"
#include "platform/db/ConnectionString.h"
#include "platform/protect/PasswordHash.h"
#include "platform/ui/VSFlexGrid.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace Mod_DataManager;

namespace {

QString dataFolder()
{
    const QString env = qEnvironmentVariable("ZENTARO_BENCH_DATA");
    return env.isEmpty() ? QCoreApplication::applicationDirPath() + u"/bench-data"_s : env;
}

// Opens gConn on the database of n contracts, making it first when missing.
void useDatabase(qint64 n)
{
    static qint64 open = -1;
    if (open == n)
        return;
    QDir().mkpath(dataFolder());
    const QString path = dataFolder() + u"/contracts-%1.db"_s.arg(n);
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
    QString error;
    if (!gConn.open(ConnectionString::build({}, {}, path, u"sqlite"_s), {}, &error))
        qFatal("%s", qPrintable(error));
    open = n;
}

struct Window {
    QLineEdit pageSize {u"20"_s};
    QLabel label;
    VSFlexGroup group;
};

Window &windowFor(ListWindow which)
{
    static Window windows[4];
    Window &w = windows[int(which)];
    RegisterListWindow(which, {&w.pageSize, &w.label, &w.group});
    return w;
}

// Reads every value of every row, as a grid fill would.
qint64 drain(QSqlQuery q)
{
    qint64 chars = 0;
    while (q.next()) {
        for (int i = 0; i < q.record().count(); ++i)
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

SqlFilter filterOf(Which which)
{
    return which == Category ? categoryFilter() : SqlFilter {};
}

void contractLoad(benchmark::State &state, Which which)
{
    useDatabase(state.range(0));
    Window &w = windowFor(ListWindow::Contract);
    const SqlFilter filter = filterOf(which);
    for (auto _ : state) {
        qint32 page = which == Last ? -1 : 1;
        LoadContractList(filter, w.group.FlexGrid(), 0, page, true);
        benchmark::DoNotOptimize(page);
    }
}

void contractSql(benchmark::State &state, Which which)
{
    useDatabase(state.range(0));
    const SqlFilter filter = filterOf(which);
    const QString where = filter.whereClause();
    for (auto _ : state) {
        const qint64 total
            = gConn.scalar(u"SELECT COUNT(*) FROM T_Contract"_s + where, filter.binds).toLongLong();
        const bool last = which == Last;
        const qint64 rows = last ? (total % 20 ? total % 20 : 20) : 20;
        QVariantList binds = filter.binds;
        binds << rows << 0;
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
        const SqlFilter approved = SqlFilter {u"ISSP=1"_s, {}} && filter;
        drain(gConn.query(
            u"SELECT SFLX, COALESCE(SUM(CAST(ROUND(ZJE*100) AS INTEGER)),0) FROM T_Contract"_s
                + approved.whereClause() + u" GROUP BY SFLX"_s,
            approved.binds));
        drain(gConn.query(u"SELECT c.SFLX, COALESCE(SUM(CAST(ROUND(s.Sssfje*100) AS INTEGER)),0) "
                          "FROM T_ContractSZ s JOIN T_Contract c ON c.ID=s.Contract_ID WHERE "
                          "s.ISSP=1 AND c.ISSP=1"_s
                + (filter.isEmpty() ? QString()
                                    : u" AND c.ID IN (SELECT ID FROM T_Contract"_s + where + u')')
                + u" GROUP BY c.SFLX"_s,
            filter.binds));
        benchmark::DoNotOptimize(total);
    }
}

void customerLoad(benchmark::State &state)
{
    useDatabase(state.range(0));
    Window &w = windowFor(ListWindow::Customer);
    for (auto _ : state) {
        qint32 page = 1;
        LoadCustomerList({}, w.group.FlexGrid(), 0, page, true);
    }
}

void customerSql(benchmark::State &state)
{
    useDatabase(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(gConn.scalar(u"SELECT COUNT(*) FROM T_Customer"_s));
        // The category and department paths are names of up to three levels.
        drain(gConn.query(
            u"SELECT c.ID, c.Customer_Name, c.Customer_JC, k1.MC, k2.MC, k3.MC, x.MC, d1.MC, "
            u"d2.MC, d3.MC, "
            "c.Office_Person, c.Office_Tel, c.Customer_Address, c.IsUse FROM (SELECT * FROM "
            "T_Customer "
            "ORDER BY ID DESC LIMIT 20) c LEFT JOIN T_CustomerKind k1 ON k1.ID=c.ClassID "
            "LEFT JOIN T_CustomerKind k2 ON k2.ID=k1.UpID LEFT JOIN T_CustomerKind k3 ON "
            "k3.ID=k2.UpID "
            "LEFT JOIN T_DataDictionary x ON x.ID=c.CustomerXZ LEFT JOIN T_PactDeptKind d1 ON "
            "d1.ID=c.SSBM "
            "LEFT JOIN T_PactDeptKind d2 ON d2.ID=d1.UpID LEFT JOIN T_PactDeptKind d3 ON d3.ID=d2.UpID"_s));
    }
}

void projectLoad(benchmark::State &state)
{
    useDatabase(state.range(0));
    Window &w = windowFor(ListWindow::Project);
    for (auto _ : state) {
        qint32 page = 1;
        LoadProjectList({}, w.group.FlexGrid(), 0, page, true);
    }
}

void projectSql(benchmark::State &state)
{
    useDatabase(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(gConn.scalar(u"SELECT COUNT(*) FROM T_Project"_s));
        drain(gConn.query(
            u"SELECT p.*, k1.MC, k2.MC, k3.MC, x.MC, d1.MC, d2.MC, d3.MC FROM (SELECT * FROM "
            u"T_Project "
            "ORDER BY ID DESC LIMIT 20) p LEFT JOIN T_ProjectKind k1 ON k1.ID=p.ClassID "
            "LEFT JOIN T_ProjectKind k2 ON k2.ID=k1.UpID LEFT JOIN T_ProjectKind k3 ON "
            "k3.ID=k2.UpID "
            "LEFT JOIN T_DataDictionary x ON x.ID=p.GCXZ LEFT JOIN T_PactDeptKind d1 ON "
            "d1.ID=p.SSBM "
            "LEFT JOIN T_PactDeptKind d2 ON d2.ID=d1.UpID LEFT JOIN T_PactDeptKind d3 ON d3.ID=d2.UpID"_s));
    }
}

void shopLoad(benchmark::State &state)
{
    useDatabase(state.range(0));
    Window &w = windowFor(ListWindow::Shop);
    for (auto _ : state) {
        qint32 page = 1;
        LoadShopList({}, w.group.FlexGrid(), 0, page, true);
    }
}

void shopSql(benchmark::State &state)
{
    useDatabase(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(gConn.scalar(u"SELECT COUNT(*) FROM T_ShopList"_s));
        drain(gConn.query(
            u"SELECT s.ID, s.Bh, k1.MC, k2.MC, k3.MC, s.MC, s.Gg, s.Dw, s.Dj, s.Bz, s.IsUse FROM "
            "(SELECT * FROM T_ShopList ORDER BY ID DESC LIMIT 20) s LEFT JOIN T_ShopKind k1 ON "
            "k1.ID=s.ClassID LEFT JOIN T_ShopKind k2 ON k2.ID=k1.UpID LEFT JOIN T_ShopKind k3 ON "
            "k3.ID=k2.UpID"_s));
    }
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(contractLoad, first_page, First)->Apply(sizes);
BENCHMARK_CAPTURE(contractSql, first_page, First)->Apply(sizes);
BENCHMARK_CAPTURE(contractLoad, last_page, Last)->Apply(sizes);
BENCHMARK_CAPTURE(contractSql, last_page, Last)->Apply(sizes);
BENCHMARK_CAPTURE(contractLoad, category_page, Category)->Apply(sizes);
BENCHMARK_CAPTURE(contractSql, category_page, Category)->Apply(sizes);
BENCHMARK(customerLoad)->Apply(sizes);
BENCHMARK(customerSql)->Apply(sizes);
BENCHMARK(projectLoad)->Apply(sizes);
BENCHMARK(projectSql)->Apply(sizes);
BENCHMARK(shopLoad)->Apply(sizes);
BENCHMARK(shopSql)->Apply(sizes);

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
