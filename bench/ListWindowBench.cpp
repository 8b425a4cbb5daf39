// The contract list window as the operator waits for it, on the generated
// database of 1,000,000 contracts: a real main window is shown with the
// contract list in its work area, and three actions are timed from the click
// to what the operator sees: a page turn (下一页), a quick search (text typed,
// 查找 clicked) and a category click in the contract tree. A timer inside the
// event loop notes when the page's rows are in the grid and painted
// (rows_ms), when the summary arrives in the caption bar (summary_ms), when
// the page label has its count (count_ms), when the pressed tab shows the new
// current contract's lines (tab_ms), and the longest stretch without a turn of
// the event loop (max_frozen_ms). A page turn's summary is the figure the
// window kept from the page before; page_turn_fresh is the same turn after a
// write, when the kept figure cannot serve.
//
// Each action runs for a manager and for a department operator, warm (after
// one untimed round) and cold (the database file dropped from the OS cache and
// the connection reopened). Beside each stands the bare way: the statements
// that give the same page rows with their names, the pressed tab's rows and
// the summary sums, values read by position, timed in the same order.
//
// The databases are kept in ZENTARO_BENCH_DATA (default: bench-data beside the
// program), the same files as bench_lists; ZENTARO_BENCH_CONTRACTS picks a
// smaller one (for a profiler run).
#include "bench/BareBeside.h"
#include "bench/BenchDesktop.h"
#include "bench/ColdCache.h"
#include "bench/DataGenerator.h"
#include "contracts/list/frmContractList.h"
#include "core/Globals.h"
#include "core/Seam.h"
#include "core/common/Purview.h"
#include "core/common/Settings.h"
#include "core/grid/VSFlexGroup.h"
#include "core/loaders/CellText.h"
#include "core/loaders/ListLoaders.h"
#include "core/schema/SearchIndex.h"
#include "core/schema/SettledTotals.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/protect/PasswordHash.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VSFlexGrid.h"
#include "shell/frmMDIForm.h"
#include "shell/frmMDIForm_Seam.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

BenchDesktop *desktop = nullptr;

// Checks that failed in the run: a window's summary that differs from the
// bare sums fails the run.
int failedChecks = 0;

qint64 contracts()
{
    const qint64 n = qEnvironmentVariableIntValue("ZENTARO_BENCH_CONTRACTS");
    return n > 0 ? n : 1000000;
}

QString dataFolder()
{
    const QString env = qEnvironmentVariable("ZENTARO_BENCH_DATA");
    return env.isEmpty() ? QCoreApplication::applicationDirPath() + u"/bench-data"_s : env;
}

QString databasePath()
{
    return dataFolder() + u"/contracts-%1.db"_s.arg(contracts());
}

void openDatabase()
{
    QString error;
    if (!gConn.open(ConnectionString::build({}, {}, databasePath(), u"sqlite"_s), {}, &error))
        qFatal("%s", qPrintable(error));
    // As the program's own open does: a database made before the settled
    // totals gets them here, once.
    if (!SettledTotals::present(gConn)) {
        QElapsedTimer clock;
        clock.start();
        if (!SettledTotals::addIfMissing(gConn) || !SettledTotals::present(gConn))
            qFatal("the settled totals could not be added");
        std::fprintf(stderr, "settled totals added to %s in %lld ms\n", qPrintable(databasePath()),
            static_cast<long long>(clock.elapsed()));
    }
    // As the program's first open of a database made before the search index:
    // the one-time build, timed once.
    const bool hadIndex
        = gConn.scalar(u"SELECT count(*) FROM sqlite_master WHERE name='T_ContractSearch'"_s)
              .toInt()
        > 0;
    QElapsedTimer build;
    build.start();
    SearchIndex::addIfMissing(gConn);
    if (!hadIndex)
        std::fprintf(stderr, "search index built in %.1f s\n", double(build.elapsed()) / 1000.0);
}

