// The dashboard as the operator waits for it after logging in, on the
// generated database of 1,000,000 contracts: the whole load (every count,
// every indicator and the first chart) against the bare statements that
// yield the same figures, run one after another on the same connection, for
// a manager and for a department operator.
//
// The database is shared with the other benchmarks through ZENTARO_BENCH_DATA
// (made there when missing); ZENTARO_BENCH_CONTRACTS picks a smaller one.
#include "bench/BenchDesktop.h"
#include "bench/DataGenerator.h"
#include "core/Globals.h"
#include "core/common/Purview.h"
#include "platform/db/ConnectionString.h"
#include "platform/protect/PasswordHash.h"
#include "platform/ui/StyledButton.h"
#include "shell/frmTest.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>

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

void dashboardLoad(benchmark::State &state)
{
    asOperator(int(state.range(0)));
    for (auto _ : state) {
        frmTest dashboard;
        dashboard.Form_Load();
        dashboard.FinishCounts();
        benchmark::DoNotOptimize(dashboard.CurtButton[1]->text());
    }
}

// The statements an engineer would write by hand for the same figures, with
// the same dates as the load.
void bareStatements(benchmark::State &state)
{
    asOperator(int(state.range(0)));
    const QDate today = QDate::currentDate();
    const QDateTime month(QDate(today.year(), today.month(), 1), QTime(0, 0));
    const QDateTime dayAfter(today.addDays(1), QTime(0, 0));
    const QDateTime inMonth(today.addDays(31), QTime(0, 0));
    const QDateTime since2006(QDate(2006, 9, 6), QTime(0, 0));
    const QDateTime yearStart(QDate(today.year(), 1, 1), QTime(0, 0));
    const QString scope = u" AND ("_s + gContractScope.clause + u')';
    const QString customers = u" AND ("_s + gCustomerScope.clause + u')';
    const QString lines
        = u"T_Contract JOIN T_ContractSZ ON T_Contract.ID=T_ContractSZ.Contract_ID"_s;
    const QString cents = u"SUM(CAST(ROUND(%1*100) AS INTEGER))"_s;
    struct Statement {
        QString sql;
        QVariantList binds;
        bool customer = false;
    };
    const QList<Statement> statements {
        {u"SELECT T_Contract.SFLX=10, COUNT(*) FROM "_s + lines
                + u" WHERE T_Contract.ISSP=1 AND T_ContractSZ.ISSP=0 AND "
                  "ROUND(Sssfje,2)<>ROUND(Ysyfje,2) AND Ysyfrq>=? AND Ysyfrq<?"_s
                + scope + u" GROUP BY 1"_s,
            {since2006, dayAfter}},
        {u"SELECT COUNT(*) FROM "_s + lines
                + u" WHERE ROUND(Sssfje,2)<>0 AND T_Contract.ISSP=1 AND T_ContractSZ.ISSP=0 AND "
                  "ROUND(Sssfje,2)=ROUND(Ysyfje,2)"_s
                + scope,
            {}},
        {u"SELECT COUNT(*) FROM T_Contract JOIN T_ContractFHXX ON "
         "T_Contract.ID=T_ContractFHXX.Contract_ID WHERE T_Contract.ISSP=1 AND "
         "T_ContractFHXX.ISSP=0"_s
                + scope,
            {}},
        {u"SELECT COUNT(*) FROM T_Contract JOIN T_ContractTx ON "
         "T_Contract.ID=T_ContractTx.Contract_ID WHERE T_Contract.ISSP=1 AND Txrq>=? AND Txrq<?"_s
                + scope,
            {QDateTime(today, QTime(0, 0)), inMonth}},
        {u"SELECT COUNT(*) FROM T_Customer JOIN T_CustomerJL ON "
         "T_Customer.ID=T_CustomerJL.Customer_ID WHERE IsTx=1 AND DayTx>=? AND DayTx<?"_s
                + customers,
            {QDateTime(today, QTime(0, 0)), inMonth}, true},
        {u"SELECT SFLX=10, "_s + cents.arg(u"ZJE"_s)
                + u" FROM T_Contract WHERE ISSP=1 AND QDRQ>=? AND QDRQ<?"_s + scope
                + u" GROUP BY 1"_s,
            {month, dayAfter}},
        {u"SELECT "_s + cents.arg(u"ZJE"_s)
                + u" FROM T_Contract WHERE ISSP=1 AND SFLX=10 AND QDRQ>=? AND QDRQ<?"_s + scope,
            {month, dayAfter}},
        {u"SELECT "_s + cents.arg(u"Sssfje"_s) + u" FROM "_s + lines
                + u" WHERE T_Contract.ISSP=1 AND SFLX=10 AND QDRQ>=? AND QDRQ<?"_s + scope,
            {month, dayAfter}},
        {u"SELECT SFLX=10, "_s + cents.arg(u"Sssfje"_s) + u" FROM "_s + lines
                + u" WHERE T_Contract.ISSP=1 AND T_ContractSZ.ISSP=1 AND Sssfrq>=? AND Sssfrq<?"_s
                + scope + u" GROUP BY 1"_s,
            {month, dayAfter}},
        {u"SELECT COUNT(*) FROM T_Contract WHERE ISSP=1 AND ISGD=0 AND JSRQ>=? AND JSRQ<?"_s
                + scope,
            {QDateTime(today, QTime(0, 0)), inMonth}},
        {u"SELECT HTZT, COUNT(*), MAX(d.MC) FROM T_Contract LEFT JOIN T_DataDictionary d ON "
         "d.ID=HTZT WHERE T_Contract.ISSP=1 AND T_Contract.ADDTIME>=? AND T_Contract.ADDTIME<?"_s
                + scope + u" GROUP BY HTZT"_s,
            {yearStart, dayAfter}},
    };
    for (auto _ : state) {
        qint64 sum = 0;
        for (const Statement &s : statements) {
            QSqlQuery q = gConn.query(
                s.sql, s.binds + (s.customer ? gCustomerScope.binds : gContractScope.binds));
            while (q.next())
                sum += q.value(1).toLongLong();
        }
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(dashboardLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(bareStatements)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gSysTitle = QString::fromUtf16(SysTitleText);
    Desktop::install(std::make_unique<BenchDesktop>(BenchDesktop::OnMessage::EndTheRun));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gConn.close();
    return 0;
}
