/*
 * Checks the desktop window with its dated counters, indicators and chart against a small set of
 * contracts, plan lines, deliveries, reminders and customers grouped around March 2024. A test
 * picks a scope, opens the window, sets its dates and waits with FinishCounts, because the
 * counting runs on worker threads and the captions are not final before that. Clicking a counter
 * opens a report or the contract list, whose rows must match the number on the button. Further
 * tests call the statistics functions directly, or look at the threads, the database connections
 * and the moment the counting starts. Scope, user and connection are global state, so each
 * database test sets its scope before anything is counted.
 */
#include "contracts/list/frmContractList.h"
#include "core/common/Purview.h"
#include "core/grid/VSFlexGroup.h"
#include "core/loaders/Aside.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/VSFlexGrid.h"
#include "reports/frmReport.h"
#include "shell/frmTest.h"
#include "shell/frmTestCounts.h"
#include "tests/shell/ShellFixture.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPieSeries>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <QValueAxis>

#include <atomic>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// Without a time the result is midnight, the very start of the day; the rows at 23:59:30 mark the
// other edge of a period.
QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return {QDate(y, m, d), QTime(h, min, s)};
}

// Operators see contracts by who added them (department 0) or by department
// 5 and its sub-department 6; contract 1 is li's, in department 5.
class DashboardTest : public ShellTest {
protected:
    // Rows are placed on the edges of March: midnight of the 1st, 23:59:30 on the 31st, the day
    // before and the day after. A period whose end was compared as midnight of the 31st would lose
    // the late rows, and the expected counts would no longer fit.
    DashboardTest()
    {
        gUserAccount = u"li"_s;
        // With 39 in the rights list the drill-downs open; a later test replaces the list with one
        // that lacks it and is refused.
        addUser(u"li"_s, u"x"_s, 0, 0, u"-1"_s, u",39,"_s);
        for (const auto &[id, up] : {std::pair {5, 0}, {6, 5}, {7, 0}})
            gConn.insert(u"T_PactDeptKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s},
                {id, up, QString(u"部门"_s + QString::number(id))});
        gConn.insert(u"T_PactKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {3, 0, u"销售合同"_s});
        struct C {
            int id;
            // A variant, because contract 3 has to store null here. Kind 10 receives; the
            // indicators treat 11, 12 and null alike as paying, whereas the payment charts take 11
            // and leave out the other two.
            QVariant sflx;
            int issp, isgd;
            const char16_t *adder;
            int dept;
            QDateTime ends, signedOn;
            double total;
            // The status chart shows 47 as 执行 and 115 as 完成. Contract 5 alone has 116, and being
            // unapproved it does not reach the chart.
            int status;
        };
        // Contract 4 is a fourth receive/pay kind: it pays, beside 11 and none.
        const C contracts[] = {
            {1, 10, 1, 0, u"li", 5, at(2024, 3, 31, 23, 59, 30), at(2024, 3, 1), 3000.1, 47},
            {2, 11, 1, 0, u"wang", 6, at(2024, 3, 1), at(2024, 3, 31, 23, 59, 30), 1200.2, 47},
            {3, QVariant(), 1, 0, u"wang", 7, at(2024, 4, 1), at(2024, 3, 5), 500, 115},
            {4, 12, 1, 1, u"li", 7, at(2024, 3, 20), at(2024, 3, 6), 300, 47},
            {5, 10, 0, 0, u"li", 5, at(2024, 3, 10), at(2024, 3, 7), 9999, 116},
        };
        // The signing date is bound a second time as ADDTIME. Contract 2 thus counts as added late
        // on 31 March, and the category chart that ends on 30 March finds 3 contracts instead of
        // 4.
        for (const C &c : contracts)
            gConn.insert(u"T_Contract"_s,
                {u"ID"_s, u"Bh"_s, u"MC"_s, u"SFLX"_s, u"ISSP"_s, u"ISGD"_s, u"ADDREN"_s, u"SSBM"_s,
                    u"ClassID"_s, u"JSRQ"_s, u"QDRQ"_s, u"ZJE"_s, u"HTZT"_s, u"ADDTIME"_s},
                {c.id, QString(u"HT"_s + QString::number(c.id)),
                    QString(u"合同"_s + QString::number(c.id)), c.sflx, c.issp, c.isgd,
                    QString::fromUtf16(c.adder), c.dept, 3, c.ends, c.signedOn, c.total, c.status,
                    c.signedOn});
        struct L {
            int contract;
            QDateTime due;
            double dueAmount, settled;
            int issp;
            // Null for lines on which nothing has been settled yet.
            QVariant settledOn;
        };
        const L lines[] = {
            {1, at(2024, 3, 1), 100, 0, 0, {}}, // first day
            {1, at(2024, 3, 31, 23, 59, 30), 100, 40, 0, at(2024, 3, 2)}, // last day, part settled
            {1, at(2024, 4, 1), 100, 0, 0, {}}, // the day after
            {1, at(2024, 3, 10), 100, 100, 0, at(2024, 3, 10)}, // settled, awaits approval
            {1, at(2024, 3, 10), 100, 50.5, 1, at(2024, 3, 11)}, // approved
            {2, at(2024, 3, 15), 200, 0, 0, {}}, {3, at(2024, 3, 15), 200, 0, 0, {}},
            {4, at(2024, 3, 15), 300, 0.1, 1, at(2024, 3, 20)},
            {4, at(2024, 3, 16), 300, 0.2, 1, at(2024, 3, 21)},
            {5, at(2024, 3, 15), 100, 0, 0, {}}, // contract not approved
            {2, at(2024, 2, 29, 23, 59, 59), 50, 0, 0, {}}, // the day before
            {2, at(2024, 1, 10), 50, 50, 0, at(2024, 1, 10)}, // settled in an earlier month
        };
        for (const L &l : lines)
            gConn.insert(u"T_ContractSZ"_s,
                {u"Contract_ID"_s, u"Ysyfrq"_s, u"Ysyfje"_s, u"Sssfje"_s, u"ISSP"_s, u"Sssfrq"_s},
                {l.contract, l.due, l.dueAmount, l.settled, l.issp, l.settledOn});
        // All of these were added in January, yet those of contracts 1 and 2 are counted on a
        // desktop set to March: the deliveries awaiting approval are not limited by the dates. The
        // one of contract 3 is approved already, and contract 5 is itself unapproved.
        for (const auto &[contract, issp] : {std::pair {1, 0}, {2, 0}, {3, 1}, {5, 0}})
            gConn.insert(u"T_ContractFHXX"_s, {u"Contract_ID"_s, u"ISSP"_s, u"AddTime"_s},
                {contract, issp, at(2024, 1, 3)});
        for (const auto &[contract, when] : {std::pair {1, at(2024, 3, 31, 23, 59, 30)},
                 {2, at(2024, 3, 1)}, {5, at(2024, 3, 10)}, {3, at(2024, 4, 1)}})
            gConn.insert(u"T_ContractTx"_s, {u"Contract_ID"_s, u"Txrq"_s}, {contract, when});
        for (const auto &[id, adder, dept] :
            {std::tuple {1, u"li", 5}, {2, u"wang", 7}, {3, u"wang", 6}})
            gConn.insert(u"T_Customer"_s,
                {u"ID"_s, u"Customer_Name"_s, u"ADDREN"_s, u"SSBM"_s, u"ClassID"_s},
                {id, QString(u"客商"_s + QString::number(id)), QString::fromUtf16(adder), dept, 3});
        struct F {
            // With remind at 0 a follow-up does not count, even if its day lies within the period.
            int customer, remind;
            QDateTime day;
        };
        for (const F &f : {F {1, 1, at(2024, 3, 31, 23, 59, 30)}, F {2, 1, at(2024, 3, 1)},
                 F {1, 0, at(2024, 3, 10)}, F {2, 1, at(2024, 4, 1)}, F {3, 1, at(2024, 3, 9)}})
            gConn.insert(u"T_CustomerJL"_s, {u"Customer_ID"_s, u"IsTx"_s, u"DayTx"_s},
                {f.customer, f.remind, f.day});
    }
    ~DashboardTest() override
    {
        // topLevelWidgets() returns a list of its own, so deleting windows does not disturb the
        // loop. What stayed open would otherwise turn up in the next test's reports().
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<frmReport *>(w) || qobject_cast<frmTest *>(w))
                delete w;
        }
        if (frmContractList::isLoaded())
            delete &frmContractList::instance();
    }

    enum Scope { Everything, Own, Department };
    // Also clears the manager flag, so a test that needs a manager has to set gIsManager after
    // this call.
    static void setScope(Scope scope)
    {
        gIsManager = false;
        Pub_Common::SetScopes(Pub_Common::BuildScopes(
            scope == Everything, scope == Department ? u"5"_s : u"0"_s, u"li"_s));
    }

    // A click on a counter does not hand back the window it opens. Tests therefore take this list
    // before and after the click, and the difference is the new report.
    static QList<frmReport *> reports()
    {
        QList<frmReport *> out;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *r = qobject_cast<frmReport *>(w))
                out << r;
        }
        return out;
    }

    // The dashboard as the main window opens it, counting March 2024 in
    // every dated panel, each date set as the operator picks it.
    static std::unique_ptr<frmTest> marchDashboard()
    {
        auto dashboard = std::make_unique<frmTest>();
        dashboard->Form_Load();
        dashboard->show();
        // A period's start has an odd index and its end the next one. The captions must not be
        // read before FinishCounts, as changed dates set off new counts in the background.
        for (int first : {1, 3, 5, 7, 9, 11, 13}) {
            dashboard->DTPicker[first]->setValue(QDate(2024, 3, 1));
            dashboard->DTPicker[first + 1]->setValue(QDate(2024, 3, 31));
        }
        dashboard->FinishCounts();
        return dashboard;
    }
};