// Makes the database when missing (as bench_lists does) and opens gConn on it.
void useDatabase()
{
    if (gConn.isOpen())
        return;
    QDir().mkpath(dataFolder());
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
    openDatabase();
}

// The first open of the day: the file, its -wal and -shm out of the OS
// cache, and no connection of the program's own left from before, the
// readers beside the window among them.
void dropCache()
{
    Mod_DataManager::FinishListSummaries();
    gConn.close();
    BenchCold::dropDatabase(databasePath());
    openDatabase();
}

enum Role { Manager, DeptOperator };

// The logged-in state as the login leaves it.
void logIn(Role role)
{
    if (role == Manager) {
        gIsManager = true;
        gUserAccount = u"Admin"_s;
        gUserDeptID = u"-1"_s;
    } else {
        gIsManager = false;
        gUserAccount = u"zhang3"_s;
        QSqlQuery q = gConn.query(u"SELECT BmID FROM T_User WHERE Zh=?"_s, {gUserAccount});
        if (!q.next())
            qFatal("no department operator in the database");
        gUserDeptID = q.value(0).toString();
    }
    Pub_Common::SetScopes(Pub_Common::BuildScopes(gIsManager, gUserDeptID, gUserAccount));
}

frmMDIForm &mainWindow()
{
    frmMDIForm &main = frmMDIForm::instance();
    if (!main.isVisible()) {
        main.resize(1280, 800);
        main.show();
        if (!QTest::qWaitForWindowExposed(&main))
            qFatal("the main window was not shown");
    }
    return main;
}

// Lets everything pending run: summaries, posted events, paints.
void settleAll()
{
    Mod_DataManager::FinishListSummaries();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

const QString CategoryNode = u"htlb_Child1"_s; // the first top category and its subtree

// Text typed into the quick search: one contract's full number (a single
// match), and a name fragment that many contracts share.
QString searchText(int which)
{
    if (which == 0) {
        // A contract in the middle of the table that the operator may see.
        const SqlFilter visible
            = SqlFilter {u"ISGD=0 AND ID<=?"_s, {contracts() / 2}} && gContractScope;
        QSqlQuery q = gConn.query(
            u"SELECT Bh FROM T_Contract"_s + visible.whereClause() + u" ORDER BY ID DESC LIMIT 1"_s,
            visible.binds);
        return q.next() ? q.value(0).toString() : QString();
    }
    return u"销售合同"_s;
}

// A page turn under an unchanged filter shows the summary the window kept
// from the page before; PageTurnFresh writes to the database first, so that
// the kept figure cannot serve and the sums are read again.
enum Action { PageTurn, PageTurnFresh, SearchNumber, SearchName, CategoryClick };

// What the operator should see once the action is done, worked out before it.
struct Expected {
    SqlFilter filter;
    qint64 offset = 0;
    QList<qint64> ids; // the page's contracts, newest first
    QString firstLineId; // the newest payment line of the page's first contract
    QString caption;
};

qint64 sumOf(const QString &sql, const QVariantList &binds, qint64 *receipts)
{
    qint64 other = 0;
    QSqlQuery q = gConn.query(sql, binds);
    while (q.next())
        (q.value(0).toInt() == 10 ? *receipts : other) += q.value(1).toLongLong();
    return other;
}

// The page with its names and open balance in one statement; returns the ids.
// The window shows a page before it has counted the filter, so the page is
// read here without the count too.
QList<qint64> barePage(const SqlFilter &filter, qint64 offset)
{
    const QString where = filter.whereClause();
    QVariantList binds = filter.binds;
    binds << 20 << offset;
    QSqlQuery q = gConn.query(u"SELECT c.ID, c.Bh, c.MC, k.MC, p.XMMC, y.MC, c.ZJE, z.MC, "
                              "ROUND(c.ZJE*100) - (SELECT COALESCE(SUM(CAST(ROUND(s.Sssfje*100) "
                              "AS INTEGER)),0) FROM T_ContractSZ s WHERE s.Contract_ID=c.ID), "
                              "f.MC, h.MC, c.QDRQ, c.KSRQ, c.JSRQ, d.MC, a.Customer_Name, "
                              "b.Customer_Name, c.ISSP, c.ISGD "
                              "FROM (SELECT * FROM T_Contract"_s
            + where
            + u" ORDER BY ID DESC LIMIT ? OFFSET ?) c "
              "LEFT JOIN T_PactKind k ON k.ID=c.ClassID LEFT JOIN T_Project p ON p.ID=c.XmID "
              "LEFT JOIN T_DataDictionary y ON y.ID=c.YWY LEFT JOIN T_DataDictionary z ON "
              "z.ID=c.PZ LEFT JOIN T_DataDictionary f ON f.ID=c.SFLX LEFT JOIN "
              "T_DataDictionary h ON h.ID=c.HTZT LEFT JOIN T_PactDeptKind d ON d.ID=c.SSBM "
              "LEFT JOIN T_Customer a ON a.ID=c.JFKHID LEFT JOIN T_Customer b ON "
              "b.ID=c.YFKHID ORDER BY c.ID DESC"_s,
        binds);
    QList<qint64> ids;
    const int n = q.record().count();
    qint64 chars = 0;
    while (q.next()) {
        ids << q.value(0).toLongLong();
        for (int i = 1; i < n; ++i)
            chars += q.value(i).toString().size();
    }
    benchmark::DoNotOptimize(chars);
    return ids;
}

// The pressed tab's rows: the contract's payment lines and its amount.
QString bareTab(qint64 contractId)
{
    QSqlQuery q = gConn.query(u"SELECT ID, Txrq, Ysdh, Ysyfje, Ysyfrq, Sssfje, Sssfrq, Kpje, ISSP, "
                              "Bz, Spbz FROM T_ContractSZ WHERE Contract_ID=? ORDER BY ID DESC"_s,
        {contractId});
    QString first;
    qint64 chars = 0;
    while (q.next()) {
        if (first.isNull())
            first = q.value(0).toString();
        for (int i = 1; i < 11; ++i)
            chars += q.value(i).toString().size();
    }
    benchmark::DoNotOptimize(chars);
    benchmark::DoNotOptimize(
        gConn.scalar(u"SELECT ZJE FROM T_Contract WHERE ID=?"_s, {contractId}));
    return first.isNull() ? QString(u""_s) : first;
}

QString caption(qint64 receivable, qint64 payable, qint64 received, qint64 paid)
{
    const auto f = &CellText::amountFromCents;
    return u"当前合同金额（应收:"_s + f(receivable) + u"  应付:"_s + f(payable) + u"  未收："_s
        + f(receivable - received) + u"  未付："_s + f(payable - paid) + u"）"_s;
}

// The four sums of the summary in cents, as the caption shows them: the
// filter's approved contracts, their amounts, and their approved settlements.
QString bareSummary(const SqlFilter &pageFilter)
{
    const SqlFilter filter = pageFilter.forWholeSet();
    // The few contracts of an indexed search are fetched one by one; any
    // other filter's are met on the walk through the approved ones.
    const QString approved = u" WHERE c.ISSP=1"_s
        + (filter.isEmpty()
                ? QString()
                : (filter.clause.contains(u"MATCH"_s) ? u" AND c.ID IN"_s : u" AND +c.ID IN"_s)
                    + u" (SELECT ID FROM T_Contract"_s + filter.whereClause() + u')');
    qint64 receivable = 0, received = 0, payable = 0, paid = 0;
    if (SettledTotals::present(gConn)) {
        // Each contract's settled total beside its amount: one walk.
        QSqlQuery q = gConn.query(
            u"SELECT c.SFLX, COALESCE(SUM(CAST(ROUND(c.ZJE*100) AS INTEGER)),0), "
            "COALESCE(SUM(t.Cents),0) FROM T_Contract c LEFT JOIN T_ContractSettled t ON "
            "t.Contract_ID=c.ID"_s
                + approved + u" GROUP BY c.SFLX"_s,
            filter.binds);
        while (q.next()) {
            const bool receipts = q.value(0).toInt() == 10;
            (receipts ? receivable : payable) += q.value(1).toLongLong();
            (receipts ? received : paid) += q.value(2).toLongLong();
        }
        return caption(receivable, payable, received, paid);
    }
    payable = sumOf(
        u"SELECT c.SFLX, COALESCE(SUM(CAST(ROUND(c.ZJE*100) AS INTEGER)),0) FROM T_Contract c"_s
            + approved + u" GROUP BY c.SFLX"_s,
        filter.binds, &receivable);
    paid = sumOf(u"SELECT c.SFLX, COALESCE(SUM(CAST(ROUND(s.Sssfje*100) AS "
                 "INTEGER)),0) FROM T_Contract c JOIN T_ContractSZ s ON "
                 "s.Contract_ID=c.ID AND s.ISSP=1"_s
            + approved + u" GROUP BY c.SFLX"_s,
        filter.binds, &received);
    return caption(receivable, payable, received, paid);
}

// The filter the window loads after the action, as the operator's choices make it.
SqlFilter filterAfter(frmContractList &list, Action action, const QString &text)
{
    const SqlFilter scope = gContractScope;
    switch (action) {
    case PageTurn:
    case PageTurnFresh:
        return NodeCondition(list.binding(), u"Root"_s);
    case CategoryClick:
        return NodeCondition(list.binding(), CategoryNode);
    case SearchNumber:
    case SearchName:
        break;
    }
    const QString pattern = u'%' + text + u'%';
    return SqlFilter {u"ISGD=0"_s, {}} && scope
        && SqlFilter {u"MC like ?"_s + gConn.dialect().likeEscape() + u" or Bh like ?"_s
                + gConn.dialect().likeEscape(),
            {pattern, pattern}};
}

// The same rows as the bare way finds them fastest: the search for a number
// narrowed by the substring index of numbers and names where the database has
// one; the page of the shared name, which the newest contracts hold, by the
// like alone, and its count and sums through the index.
SqlFilter bareFilterAfter(frmContractList &list, Action action, const QString &text)
{
    SqlFilter filter = filterAfter(list, action, text);
    if ((action != SearchNumber && action != SearchName) || text.size() < 3
        || gConn.scalar(u"SELECT count(*) FROM sqlite_master WHERE name='T_ContractSearch'"_s)
                .toInt()
            == 0)
        return filter;
    QString phrase = text;
    phrase.replace(u'"', u"\"\""_s);
    const SqlFilter narrowed
        = SqlFilter {u"ID IN (SELECT rowid FROM T_ContractSearch WHERE T_ContractSearch MATCH "
                     "?)"_s,
              {QString(u"{MC Bh} : \""_s + phrase + u'"')}}
        && filter;
    if (action == SearchNumber)
        return narrowed;
    filter.wholeSet = std::make_shared<const SqlFilter>(narrowed);
    return filter;
}

Expected expect(frmContractList &list, Action action, const QString &text)
{
    Expected e;
    e.filter = filterAfter(list, action, text);
    e.offset = action == PageTurn || action == PageTurnFresh ? 20 : 0;
    e.ids = barePage(e.filter, e.offset);
    if (!e.ids.isEmpty())
        e.firstLineId = bareTab(e.ids.first());
    e.caption = bareSummary(e.filter);
    return e;
}

// What the operator sees while an action runs, read from inside the event
// loop: a timer that should tick every millisecond notes the longest stretch
// it could not, the grid's paints tell when the page's rows were shown.
class Watch : public QObject {
public:
    Watch(frmContractList &list, const Expected &e)
        : m_list(list)
        , m_expected(e)
    {
        VSFlexGrid *grid = list.grid();
        grid->viewport()->installEventFilter(this);
        // The tab's grid gets a mark that only a reload removes.
        m_list.VS1->setRows(2);
        m_list.VS1->setTextMatrix(1, 0, u"--"_s);
        m_list.VSFlexGroup1->setCaption({});
        m_list.Label1->clear();
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_clock.start();
        m_timer.start();
    }
    ~Watch() override { m_list.grid()->viewport()->removeEventFilter(this); }

    void settle()
    {
        while (!done() && m_clock.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        tick();
        m_timer.stop();
        if (!done())
            std::fprintf(stderr, "not complete after 120 s: rows %d summary %d tab %d count %d\n",
                m_rowsMs >= 0, m_summaryMs >= 0, m_tabMs >= 0, m_countMs >= 0);
    }

    void report(benchmark::State &state) const
    {
        auto add = [&](const char *name, double ms) {
            state.counters[name] = benchmark::Counter(
                state.counters[name].value + ms, benchmark::Counter::kAvgIterations);
        };
        add("rows_ms", m_rowsMs);
        add("summary_ms", m_summaryMs);
        add("tab_ms", m_tabMs);
        add("count_ms", m_countMs);
        state.counters["max_frozen_ms"] = std::max(state.counters["max_frozen_ms"].value, m_maxGap);
    }

    // The caption the window showed, when it differs from the bare sums'.
    const QString &wrongSummary() const { return m_wrongSummary; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_rowsMs < 0 && rowsIn())
            m_rowsMs = now();
        return false;
    }

private:
    double now() const { return double(m_clock.nsecsElapsed()) / 1e6; }
    bool done() const
    {
        return m_rowsMs >= 0 && m_summaryMs >= 0 && m_tabMs >= 0 && m_countMs >= 0;
    }

    bool rowsIn() const
    {
        const VSFlexGrid *grid = m_list.grid();
        if (grid->Rows() - grid->FixedRows() != m_expected.ids.size())
            return false;
        int idCol = -1;
        for (int j = 0; j < grid->Cols() && idCol < 0; ++j) {
            if (grid->TextMatrix(0, j) == u"ID"_s)
                idCol = j;
        }
        if (idCol < 0 || m_expected.ids.isEmpty())
            return true;
        return grid->TextMatrix(1, idCol).toLongLong() == m_expected.ids.first()
            && grid->TextMatrix(grid->Rows() - 1, idCol).toLongLong() == m_expected.ids.last();
    }

    void tick()
    {
        const double t = now();
        m_maxGap = std::max(m_maxGap, t - m_last);
        m_last = t;
        if (m_summaryMs < 0 && !m_list.VSFlexGroup1->Caption().isEmpty()) {
            m_summaryMs = t;
            if (m_list.VSFlexGroup1->Caption() != m_expected.caption)
                m_wrongSummary = m_list.VSFlexGroup1->Caption();
        }
        const VSFlexGrid *tab = m_list.VS1;
        if (m_tabMs < 0 && tab->Rows() > 1 && tab->TextMatrix(1, 0) != u"--"_s
            && tab->TextMatrix(1, 0) == m_expected.firstLineId)
            m_tabMs = t;
        if (m_countMs < 0 && m_list.Label1->text().contains(u"条记录"_s))
            m_countMs = t;
    }

    frmContractList &m_list;
    const Expected &m_expected;
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_maxGap = 0;
    double m_rowsMs = -1;
    double m_summaryMs = -1;
    double m_tabMs = -1;
    double m_countMs = -1;
    QString m_wrongSummary;
};

// Brings the window to the state before the action: the list opened from
// the tree's root on page 1, its first tab pressed, the search text typed.
frmContractList &startState(Action action, const QString &text)
{
    mainWindow();
    Seam::current().nodeClick(1, u"Root"_s);
    frmContractList &list = frmContractList::instance();
    list.Text1->clear();
    // Typed text arrives as the input method commits it (the test keys know ASCII only).
    if (action == SearchNumber || action == SearchName)
        list.Text1->insert(text);
    settleAll();
    return list;
}

void act(frmContractList &list, Action action)
{
    switch (action) {
    case PageTurn:
    case PageTurnFresh:
        QTest::mouseClick(list.CurtButton49, Qt::LeftButton);
        break;
    case SearchNumber:
    case SearchName:
        QTest::mouseClick(list.CurtButton1, Qt::LeftButton);
        break;
    case CategoryClick:
        // As a click on the node: it becomes the tree's selection, then the dispatch.
        Seam::current().nodeClick(1, CategoryNode);
        break;
    }
}

// A write through the connection, so that no kept figure can serve the next
// load. The desktop behind the list may still be counting on connections of
// its own, whose reads hold the write back in a file without write-ahead
// logging: it is tried again until they are done.
void writeSomething()
{
    for (int tries = 0;; ++tries) {
        try {
            gConn.execute(u"UPDATE T_DataDictionary SET MC=MC WHERE ID=(SELECT MIN(ID) FROM "
                          "T_DataDictionary)"_s);
            return;
        } catch (const DbError &) {
            if (tries > 600)
                throw;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        }
    }
}

enum Cache { Warm, Cold };

void windowAction(benchmark::State &state, Action action, Cache cache)
{
    useDatabase();
    logIn(Role(state.range(0)));
    const QString text = searchText(action == SearchNumber ? 0 : 1);
    const int messages = desktop->messages;
    const int failedBefore = failedChecks;
    auto round = [&](benchmark::State *timed) {
        frmContractList &list = startState(action, text);
        const Expected e = expect(list, action, text);
        if (cache == Cold)
            dropCache();
        if (action == PageTurnFresh)
            writeSomething();
        {
            Watch watch(list, e);
            act(list, action);
            watch.settle();
            if (timed)
                watch.report(*timed);
            if (!watch.wrongSummary().isNull()) {
                ++failedChecks;
                std::fprintf(stderr, "CHECK FAILED: summary differs:\n  window %s\n  bare   %s\n",
                    qPrintable(watch.wrongSummary()), qPrintable(e.caption));
            }
        }
        if (gContractPage != (action == PageTurn || action == PageTurnFresh ? 2 : 1))
            std::fprintf(stderr, "page %d after the action\n", gContractPage);
    };
    if (cache == Warm)
        round(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        round(&state);
        state.ResumeTiming();
    }
    if (desktop->messages != messages)
        state.SkipWithError("a message box was shown");
    else if (failedChecks != failedBefore)
        state.SkipWithError("the summary differs from the bare sums");
}

// The bare way, timed the same way from the click: the page, the tab's rows
// of the page's first contract, the count of the filter and the summary
// sums, each the time from the click to its end. The bare summary is always
// read fresh: it is the figure for a page turn whose kept summary cannot
// serve, and compared with page_turn_fresh, never with page_turn's kept one.
void bareAction(benchmark::State &state, Action action, Cache cache)
{
    useDatabase();
    logIn(Role(state.range(0)));
    const QString text = searchText(action == SearchNumber ? 0 : 1);
    auto round = [&](benchmark::State *timed) {
        frmContractList &list = startState(action, text);
        const SqlFilter filter = bareFilterAfter(list, action, text);
        if (cache == Cold)
            dropCache();
        QElapsedTimer clock;
        clock.start();
        // As the window runs them: the count and the summary's slices side by
        // side on readers of their own from the click, the page and the tab
        // beside them.
        const SqlFilter whole = filter.forWholeSet();
        BareBeside::Statements beside(clock);
        const QString countSql = u"SELECT COUNT(*) FROM T_Contract"_s + whole.whereClause();
        const int counter = beside.start([&](Database &db) {
            benchmark::DoNotOptimize(db.scalar(countSql, whole.binds).toLongLong());
        });
        auto sums = std::make_shared<std::vector<BareBeside::Sums>>();
        const auto [firstSum, lastSum] = BareBeside::startSums(beside, whole.clause, whole.binds,
            whole.clause.contains(u"MATCH"_s), sums);
        const QList<qint64> ids
            = barePage(filter, action == PageTurn || action == PageTurnFresh ? 20 : 0);
        const double rows = double(clock.nsecsElapsed()) / 1e6;
        if (!ids.isEmpty())
            bareTab(ids.first());
        const double tab = double(clock.nsecsElapsed()) / 1e6;
        const double counted = beside.endOf(counter);
        const double summary = beside.lastEnd(firstSum, lastSum);
        if (!timed)
            return;
        auto add = [&](const char *name, double ms) {
            timed->counters[name] = benchmark::Counter(
                timed->counters[name].value + ms, benchmark::Counter::kAvgIterations);
        };
        add("rows_ms", rows);
        add("tab_ms", tab);
        add("count_ms", counted);
        add("summary_ms", summary);
    };
    if (cache == Warm)
        round(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        round(&state);
        state.ResumeTiming();
    }
}

void warm(benchmark::internal::Benchmark *b)
{
    b->ArgName("role")
        ->Arg(Manager)
        ->Arg(DeptOperator)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
}

void cold(benchmark::internal::Benchmark *b)
{
    b->ArgName("role")
        ->Arg(Manager)
        ->Arg(DeptOperator)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
}

BENCHMARK_CAPTURE(windowAction, page_turn, PageTurn, Warm)->Apply(warm);
BENCHMARK_CAPTURE(bareAction, page_turn, PageTurn, Warm)->Apply(warm);
BENCHMARK_CAPTURE(windowAction, page_turn_fresh, PageTurnFresh, Warm)->Apply(warm);
BENCHMARK_CAPTURE(windowAction, search_number, SearchNumber, Warm)->Apply(warm);
BENCHMARK_CAPTURE(bareAction, search_number, SearchNumber, Warm)->Apply(warm);
BENCHMARK_CAPTURE(windowAction, search_name, SearchName, Warm)->Apply(warm);
BENCHMARK_CAPTURE(bareAction, search_name, SearchName, Warm)->Apply(warm);
BENCHMARK_CAPTURE(windowAction, category, CategoryClick, Warm)->Apply(warm);
BENCHMARK_CAPTURE(bareAction, category, CategoryClick, Warm)->Apply(warm);
BENCHMARK_CAPTURE(windowAction, page_turn_cold, PageTurn, Cold)->Apply(cold);
BENCHMARK_CAPTURE(bareAction, page_turn_cold, PageTurn, Cold)->Apply(cold);
BENCHMARK_CAPTURE(windowAction, search_number_cold, SearchNumber, Cold)->Apply(cold);
BENCHMARK_CAPTURE(bareAction, search_number_cold, SearchNumber, Cold)->Apply(cold);
BENCHMARK_CAPTURE(windowAction, search_name_cold, SearchName, Cold)->Apply(cold);
BENCHMARK_CAPTURE(bareAction, search_name_cold, SearchName, Cold)->Apply(cold);
BENCHMARK_CAPTURE(windowAction, category_cold, CategoryClick, Cold)->Apply(cold);
BENCHMARK_CAPTURE(bareAction, category_cold, CategoryClick, Cold)->Apply(cold);

// The offscreen platform says on every shown window that it cannot pass size hints.
QtMessageHandler fallbackHandler = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.contains(u"propagateSizeHints"_s))
        fallbackHandler(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallbackHandler = qInstallMessageHandler(quietHandler);
    // The main window's settings go to a workstation folder of its own.
    QTemporaryDir home;
    qputenv("ZENTARO_HOME", home.path().toUtf8());
    Pub_Common::WriteIni(u"soft"_s, u"logincount"_s, u"1"_s, home.path() + u"/sys.ini"_s);
    gSysTitle = QString::fromUtf16(SysTitleText);
    auto ownDesktop = std::make_unique<BenchDesktop>();
    desktop = ownDesktop.get();
    Desktop::install(std::move(ownDesktop));
    Seam::install(std::make_unique<MainWindowSeam>());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Mod_DataManager::FinishListSummaries();
    frmMDIForm::unload();
    gConn.close();
    if (failedChecks > 0) {
        std::fprintf(stderr, "%d check(s) failed\n", failedChecks);
        return 1;
    }
    return 0;
}