// The rows a report request lists, over the tables its kind reads.
qint64 reportRows(const ReportRequest &request)
{
    // Two kinds read the plan lines and differ in their condition alone. The report's own
    // condition goes through the dashboard's Count, so a drill-down that selects other records
    // than its button shows up as a different number.
    static const QHash<QString, const char16_t *> tables {{u"ysyf"_s, Dashboard::PlanLines},
        {u"dsjejs"_s, Dashboard::PlanLines}, {u"dsfhjl"_s, Dashboard::Deliveries},
        {u"httx"_s, Dashboard::Reminders}, {u"kstx"_s, Dashboard::FollowUps}};
    return Dashboard::Count(
        {QString::fromUtf16(tables.value(request.kind)), ReportCondition(request)});
}

// Compares three things per button and scope: the number in the caption, its colour, which is red
// above zero and black at zero, and the number of records behind the window the button opens.
TEST_F(DashboardTest, CountsForEveryScopeAndTheirDrillDownsListTheSameRecords)
{
    struct Case {
        Scope scope;
        // Buttons 1 to 7.
        std::array<int, 7> counts;
    };
    // Own leaves contracts 1, 4 and 5 and customer 1; Department leaves contracts 1, 2 and 5 and
    // customers 1 and 3. Button 2, for example, finds the March lines of contracts 2 and 3 with
    // full sight, none for li, and that of contract 2 for department 5. Button 6 counts lines
    // settled in full but not approved, one each in contracts 1 and 2. The latter was settled in
    // January, so the dates do not limit this button either.
    const Case cases[] = {
        {Everything, {2, 2, 2, 2, 3, 2, 2}},
        {Own, {2, 0, 1, 1, 1, 1, 1}},
        {Department, {2, 1, 2, 2, 2, 2, 2}},
    };
    const QString captions[] = {u"到期合同未收款 %1 笔"_s, u"到期合同未付款 %1 笔"_s,
        u"到期合同 %1"_s, u"合同备忘提醒 %1"_s, u"客商备忘提醒 %1"_s, u"待审金额结算 %1 笔"_s,
        u"待审发货记录 %1 条"_s};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.scope));
        setScope(c.scope);
        auto dashboard = marchDashboard();
        for (int n = 1; n <= 7; ++n) {
            SCOPED_TRACE(n);
            const int count = c.counts[n - 1];
            EXPECT_EQ(dashboard->CurtButton[n]->text(), captions[n - 1].arg(count));
            EXPECT_EQ(dashboard->CurtButton[n]->palette().color(QPalette::ButtonText),
                count > 0 ? QColor(255, 0, 0) : QColor(0, 0, 0));
            // Button 3 opens the shared contract list instead of a report, so it is compared
            // through the grid, less the header row.
            if (n == 3) {
                QTest::mouseClick(dashboard->CurtButton[3], Qt::LeftButton);
                EXPECT_EQ(frmContractList::instance().grid()->Rows() - 1, count);
                EXPECT_EQ(frmContractList::instance().windowTitle(), u"合同管理"_s);
                continue;
            }
            const QList<frmReport *> before = reports();
            QTest::mouseClick(dashboard->CurtButton[n], Qt::LeftButton);
            QList<frmReport *> opened = reports();
            // Takes out the reports of earlier buttons, which are still open, and leaves the one
            // this click has opened.
            opened.removeIf([&](frmReport *r) { return before.contains(r); });
            ASSERT_EQ(opened.size(), 1);
            frmReport *report = opened.first();
            EXPECT_EQ(reportRows(report->request()), count) << report->windowTitle().toStdString();
        }
        EXPECT_TRUE(desktop->messages.isEmpty());
        for (frmReport *r : reports())
            delete r;
    }
}

// Opened for March, re-queried for April: the pickers' period alone counts,
// while the button's direction and the report's scope stay.
TEST_F(DashboardTest, DrillDownReQueriedForOtherDatesListsThoseDates)
{
    setScope(Everything);
    // A payable line due in April beside the receivable one of 1 April.
    gConn.insert(u"T_ContractSZ"_s,
        {u"Contract_ID"_s, u"Ysyfrq"_s, u"Ysyfje"_s, u"Sssfje"_s, u"ISSP"_s},
        {3, at(2024, 4, 15), 80, 0, 0});
    auto dashboard = marchDashboard();
    // In April one receivable line is due on the 1st and one payable line on the 15th. A report
    // that lost the direction of its button would list 2 instead of 1.
    const struct {
        int button;
        const char16_t *kind;
        int april;
    } cases[] = {{1, u"ysyf", 1}, {2, u"ysyf", 1}, {4, u"httx", 1}, {5, u"kstx", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        const QList<frmReport *> before = reports();
        QTest::mouseClick(dashboard->CurtButton[c.button], Qt::LeftButton);
        QList<frmReport *> opened = reports();
        opened.removeIf([&](frmReport *r) { return before.contains(r); });
        ASSERT_EQ(opened.size(), 1);
        frmReport *report = opened.first();
        EXPECT_EQ(report->Tag(), QString::fromUtf16(c.kind));

        report->DTPicker13->setDate(QDate(2024, 4, 1));
        report->DTPicker14->setDate(QDate(2024, 4, 30));
        QTest::mouseClick(report->CurtButton1, Qt::LeftButton);
        EXPECT_EQ(reportRows(report->request()), c.april);
        // More than the header row, so the grid itself was filled again and not just the request
        // changed.
        EXPECT_GT(report->VSFlexGroup1->FlexGrid()->Rows(), 1);
    }
    EXPECT_TRUE(desktop->messages.isEmpty());
    for (frmReport *r : reports())
        delete r;
}

// Each change of a date starts a new count while an older one may still be running. The caption
// has to end up with the result for the dates now shown, whichever count finishes last.
TEST_F(DashboardTest, PanelCountDependsOnlyOnItsDates)
{
    setScope(Everything);
    auto dashboard = marchDashboard();
    // Whichever date changed last, the same dates give the same count.
    for (int picker : {1, 2, 1}) {
        // One day forward and one day back leaves the period as it was, but goes through two
        // changes of the picker.
        dashboard->DTPicker[picker]->setValue(dashboard->DTPicker[picker]->value().addDays(1));
        dashboard->DTPicker[picker]->setValue(dashboard->DTPicker[picker]->value().addDays(-1));
        dashboard->FinishCounts();
        EXPECT_EQ(dashboard->CurtButton[1]->text(), u"到期合同未收款 2 笔"_s);
        EXPECT_EQ(dashboard->CurtButton[2]->text(), u"到期合同未付款 2 笔"_s);
    }
    for (int picker : {5, 6, 5}) {
        dashboard->DTPicker[picker]->setValue(dashboard->DTPicker[picker]->value().addDays(1));
        dashboard->DTPicker[picker]->setValue(dashboard->DTPicker[picker]->value().addDays(-1));
        dashboard->FinishCounts();
        EXPECT_EQ(dashboard->CurtButton[4]->text(), u"合同备忘提醒 2"_s);
    }
    // An end before the start: nothing, and the ending contracts cannot be opened.
    dashboard->DTPicker[4]->setValue(QDate(2024, 2, 1));
    dashboard->FinishCounts();
    EXPECT_EQ(dashboard->CurtButton[3]->text(), u"到期合同 0"_s);
    EXPECT_FALSE(dashboard->CurtButton[3]->isEnabled());
    // Starting on 2 March, the line due on the 1st drops out and the one late on the 31st remains.
    dashboard->DTPicker[1]->setValue(QDate(2024, 3, 2));
    dashboard->FinishCounts();
    EXPECT_EQ(dashboard->CurtButton[1]->text(), u"到期合同未收款 1 笔"_s);
}

// Checks the dates the window chooses by itself, then a drill-down by a user without the right to
// it: one message and no report.
TEST_F(DashboardTest, LoadSetsTheDatesAndADrillDownNeedsTheRight)
{
    setScope(Everything);
    // Takes the right away after the fixture has granted it and before the window is loaded.
    gConn.execute(u"update T_User set UserQX=',1,' where Zh='li'"_s);
    frmTest dashboard;
    dashboard.Form_Load();
    dashboard.FinishCounts();
    const QDate today(2024, 3, 5);
    // All dates but the first follow from a today of 5 March 2024: 30 days on is 4 April, picker 7
    // starts with the month and picker 13 with the year.
    const std::pair<int, QDate> dates[] = {{1, QDate(2006, 9, 6)}, {2, today}, {3, today},
        {4, today.addDays(30)}, {5, today}, {6, today.addDays(30)}, {7, QDate(2024, 3, 1)},
        {8, today}, {13, QDate(2024, 1, 1)}, {14, today}};
    for (const auto &[n, date] : dates)
        EXPECT_EQ(dashboard.DTPicker[n]->value(), date) << n;
    EXPECT_EQ(dashboard.Label31->text(), gSysTitle);
    // Due from 2006-09-06 to today: the lines of 1 March and of 29 February.
    EXPECT_EQ(dashboard.CurtButton[1]->text(), u"到期合同未收款 1 笔"_s);
    EXPECT_EQ(dashboard.CurtButton[2]->text(), u"到期合同未付款 1 笔"_s);
    dashboard.CurtButton_Click(1);
    EXPECT_TRUE(reports().isEmpty());
    ASSERT_EQ(prompts(), QStringList {QString::fromUtf16(Pub_Common::NoPurviewText)});
}

// The thread's own processor time, in milliseconds.
qint64 threadCpuMs()
{
    timespec t {};
    // This clock counts the calling thread alone, so work done by the pools is not charged to the
    // waiting thread.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The wait has to be an idle one: much time passes on the wall clock but hardly any processor time
// on the window's thread.
TEST_F(DashboardTest, WaitingForTheCountsSleepsInTheEventLoop)
{
    setScope(Everything);
    // Every worker of the desktop is busy for a while: the counts wait behind them.
    static QSemaphore never;
    // Nothing releases the semaphore, so each job blocks for its full 800 ms. One job per thread
    // fills both pools, and the counts started by Form_Load queue up behind them. The semaphore is
    // static because a job may still be using it when the test body ends.
    for (const Mod_DataManager::Readers kind :
        {Mod_DataManager::Readers::DesktopCounts, Mod_DataManager::Readers::DesktopParts}) {
        QThreadPool &pool = Mod_DataManager::Pool(kind);
        for (int i = 0; i < pool.maxThreadCount(); ++i)
            pool.start([] { never.tryAcquire(1, 800); });
    }
    frmTest dashboard;
    dashboard.Form_Load();
    QElapsedTimer wall;
    wall.start();
    const qint64 cpuBefore = threadCpuMs();
    dashboard.FinishCounts();
    const qint64 cpu = threadCpuMs() - cpuBefore;
    EXPECT_FALSE(dashboard.isCounting());
    // Below the 800 ms of the blocking jobs, as part of that time has already gone by while the
    // window was built and loaded.
    EXPECT_GE(wall.elapsed(), 500);
    // For a wait of 800 ms the limit is 200 ms; a loop that kept polling would use nearly the
    // whole time.
    EXPECT_LT(cpu, wall.elapsed() / 4) << "the wait spun for " << cpu << " ms of processor time";
    EXPECT_EQ(dashboard.CurtButton[1]->text(), u"到期合同未收款 1 笔"_s);
}

// The desktop counts on threads of its own: Qt hands parts of its image work
// to its global pool and waits for them on the window's thread, so counts
// there would hold the window's drawing up, and the window's drawing the
// counts. Ending the readers then closes every connection they kept, so that
// the program's own connection is the last to the file.
TEST_F(DashboardTest, CountsNeverTakeQtsGlobalPoolAndEndWithTheReaders)
{
    setScope(Everything);
    QThreadPool &global = *QThreadPool::globalInstance();
    struct Held {
        QSemaphore release;
        // Turns true when a blocking job gives up after 5 seconds. Counts that needed the global
        // pool could not finish before that, so the flag tells that they waited for it.
        std::atomic<bool> free = false;
    };
    // Each job holds a copy of the pointer, so semaphore and flag stay valid even if a job runs on
    // after the test body.
    const auto held = std::make_shared<Held>();
    for (int i = 0; i < global.maxThreadCount(); ++i)
        global.start([held] {
            if (!held->release.tryAcquire(1, 5000))
                held->free = true;
        });
    {
        // The inner block destroys the window before the readers are ended, so no count of its own
        // can ask for a connection again.
        frmTest dashboard;
        dashboard.Form_Load();
        dashboard.FinishCounts();
        EXPECT_FALSE(held->free) << "the counts waited for Qt's global pool";
        EXPECT_EQ(dashboard.CurtButton[1]->text(), u"到期合同未收款 1 笔"_s);
    }
    // Its threads stay idle a while, keeping whatever they opened.
    held->release.release(global.maxThreadCount());

    // Makes sure there is something to close; otherwise the zero after EndReaders would prove
    // nothing.
    EXPECT_GT(Mod_DataManager::OpenReaders(), 0);
    Mod_DataManager::EndReaders();
    EXPECT_EQ(Mod_DataManager::OpenReaders(), 0);
    // Nothing of the process holds the file but the program's own connection.
    gConn.close();
    // The links under /proc/self/fd point to resolved paths, so the database path has to be
    // resolved as well before the two are compared.
    const QString file = QFileInfo(ws.databaseFile()).canonicalFilePath();
    QStringList open;
    const QDir fds(u"/proc/self/fd"_s);
    // On Linux this folder has one link per open descriptor. System entries are included because
    // some links, such as those of pipes, do not lead to an existing file.
    for (const QFileInfo &fd :
        fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = fd.symLinkTarget();
        // A prefix match also finds the files SQLite keeps beside the database, whose names are
        // the database's name with an ending.
        if (target.startsWith(file))
            open << target;
    }
    EXPECT_TRUE(open.isEmpty()) << "still open: " << open.join(u", "_s).toStdString();
}

// Several counters and indicators read the dropped table, but the operator must get one message
// per action and not one for each query that fails.
TEST_F(DashboardTest, AFailingDatabaseShowsOneMessagePerAction)
{
    setScope(Everything);
    gConn.execute(u"drop table T_ContractSZ"_s);
    frmTest dashboard;
    dashboard.show();
    dashboard.Form_Load();
    dashboard.FinishCounts();
    EXPECT_EQ(desktop->messages.size(), 1);
    // This date belongs to the plan line counters, so a new action meets the missing table again
    // and brings the second message.
    dashboard.DTPicker[2]->setValue(QDate(2024, 3, 6));
    dashboard.FinishCounts();
    EXPECT_EQ(desktop->messages.size(), 2);
    dashboard.DTPicker[4]->setValue(QDate(2024, 3, 7));
    dashboard.FinishCounts();
    EXPECT_EQ(desktop->messages.size(), 2); // the ending contracts read no plan line
    for (const auto &m : desktop->messages)
        EXPECT_EQ(m.title, gSysTitle);
}

// Traces the three indicators by hand on the fixture's rows. Contract 5 is left out of the sums
// because it is not approved.
TEST_F(DashboardTest, IndicatorsSumInCentsAndCountEveryOtherKindAsPaying)
{
    setScope(Everything);
    const QDate from(2024, 3, 1), to(2024, 3, 31);
    // Income 3000.1 against 1200.2 (kind 11) + 500 (none) + 300 (kind 12).
    const auto business = Dashboard::BusinessIndicator(from, to);
    EXPECT_EQ(business.totals, u"收入合同累计: 3000.1\n 支出合同累计: 2000.2"_s);
    EXPECT_EQ(business.ratio, u"差额: 999.9\n 收支合同额比: 150%"_s);
    // Every plan line of contract 1 counts, whatever its approval or date.
    const auto output = Dashboard::OutputIndicator(from, to);
    EXPECT_EQ(output.totals, u"产值累计: 3000.1\n 结算累计: 190.5"_s);
    // Settled on contract 1 are 40 + 100 + 50.5 = 190.5, and 190.5 / 3000.1 is 6.35 percent, shown
    // as 6%.
    EXPECT_EQ(output.ratio, u"差额: 2809.6\n 完成比: 6%"_s);
    // Approved lines settled in March: 50.5 received, 0.1 + 0.2 paid.
    const auto funds = Dashboard::FundsIndicator(from, to);
    EXPECT_EQ(funds.totals, u"合同收款: 50.5\n 合同付款: 0.3"_s);
    // 0.1 + 0.2 is not exactly 0.3 in binary floating point; summed as 10 + 20 cents it is. The
    // ratio follows as 50.5 / 0.3 = 168.33, or 16833%.
    EXPECT_EQ(funds.ratio, u"差额: 50.2\n 收支比: 16833%"_s);
    setScope(Own);
    // li added contract 1, which receives, and contract 4, which pays 300; the contracts of wang
    // drop out.
    EXPECT_EQ(Dashboard::BusinessIndicator(from, to).totals,
        u"收入合同累计: 3000.1\n 支出合同累计: 300"_s);
}

// The functions take whole cents, so 300000 reads as 3000 and 5 as 0.05, and zeros at the end of
// the fraction are dropped.
TEST(DashboardTexts, IndicatorTextsAndZeroDivisors)
{
    using Dashboard::IndicatorTexts;
    struct Case {
        IndicatorTexts texts, expected;
    };
    // With a zero divisor the business and funds texts show 0% and still give the difference. The
    // output text divides by the output, and where that is zero or negative it keeps the label's
    // first text in place of difference and ratio.
    const Case cases[] = {
        {Dashboard::BusinessTexts(300000, 200000),
            {u"收入合同累计: 3000\n 支出合同累计: 2000"_s, u"差额: 1000\n 收支合同额比: 150%"_s}},
        {Dashboard::BusinessTexts(0, 500000),
            {u"收入合同累计: 0\n 支出合同累计: 5000"_s, u"差额: -5000\n 收支合同额比: 0%"_s}},
        {Dashboard::BusinessTexts(123456750, 0),
            {u"收入合同累计: 1234567.5\n 支出合同累计: 0"_s,
                u"差额: 1234567.5\n 收支合同额比: 0%"_s}},
        {Dashboard::OutputTexts(800000, 100000),
            {u"产值累计: 8000\n 结算累计: 1000"_s, u"差额: 7000\n 完成比: 12%"_s}},
        {Dashboard::OutputTexts(800000, 0),
            {u"产值累计: 8000\n 结算累计: 0"_s, u"差额: 8000\n 完成比: 0%"_s}},
        // Settled over no output: the totals show, the ratio label keeps its first text.
        {Dashboard::OutputTexts(0, 50000),
            {u"产值累计: 0\n 结算累计: 500"_s, u"差额: 0  \n完成比: 0"_s}},
        {Dashboard::OutputTexts(-12050, 100),
            {u"产值累计: -120.5\n 结算累计: 1"_s, u"差额: 0  \n完成比: 0"_s}},
        {Dashboard::FundsTexts(300000, 100000),
            {u"合同收款: 3000\n 合同付款: 1000"_s, u"差额: 2000\n 收支比: 300%"_s}},
        {Dashboard::FundsTexts(200, 300),
            {u"合同收款: 2\n 合同付款: 3"_s, u"差额: -1\n 收支比: 67%"_s}},
        {Dashboard::FundsTexts(5, 0),
            {u"合同收款: 0.05\n 合同付款: 0"_s, u"差额: 0.05\n 收支比: 0%"_s}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.texts.totals, c.expected.totals);
        EXPECT_EQ(c.texts.ratio, c.expected.ratio);
    }
    // Halves go to the even neighbour: 0.125 -> 12%, 0.135 -> 14%, 0.005 -> 0%.
    EXPECT_EQ(Dashboard::PercentText(1, 8), u"12%"_s);
    EXPECT_EQ(Dashboard::PercentText(27, 200), u"14%"_s);
    EXPECT_EQ(Dashboard::PercentText(1, 200), u"0%"_s);
    // The sign is kept, and the result may go beyond 100 percent in either direction.
    EXPECT_EQ(Dashboard::PercentText(-3, 2), u"-150%"_s);
}

TEST(DashboardTexts, MonthListAcrossAYearEnd)
{
    EXPECT_EQ(Dashboard::PeriodList(QDate(2025, 11, 15), QDate(2026, 2, 10)),
        (QStringList {u"2025-11"_s, u"2025-12"_s, u"2026-01"_s, u"2026-02"_s}));
    // Months are compared, not days: the end lies before the start here, but both fall in March,
    // so that month is listed. One month further apart the list is empty.
    EXPECT_EQ(
        Dashboard::PeriodList(QDate(2026, 3, 31), QDate(2026, 3, 1)), QStringList {u"2026-03"_s});
    EXPECT_TRUE(Dashboard::PeriodList(QDate(2026, 4, 1), QDate(2026, 3, 31)).isEmpty());
}

// A count axis from 0 with a little headroom and a whole number at every tick.
TEST(DashboardTexts, CountAxisStepsInWholeNumbers)
{
    // ticks counts both ends of the axis, so the step is top / (ticks - 1). For 10 that is 12 / 6
    // = 2, for 505 it is 600 / 6 = 100 and for 20000 it is 25000 / 5 = 5000. The top lies above
    // the largest value in each case, and an empty chart still gets an axis from 0 to 1.
    const struct {
        double largest;
        qint64 top;
        int ticks;
    } cases[] = {
        {0, 1, 2},
        {3, 4, 5},
        {9, 10, 11},
        {10, 12, 7},
        {505, 600, 7},
        {20000, 25000, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.largest);
        const Dashboard::CountAxisScale scale = Dashboard::CountAxis(c.largest);
        EXPECT_EQ(scale.top, c.top);
        EXPECT_EQ(scale.tickCount, c.ticks);
        // A remainder would mean fractions at the ticks, which the chart's whole-number labels
        // could not show.
        EXPECT_EQ(scale.top % (scale.tickCount - 1), 0);
    }
}

// Covers each kind of statistic through its title, its row and column names and its values, with
// one inner list of values per column.
TEST_F(DashboardTest, ChartStatistics)
{
    setScope(Everything);
    // Approved lines settled in March of a paying contract (2) and of one of
    // neither kind (3): only the first is a payment of the charts, and neither
    // is one of contract 4's fourth kind.
    for (const auto &[contract, amount, day] : {std::tuple {2, 7.0, 5}, {3, 2.0, 6}})
        gConn.insert(u"T_ContractSZ"_s,
            {u"Contract_ID"_s, u"Ysyfrq"_s, u"Ysyfje"_s, u"Sssfje"_s, u"ISSP"_s, u"Sssfrq"_s},
            {contract, at(2024, 3, day), amount, amount, 1, at(2024, 3, day)});
    using V = QList<std::optional<double>>;
    // Stands for a month without any record in the two comparison charts. The monthly receipts of
    // kind 2 show 0 for such a month instead.
    const std::optional<double> none;
    struct Case {
        int kind;
        QDate from, to;
        QString title;
        QStringList columns, rows;
        QList<V> values;
    };
    // Kinds 0 and 1 go by the exact days, the monthly kinds by whole months: kind 2 ends on 1
    // March and still includes the 50.5 settled on 11 March. For kind 5, March has four plan lines
    // of 100 and settlements of 40 + 100 + 50.5 = 190.5, while April has one planned line and no
    // settlement.
    const Case cases[] = {
        // Added in March, approved: contracts 1, 2 and 4 executing, 3 completed.
        {0, {2024, 3, 1}, {2024, 3, 31}, u"合同状态分布图"_s, {u"合同数量"_s},
            {u"执行(3)"_s, u"完成(1)"_s}, {V {3.0, 1.0}}},
        {1, {2024, 3, 1}, {2024, 3, 30}, u"合同类别分布图"_s, {u"合同类别"_s}, {u"销售合同(3)"_s},
            {V {3.0}}},
        {2, {2023, 12, 5}, {2024, 3, 1}, u"合同收款月度分布图"_s, {u"月度"_s},
            {u"202312"_s, u"202401"_s, u"202402"_s, u"202403"_s}, {V {0.0, 0.0, 0.0, 50.5}}},
        {3, {2024, 3, 1}, {2024, 3, 1}, u"合同付款月度分布图"_s, {u"月度"_s}, {u"202403"_s},
            {V {7.0}}},
        {4, {2024, 2, 1}, {2024, 3, 31}, u"合同实际收款与付款月度对比图"_s, {u"收款"_s, u"付款"_s},
            {u"2024-02"_s, u"2024-03"_s}, {V {none, 50.5}, V {none, 7.0}}},
        // Planned against settled receipts, approved or not: contract 1 only.
        {5, {2024, 3, 1}, {2024, 4, 30}, u"合同收款安排与实际结算月度对比图"_s,
            {u"应收"_s, u"实收"_s}, {u"2024-03"_s, u"2024-04"_s},
            {V {400.0, 100.0}, V {190.5, none}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const Dashboard::ChartData data = Dashboard::ChartStatistic(c.kind, c.from, c.to);
        EXPECT_EQ(data.title, c.title);
        EXPECT_EQ(data.columns, c.columns);
        EXPECT_EQ(data.rows, c.rows);
        EXPECT_EQ(data.values, c.values);
    }
    // A kind outside the known range gives no rows instead of an error.
    EXPECT_TRUE(Dashboard::ChartStatistic(6, {2024, 3, 1}, {2024, 3, 31}).rows.isEmpty());
}

// Works the two selectors in turn to show that they are independent: the look changes without
// touching the statistic, and a new statistic is drawn in the look already chosen.
TEST_F(DashboardTest, ChartSelectorsAsTheOperatorUsesThem)
{
    setScope(Everything);
    auto dashboard = marchDashboard();
    QChart *chart = dashboard->MSChart1->chart();
    EXPECT_EQ(chart->title(), u"合同状态分布图"_s);
    ASSERT_EQ(chart->series().size(), 1);
    auto *bars = qobject_cast<QBarSeries *>(chart->series().first());
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->barSets().first()->at(0), 3.0);
    // Contracts are counted on a whole-number axis.
    const QList<QAbstractAxis *> vertical = chart->axes(Qt::Vertical);
    ASSERT_EQ(vertical.size(), 1);
    auto *counts = qobject_cast<QValueAxis *>(vertical.first());
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts->min(), 0.0);
    // The largest bar is 3, so the axis runs to 4 with a tick at each whole number, five in all.
    EXPECT_EQ(counts->max(), 4.0);
    EXPECT_EQ(counts->tickCount(), 5);
    EXPECT_EQ(counts->labelFormat(), u"%d"_s);

    // A type changes the look only; a statistic keeps the type.
    dashboard->Combo2->setCurrentIndex(1);
    // Qt emits activated when a user picks an entry, not on setCurrentIndex, so the test has to
    // send it itself.
    emit dashboard->Combo2->activated(1);
    // Fetched again, because redrawing may have given the view another chart and the old pointer
    // may no longer be valid.
    chart = dashboard->MSChart1->chart();
    ASSERT_NE(qobject_cast<QPieSeries *>(chart->series().first()), nullptr);
    EXPECT_EQ(chart->title(), u"合同状态分布图"_s);
    dashboard->Combo1->setCurrentIndex(4);
    emit dashboard->Combo1->activated(4);
    dashboard->FinishCounts();
    chart = dashboard->MSChart1->chart();
    EXPECT_EQ(chart->title(), u"合同实际收款与付款月度对比图"_s);
    // This statistic has two columns, receipts and payments, and each becomes a pie of its own.
    EXPECT_EQ(chart->series().size(), 2);
    EXPECT_NE(qobject_cast<QPieSeries *>(chart->series().first()), nullptr);
    // The type picked in Combo2 has outlasted the change of statistic.
    EXPECT_EQ(dashboard->chartType(), 14);
}

// Creating the main window already opens the desktop. The toolbar key and further calls of Open()
// must lead to that same window, without a second one and without a new count.
TEST_F(DashboardTest, MainWindowOpensItOnceAndItsKeyBringsItForward)
{
    setScope(Everything);
    // Has to follow setScope, which clears the flag.
    gIsManager = true;
    frmMDIForm &main = frmMDIForm::instance();
    ASSERT_TRUE(frmTest::isLoaded());
    frmTest &dashboard = frmTest::Open();
    EXPECT_EQ(dashboard.windowTitle(), u"我的桌面"_s);
    dashboard.FinishCounts();
    const QString before = dashboard.CurtButton[6]->text();
    // Approves every line, so a new count for button 6 would come to 0. The unchanged caption
    // below proves that bringing the window forward does not count again.
    gConn.execute(u"update T_ContractSZ set ISSP=1"_s);
    main.Toolbar1_ButtonClick(u"wdzm"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(&frmTest::Open(), &dashboard);
    EXPECT_EQ(dashboard.CurtButton[6]->text(), before);
    int shown = 0;
    // Adds one for each sub-window that holds a desktop, so a second copy would be noticed even
    // though Open() returns the first.
    for (QMdiSubWindow *sub : main.MDIClient->subWindowList())
        shown += qobject_cast<frmTest *>(sub->widget()) != nullptr;
    EXPECT_EQ(shown, 1);
}

// At the login the desktop opens in a main window that is still to show: its
// counts start once it has painted, not beside the whole window's first paint.
TEST_F(DashboardTest, CountsOfADesktopOpenedBeforeTheMainWindowShowsStartAfterItsPaint)
{
    // The main window is created but not shown at first. In that state the desktop must report
    // that it is still counting and leave its captions empty; showing the window is what sets the
    // counts off.
    setScope(Everything);
    gIsManager = true;
    frmMDIForm &main = frmMDIForm::instance();
    frmTest &dashboard = frmTest::Open();
    // Whatever count had started would be in by now.
    using Mod_DataManager::Readers;
    // Waiting for both pools lets running jobs end, and processing the events then delivers
    // results that are queued for the window.
    Mod_DataManager::Pool(Readers::DesktopCounts).waitForDone();
    Mod_DataManager::Pool(Readers::DesktopParts).waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dashboard.isCounting());
    EXPECT_EQ(dashboard.CurtButton[3]->text(), QString());

    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Runs the event loop while it waits, which both the paint and the arriving results need.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dashboard.isCounting(); }));
    // Compares the four characters and the blank before the number; the number itself depends on
    // the default dates and is not the point here.
    EXPECT_EQ(dashboard.CurtButton[3]->text().left(5), u"到期合同 "_s);
}

} // namespace
