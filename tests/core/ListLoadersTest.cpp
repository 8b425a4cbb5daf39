#include "core/loaders/ListLoaders.h"
#include "core/Globals.h"
#include "core/StatusPanel.h"
#include "core/grid/VSFlexGroup.h"
#include "core/loaders/Aside.h"
#include "core/loaders/CellText.h"
#include "core/schema/SearchIndex.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/ui/VSFlexGrid.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/Workstation.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;
using namespace Mod_DataManager;

namespace {

// A list window's parts, as the list windows lend them to their loaders.
struct FakeWindow {
    QLineEdit pageSize {u"20"_s};
    QLabel label {u"(unchanged)"_s};
    VSFlexGroup group;
    VSFlexGrid *grid() { return group.FlexGrid(); }
    explicit FakeWindow(ListWindow which)
    {
        RegisterListWindow(which, {&pageSize, &label, &group});
    }
};

class ListLoadersTest : public ::testing::Test {
protected:
    Workstation ws;
    ScriptedDesktopGuard desktop;

    ListLoadersTest()
    {
        gContractPage = gCustomerPage = gShopPage = 0;
        tree(u"T_PactKind"_s, {{4, 0, u"销售合同"_s}});
        tree(u"T_PactDeptKind"_s, {{5, 0, u"销售部"_s}, {7, 5, u"华东区"_s}});
        tree(u"T_CustomerKind"_s, {{2, 0, u"重点客户"_s}, {3, 2, u"华北"_s}});
        tree(u"T_ShopKind"_s, {{6, 0, u"建材"_s}});
        tree(u"T_DataDictionary"_s, {{300, 4, u"人民币"_s}, {301, 80, u"张三"_s}});
        gConn.insert(u"T_Customer"_s, {u"Customer_Name"_s, u"ClassID"_s, u"SSBM"_s, u"IsUse"_s},
            {u"甲公司"_s, 3, 99, 1});
        gConn.insert(u"T_Project"_s, {u"XMMC"_s}, {u"一号工程"_s});
    }
    ~ListLoadersTest() override
    {
        // No summary may still read the database when the workstation goes.
        FinishListSummaries();
        for (ListWindow w :
            {ListWindow::Contract, ListWindow::Customer, ListWindow::Project, ListWindow::Shop})
            RegisterListWindow(w, {});
    }
    static void tree(
        const QString &table, std::initializer_list<std::tuple<int, int, QString>> rows)
    {
        for (const auto &[id, up, mc] : rows)
            gConn.insert(table, {u"ID"_s, u"UpID"_s, u"MC"_s}, {id, up, mc});
    }
    static qint64 contract(QVariantList values = {})
    {
        static const QStringList cols {u"Bh"_s, u"ClassID"_s, u"XmID"_s, u"ZJE"_s, u"SFLX"_s,
            u"ISSP"_s, u"ISGD"_s, u"PZ"_s, u"SSBM"_s, u"JFKHID"_s};
        const QVariantList defaults {u"HT"_s, 4, 1, 1000, 10, 0, 0, 300, 7, 1};
        for (qsizetype i = values.size(); i < defaults.size(); ++i)
            values << defaults[i];
        // Contract numbers are unique: a number given again gets a suffix,
        // so the tests find such contracts by the number's beginning.
        static int serial = 0;
        if (gConn.scalar(u"SELECT count(*) FROM T_Contract WHERE Bh=?"_s, {values[0]}).toInt() > 0)
            values[0] = QString(values[0].toString() + u" #"_s + QString::number(++serial));
        return gConn.insert(u"T_Contract"_s, cols, values);
    }
    static int column(VSFlexGrid *grid, const QString &header)
    {
        for (int c = 0; c < grid->Cols(); ++c)
            if (grid->TextMatrix(0, c) == header)
                return c;
        return -1;
    }
};

TEST_F(ListLoadersTest, ContractPagesAreClampedAndTheLastPageIsStored)
{
    FakeWindow window(ListWindow::Contract);
    for (int i = 1; i <= 45; ++i)
        contract({QString(u"HT%1"_s.arg(i))});
    struct Case {
        qint32 asked, shown;
        int rows;
        QString firstId;
    } cases[] = {{-1, 3, 5, u"5"_s}, {7, 3, 5, u"5"_s}, {0, 1, 20, u"45"_s}, {2, 2, 20, u"25"_s}};
    for (const Case &c : cases) {
        qint32 page = c.asked;
        gContractPage = 0;
        LoadContractList({}, window.grid(), 0, page, true);
        EXPECT_EQ(page, c.shown) << c.asked;
        EXPECT_EQ(window.grid()->Rows(), c.rows + 1) << c.asked;
        EXPECT_EQ(window.grid()->TextMatrix(1, 0), c.firstId) << c.asked;
        EXPECT_EQ(gContractPage, c.asked < 0 ? 3 : 0);
    }
    qint32 page = -1;
    LoadContractList({}, window.grid(), 0, page, true);
    Mod_DataManager::FinishListSummaries();

    EXPECT_EQ(window.label.text(), u"当前第3页，共3页,45条记录。"_s);
    EXPECT_EQ(StatusPanel::Text(), u"完成"_s);
    EXPECT_EQ(window.grid()->RowHeight(1), 280);

    // Unpaged: every row, whatever the page.
    page = 2;
    LoadContractList({}, window.grid(), 1, page, false);
    EXPECT_EQ(window.grid()->Rows(), 46);
}

TEST_F(ListLoadersTest, PageSizeBox)
{
    FakeWindow window(ListWindow::Contract);
    for (int i = 0; i < 25; ++i)
        contract();
    struct Case {
        QString typed;
        int rows;
        QString after;
    } cases[] = {{u""_s, 20, u"20"_s}, {u"0"_s, 20, u"20"_s}, {u"abc"_s, 20, u"20"_s},
        {u"2.5"_s, 2, u"2.5"_s}, {u"99999999999"_s, 25, u"32767"_s}, {u"7"_s, 7, u"7"_s}};
    for (const Case &c : cases) {
        window.pageSize.setText(c.typed);
        qint32 page = 1;
        LoadContractList({}, window.grid(), 0, page, true);
        EXPECT_EQ(window.grid()->Rows() - 1, c.rows) << c.typed.toStdString();
        EXPECT_EQ(window.pageSize.text(), c.after) << c.typed.toStdString();
    }
}

// The list window's pages, the lists without pages (which look their names
// up by joins, and read the rows after their first thousand beside the
// window) and a load inside a change of this connection's own, which no
// other connection sees yet. Newer contracts put the ones looked at below
// past the first thousand.
enum class LoadKind { Page, Unpaged, UnpagedInChange };
struct Conversions {
    LoadKind kind;
    int newer;
};

class ContractConversions : public ListLoadersTest,
                            public ::testing::WithParamInterface<Conversions> { };

TEST_P(ContractConversions, ColoursAndBalance)
{
    FakeWindow window(ListWindow::Contract);
    std::optional<Transaction> change;
    if (GetParam().kind == LoadKind::UnpagedInChange)
        change.emplace(gConn);
    const qint64 plain = contract({u"HT-A"_s, 4, 0});
    const qint64 approved = contract({u"HT-B"_s, 404, 1, 1000, 10, 1});
    const qint64 archived = contract({u"HT-C"_s, 4, 1, 2500.5, 11, 1, 1});
    gConn.insert(
        u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s}, {302, 4}); // a currency without a name
    const qint64 unnamed = contract({u"HT-D"_s, 4, 0, 1000, 10, 0, 0, 302});
    gConn.insert(
        u"T_ContractSZ"_s, {u"Contract_ID"_s, u"Sssfje"_s, u"ISSP"_s}, {archived, 1000.25, 0});
    gConn.insert(
        u"T_ContractSZ"_s, {u"Contract_ID"_s, u"Sssfje"_s, u"ISSP"_s}, {archived, 0.25, 1});
    {
        std::optional<Transaction> newer;
        if (!change)
            newer.emplace(gConn);
        for (int i = 0; i < GetParam().newer; ++i)
            contract({QVariant(u"HT-N"_s + QString::number(i))});
        if (newer)
            newer->commit();
    }
    qint32 page = 1;
    const bool paged = GetParam().kind == LoadKind::Page;
    // A filter that names a column of the contracts alone, as the searches do.
    const SqlFilter filter {u"ID > ?"_s, {0}};
    LoadContractList(filter, window.grid(), paged ? 0 : 1, page, paged);
    VSFlexGrid *g = window.grid();
    ASSERT_EQ(g->Rows(), 5 + GetParam().newer);
    // Every contract once, newest first.
    for (int r = 2; r < g->Rows(); ++r)
        ASSERT_EQ(g->TextMatrix(r - 1, 0).toLongLong(), g->TextMatrix(r, 0).toLongLong() + 1)
            << "row " << r;
    const int classCol = column(g, u"合同分类"_s), projectCol = column(g, u"所属项目"_s),
              approvalCol = column(g, u"是否审批"_s), balanceCol = column(g, u"结算余额"_s),
              deptCol = column(g, u"所属部门"_s), partyCol = column(g, u"甲方单位"_s),
              currencyCol = column(g, u"币种"_s);
    auto rowOf = [&](qint64 id) {
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, 0) == QString::number(id))
                return r;
        return -1;
    };
    EXPECT_EQ(g->TextMatrix(rowOf(plain), classCol), u"销售合同"_s);
    EXPECT_EQ(g->TextMatrix(rowOf(plain), projectCol), u""_s); // no project
    EXPECT_EQ(g->TextMatrix(rowOf(approved), classCol), u"404"_s); // category gone: the id
    EXPECT_EQ(g->TextMatrix(rowOf(approved), projectCol), u"一号工程"_s);
    EXPECT_EQ(g->TextMatrix(rowOf(plain), deptCol), u"华东区"_s);
    EXPECT_EQ(g->TextMatrix(rowOf(plain), partyCol), u"甲公司"_s);
    EXPECT_EQ(g->TextMatrix(rowOf(plain), currencyCol), u"人民币"_s);
    EXPECT_EQ(g->TextMatrix(rowOf(unnamed), currencyCol), u""_s);
    EXPECT_EQ(g->TextMatrix(rowOf(plain), approvalCol), u"否"_s);
    EXPECT_EQ(g->TextMatrix(rowOf(approved), approvalCol), u"是"_s);
    EXPECT_EQ(g->TextMatrix(rowOf(archived), balanceCol), u"1500"_s); // 2500.50 - 1000.25 - 0.25
    EXPECT_EQ(g->TextMatrix(rowOf(plain), balanceCol), u"1000"_s);

    EXPECT_EQ(g->CellForeColor(rowOf(approved), 1), QColor(0, 0, 255));
    EXPECT_EQ(g->CellBackColor(rowOf(approved), 1), QColor(225, 253, 254));
    EXPECT_EQ(g->CellForeColor(rowOf(archived), 1), QColor(255, 0, 0));
    EXPECT_NE(g->CellForeColor(rowOf(plain), 1), QColor(0, 0, 255));

    // Without the approval column shown, nothing is blue.
    gConn.execute(
        u"UPDATE T_DataFiled SET field_show=0 WHERE field_gettable='Contract_list' AND field_code='ISSP'"_s);
    LoadContractList(filter, g, paged ? 0 : 1, page, paged);
    EXPECT_NE(g->CellForeColor(rowOf(approved), 1), QColor(0, 0, 255));
    if (change)
        change->commit();
}

INSTANTIATE_TEST_SUITE_P(EveryLoad, ContractConversions,
    ::testing::Values(Conversions {LoadKind::Page, 0}, Conversions {LoadKind::Unpaged, 0},
        Conversions {LoadKind::Unpaged, 1100}, Conversions {LoadKind::UnpagedInChange, 1100}));

TEST_F(ListLoadersTest, SummaryCoversTheWholeFilter)
{
    FakeWindow window(ListWindow::Contract);
    for (int i = 0; i < 30; ++i) {
        const qint64 id = contract({u"HTSUM"_s, 4, 1, 1234567.5, 10, 1});
        gConn.insert(u"T_ContractSZ"_s, {u"Contract_ID"_s, u"Sssfje"_s, u"ISSP"_s}, {id, 1000, 1});
        gConn.insert(u"T_ContractSZ"_s, {u"Contract_ID"_s, u"Sssfje"_s, u"ISSP"_s}, {id, 500, 0});
    }
    contract({u"HTSUM"_s, 4, 1, 999, 10, 0}); // not approved: counts nowhere
    const QString expected
        = u"当前合同金额（应收:37,037,025.00  应付:0.00  未收：37,007,025.00  未付：0.00）"_s;
    // A search narrowed by the substring index sums its contracts another way.
    const SqlFilter searched
        = SearchIndex::likeAny(u"T_Contract"_s, {u"MC"_s, u"Bh"_s}, u"%tsum%"_s);
    ASSERT_TRUE(SearchIndex::narrows(searched));
    for (const SqlFilter &filter : {SqlFilter {u"ClassID=?"_s, {4}}, searched}) {
        for (qint32 page : {1, 2}) {
            window.group.setCaption({});
            LoadContractList(filter, window.grid(), 0, page, true);
            FinishListSummaries();
            EXPECT_EQ(window.group.Caption(), expected) << filter.clause.toStdString();
        }
    }
    // Another host: no caption.
    window.group.setCaption(u"x"_s);
    qint32 page = 1;
    LoadContractList({}, window.grid(), 1, page, false);
    FinishListSummaries();
    EXPECT_EQ(window.group.Caption(), u"x"_s);
}

// The sums are added up from slices of the contracts' ids read side by side:
// contracts far apart, at the slices' edges, of every kind (none too) and
// with or without a filter add up to the figures of the whole.
TEST_F(ListLoadersTest, SummarySlicesAddUpToTheWhole)
{
    FakeWindow window(ListWindow::Contract);
    const struct {
        qint64 id;
        QVariant kind;
        int approved;
        double amount, settled;
        int classId;
    } contracts[] = {
        {1, 10, 1, 100.01, 0.01, 4},
        {2, 11, 1, 200, 50, 4},
        {3, QVariant(), 1, 300, 0, 4}, // no kind: paying
        {1000, 0, 1, 400.5, 400.5, 4},
        {1001, 10, 0, 9999, 0, 4}, // not approved
        {4000000000LL, 10, 1, 500, 125.25, 4},
        {4000000001LL, 11, 1, 600, 0, 404},
        {9000000000000LL, 10, 1, 700, 700, 404},
    };
    for (const auto &c : contracts) {
        gConn.insert(u"T_Contract"_s,
            {u"ID"_s, u"Bh"_s, u"ClassID"_s, u"ZJE"_s, u"SFLX"_s, u"ISSP"_s, u"ISGD"_s},
            {c.id, QString(u"HT-S%1"_s.arg(c.id)), c.classId, c.amount, c.kind, c.approved, 0});
        if (c.settled != 0)
            gConn.insert(u"T_ContractSZ"_s, {u"Contract_ID"_s, u"Sssfje"_s, u"ISSP"_s},
                {c.id, c.settled, 1});
    }
    auto summary = [&](const SqlFilter &filter) {
        window.group.setCaption({});
        qint32 page = 1;
        LoadContractList(filter, window.grid(), 0, page, true);
        FinishListSummaries();
        return window.group.Caption();
    };
    EXPECT_EQ(summary({}),
        u"当前合同金额（应收:1,300.01  应付:1,500.50  未收：474.75  未付：1,050.00）"_s);
    EXPECT_EQ(summary({u"ClassID=?"_s, {4}}),
        u"当前合同金额（应收:600.01  应付:900.50  未收：474.75  未付：450.00）"_s);
    EXPECT_EQ(summary({u"ID>=?"_s, {4000000000LL}}),
        u"当前合同金额（应收:1,200.00  应付:600.00  未收：374.75  未付：600.00）"_s);
    // Found through two indexes at once: summed in one piece.
    EXPECT_EQ(summary({u"ClassID=? OR ZJE>?"_s, {404, 650}}),
        u"当前合同金额（应收:700.00  应付:600.00  未收：0.00  未付：600.00）"_s);
}

// Another workstation commits one change while the summary's slices read:
// every connection opened from here on is watched, the first worker thread
// to read for the summary reads its first sums before the change, and every
// other one waits for the change to be committed before it reads at all.
class ChangeBetweenSlices {
public:
    ChangeBetweenSlices(std::function<void()> change)
        : m_change(std::move(change))
        , m_window(std::this_thread::get_id())
    {
        s_current = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&watch));
    }
    ~ChangeBetweenSlices()
    {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&watch));
        s_current = nullptr;
    }
    bool changed()
    {
        std::lock_guard lock(m_mutex);
        return m_changed;
    }
    bool waitedInVain() const { return m_waitedInVain; }

private:
    static int watch(sqlite3 *db, const char **, const sqlite3_api_routines *)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, &traced, nullptr);
        return SQLITE_OK;
    }
    static bool forSummary(const char *sql)
    {
        for (const char *part :
            {"MIN(ID) FROM T_Contract", "MIN(SFLX)", "SFLX IS NULL LIMIT 1", "T_ContractSettled"})
            if (std::strstr(sql, part))
                return true;
        return false;
    }
    static int traced(unsigned event, void *, void *statement, void *)
    {
        ChangeBetweenSlices *self = s_current;
        const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
        if (!self || !sql || !forSummary(sql) || std::this_thread::get_id() == self->m_window)
            return 0;
        std::unique_lock lock(self->m_mutex);
        if (self->m_changed)
            return 0;
        if (self->m_first == std::thread::id())
            self->m_first = std::this_thread::get_id();
        if (std::this_thread::get_id() != self->m_first) {
            if (event == SQLITE_TRACE_STMT
                && !self->m_committed.wait_for(
                    lock, std::chrono::seconds(10), [self] { return self->m_changed; }))
                self->m_waitedInVain = true;
            return 0;
        }
        if (event == SQLITE_TRACE_PROFILE && std::strstr(sql, "T_ContractSettled")) {
            self->m_change();
            self->m_changed = true;
            self->m_committed.notify_all();
        }
        return 0;
    }

    static inline ChangeBetweenSlices *s_current = nullptr;
    std::function<void()> m_change;
    const std::thread::id m_window;
    std::mutex m_mutex;
    std::condition_variable m_committed;
    std::thread::id m_first;
    bool m_changed = false;
    bool m_waitedInVain = false;
};

// A contract saved or deleted by another workstation while the slices read is
// in the summary once or not at all: the caption shows the figures of one
// moment, before the change or after it, as one statement would read them.
TEST_F(ListLoadersTest, SummaryOfOneMomentWhileAnotherWorkstationSaves)
{
    FakeWindow window(ListWindow::Contract);
    const QString file = ws.databaseFile();
    auto commit = [file](const char *sql) {
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open_v2(
                      QFile::encodeName(file).constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
        sqlite3_busy_timeout(other, 10000);
        EXPECT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(other);
        sqlite3_close(other);
    };
    // The figures of this moment, in one statement over the settlements
    // themselves rather than the totals kept beside the contracts.
    auto oneStatement = []() -> QString {
        QSqlQuery q = gConn.query(u"SELECT "
                                  "COALESCE(SUM(CASE WHEN c.SFLX=10 THEN c.Cents END),0), "
                                  "COALESCE(SUM(CASE WHEN c.SFLX=10 THEN 0 ELSE c.Cents END),0), "
                                  "COALESCE(SUM(CASE WHEN c.SFLX=10 THEN p.Cents END),0), "
                                  "COALESCE(SUM(CASE WHEN c.SFLX=10 THEN 0 ELSE p.Cents END),0) "
                                  "FROM (SELECT ID, SFLX, CAST(ROUND(ZJE*100) AS INTEGER) Cents "
                                  "FROM T_Contract WHERE ISSP=1) c LEFT JOIN (SELECT Contract_ID, "
                                  "SUM(CAST(ROUND(Sssfje*100) AS INTEGER)) Cents FROM T_ContractSZ "
                                  "WHERE ISSP=1 GROUP BY Contract_ID) p ON p.Contract_ID=c.ID"_s);
        EXPECT_TRUE(q.next());
        const auto f = [&](int i) { return CellText::amountFromCents(q.value(i).toLongLong()); };
        return u"当前合同金额（应收:"_s + f(0) + u"  应付:"_s + f(1) + u"  未收："_s
            + CellText::amountFromCents(q.value(0).toLongLong() - q.value(2).toLongLong())
            + u"  未付："_s
            + CellText::amountFromCents(q.value(1).toLongLong() - q.value(3).toLongLong())
            + u"）"_s;
    };
    const struct {
        const char *what;
        const char *change;
    } changes[] = {
        {"a contract added above the highest id",
            "INSERT INTO T_Contract(ID, Bh, ClassID, ZJE, SFLX, ISSP, ISGD) "
            "VALUES(601, 'HT-601', 4, 601, 10, 1, 0)"},
        {"the lowest contract deleted",
            "BEGIN IMMEDIATE; DELETE FROM T_ContractSZ WHERE Contract_ID=1; "
            "DELETE FROM T_Contract WHERE ID=1; COMMIT"},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.what);
        // Ids 1 to 600, each contract's amount its id: wherever a slice's
        // boundary moves, a contract summed twice or missed changes a figure.
        gConn.execute(u"DELETE FROM T_ContractSZ"_s);
        gConn.execute(u"DELETE FROM T_Contract"_s);
        {
            Transaction tx(gConn);
            for (int id = 1; id <= 600; ++id) {
                gConn.insert(u"T_Contract"_s,
                    {u"ID"_s, u"Bh"_s, u"ClassID"_s, u"ZJE"_s, u"SFLX"_s, u"ISSP"_s, u"ISGD"_s},
                    {id, QString(u"HT-%1"_s.arg(id)), 4, id, id % 2 ? 10 : 11, 1, 0});
                if (id % 3 == 1)
                    gConn.insert(u"T_ContractSZ"_s, {u"Contract_ID"_s, u"Sssfje"_s, u"ISSP"_s},
                        {id, id / 2.0, 1});
            }
            tx.commit();
        }
        const QString before = oneStatement();
        // The readers kept from before were opened unwatched.
        EndReaders();
        QString shown;
        bool changed = false, waitedInVain = false;
        {
            ChangeBetweenSlices between([&] { commit(c.change); });
            window.group.setCaption({});
            qint32 page = 1;
            LoadContractList({}, window.grid(), 0, page, true);
            FinishListSummaries();
            shown = window.group.Caption();
            changed = between.changed();
            waitedInVain = between.waitedInVain();
        }
        EndReaders();
        ASSERT_TRUE(changed);
        ASSERT_FALSE(waitedInVain);
        const QString after = oneStatement();
        ASSERT_NE(before, after);
        EXPECT_TRUE(shown == before || shown == after)
            << shown.toStdString() << "\nbefore: " << before.toStdString()
            << "\nafter:  " << after.toStdString();
    }
}

// The summary reads the contracts' settled totals where the database keeps
// them, and the settlements themselves where it does not (SQL Server, or an
// embedded database that could not take them yet): the figures are the same.
TEST_F(ListLoadersTest, SummaryIsTheSameWithOrWithoutTheSettledTotals)
{
    FakeWindow window(ListWindow::Contract);
    const struct {
        double amount;
        int kind, approved;
        std::vector<std::pair<QVariant, int>> lines; // settled amount, approved
    } contracts[] = {
        {1000.10, 10, 1, {{200.25, 1}, {300, 0}, {QVariant(), 1}}},
        {500, 11, 1, {{120.5, 1}, {0.01, 1}}},
        {800, 0, 1, {{-20, 1}}}, // a kind that is not 10 counts as paying
        {900, 10, 0, {{900, 1}}}, // not approved: counts nowhere
        {50, 10, 1, {}},
    };
    for (const auto &c : contracts) {
        const qint64 id = contract({u"HT"_s, 4, 1, c.amount, c.kind, c.approved});
        for (const auto &[settled, approved] : c.lines)
            gConn.insert(u"T_ContractSZ"_s, {u"Contract_ID"_s, u"Sssfje"_s, u"ISSP"_s},
                {id, settled, approved});
    }
    const QString expected = u"当前合同金额（应收:1,050.10  应付:1,300.00  未收：849.85  "
                             "未付：1,199.49）"_s;
    auto summary = [&] {
        window.group.setCaption({});
        qint32 page = 1;
        LoadContractList({u"ClassID=?"_s, {4}}, window.grid(), 0, page, true);
        FinishListSummaries();
        return window.group.Caption();
    };
    EXPECT_EQ(summary(), expected);
    for (const char16_t *sql :
        {u"DROP TRIGGER TR_ContractSZ_Settled_Insert", u"DROP TRIGGER TR_ContractSZ_Settled_Delete",
            u"DROP TRIGGER TR_ContractSZ_Settled_Update", u"DROP TABLE T_ContractSettled"})
        gConn.query(QString::fromUtf16(sql));
    // Opened as the program would not open it: without the step that adds them.
    ASSERT_TRUE(
        gConn.open(ConnectionString::build({}, {}, ws.databaseFile(), u"sqlite"_s), {}, nullptr));
    EXPECT_EQ(summary(), expected);
}

// A page turn under the same filter shows the last summary again when nothing
// was written since; any write, by this program or another, reads it afresh.
TEST_F(ListLoadersTest, SummaryIsKeptUntilSomethingIsWritten)
{
    FakeWindow window(ListWindow::Contract);
    const qint64 first = contract({u"HT"_s, 4, 1, 100, 10, 1});
    for (int i = 1; i < 25; ++i)
        contract({u"HT"_s, 4, 1, 100, 10, 1});
    const qint64 line = gConn.insert(
        u"T_ContractSZ"_s, {u"Contract_ID"_s, u"Sssfje"_s, u"ISSP"_s}, {first, 40, 0});
    const SqlFilter filter {u"ClassID=?"_s, {4}};
    auto caption = [](const char *unsettled) {
        return u"当前合同金额（应收:2,500.00  应付:0.00  未收：%1  未付：0.00）"_s.arg(
            QString::fromLatin1(unsettled));
    };
    auto load = [&](qint32 page) {
        window.group.setCaption({});
        LoadContractList(filter, window.grid(), 0, page, true);
    };
    load(1);
    FinishListSummaries();
    EXPECT_EQ(window.group.Caption(), caption("2,500.00"));
    // Nothing written: the figures come with the page's rows.
    load(2);
    EXPECT_EQ(window.group.Caption(), caption("2,500.00"));

    const struct {
        const char *what;
        std::function<void()> write;
        const char *unsettled;
    } writes[] = {
        {"approved here",
            [&] { gConn.execute(u"UPDATE T_ContractSZ SET ISSP=1 WHERE ID=?"_s, {line}); },
            "2,460.00"},
        {"rolled back here",
            [&] {
                Transaction tx(gConn);
                gConn.execute(u"UPDATE T_ContractSZ SET Sssfje=1 WHERE ID=?"_s, {line});
            },
            "2,460.00"},
        {"changed by another workstation",
            [&] {
                Database other;
                ASSERT_TRUE(other.open(
                    ConnectionString::build({}, {}, ws.databaseFile(), u"sqlite"_s), {}, nullptr));
                other.execute(u"UPDATE T_ContractSZ SET Sssfje=65.5 WHERE ID=?"_s, {line});
            },
            "2,434.50"},
    };
    for (const auto &w : writes) {
        SCOPED_TRACE(w.what);
        w.write();
        load(1);
        FinishListSummaries();
        EXPECT_EQ(window.group.Caption(), caption(w.unsettled));
    }
}

TEST_F(ListLoadersTest, PageComesBeforeItsCountAndTheWindowKeepsTurning)
{
    FakeWindow window(ListWindow::Contract);
    for (int i = 1; i <= 45; ++i)
        contract({QString(u"HT%1"_s.arg(i))});
    // The page is read beside the window: events queued before the load run
    // while it waits, and the rows are in the grid when it returns.
    bool turned = false;
    QTimer::singleShot(0, [&] { turned = true; });
    qint32 page = 2;
    LoadContractList({}, window.grid(), 0, page, true);
    EXPECT_TRUE(turned);
    EXPECT_EQ(window.grid()->Rows(), 21);
    EXPECT_EQ(window.grid()->TextMatrix(1, 0), u"25"_s);
    // The label names the page at once and the totals when the count arrives.
    const QString shown = window.label.text();
    EXPECT_TRUE(shown == u"当前第2页"_s || shown == u"当前第2页，共3页,45条记录。"_s)
        << shown.toStdString();
    FinishListSummaries();
    EXPECT_EQ(window.label.text(), u"当前第2页，共3页,45条记录。"_s);
    // A count still on its way for an older load never overwrites a newer label.
    page = 1;
    LoadContractList({}, window.grid(), 0, page, true);
    page = -1;
    LoadContractList({u"Bh LIKE ?"_s, {u"HT4%"_s}}, window.grid(), 0, page, true);
    FinishListSummaries();
    EXPECT_EQ(window.label.text(), u"当前第1页，共1页,7条记录。"_s);
}

TEST_F(ListLoadersTest, SummaryArrivesBesideThePageAndTheNewestLoadWins)
{
    FakeWindow window(ListWindow::Contract);
    for (int i = 0; i < 3; ++i) {
        const qint64 id = contract({u"A"_s, 4, 1, 100.01, 10, 1});
        gConn.insert(u"T_ContractSZ"_s, {u"Contract_ID"_s, u"Sssfje"_s, u"ISSP"_s}, {id, 0.01, 1});
    }
    contract({u"B"_s, 4, 1, 2000, 11, 1});
    const QString onlyB = u"当前合同金额（应收:0.00  应付:2,000.00  未收：0.00  未付：2,000.00）"_s;

    // The page is there at once; the caption follows through the event loop.
    window.group.setCaption(u"x"_s);
    qint32 page = 1;
    LoadContractList({u"Bh LIKE ?"_s, {u"A%"_s}}, window.grid(), 0, page, true);
    EXPECT_EQ(window.grid()->Rows(), 4);
    EXPECT_EQ(StatusPanel::Text(), u"完成"_s);
    for (int i = 0; i < 500 && window.group.Caption() == u"x"_s; ++i) {
        QThread::msleep(10);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(window.group.Caption(),
        u"当前合同金额（应收:300.03  应付:0.00  未收：300.00  未付：0.00）"_s);

    // Loads that follow one another quickly: only the newest one's figures show.
    LoadContractList({u"Bh LIKE ?"_s, {u"A%"_s}}, window.grid(), 0, page, true);
    LoadContractList({u"Bh LIKE ?"_s, {u"B%"_s}}, window.grid(), 0, page, true);
    FinishListSummaries();
    EXPECT_EQ(window.group.Caption(), onlyB);
    // A newer load with no rows leaves the caption alone, also against an older
    // summary still on its way (one that arrived while its load was the newest showed).
    LoadContractList({u"Bh LIKE ?"_s, {u"A%"_s}}, window.grid(), 0, page, true);
    window.group.setCaption(u"y"_s);
    LoadContractList({u"Bh=?"_s, {u"none"_s}}, window.grid(), 0, page, true);
    FinishListSummaries();
    EXPECT_EQ(window.group.Caption(), u"y"_s);
}

TEST_F(ListLoadersTest, NoShownColumnLoadsTheIdAlone)
{
    contract();
    gConn.insert(u"T_Project"_s, {u"XMMC"_s}, {u"二号工程"_s});
    using Load = void (*)(const SqlFilter &, VSFlexGrid *, int, qint32 &, bool);
    const std::pair<QString, Load> lists[] = {{u"Contract_list"_s, &LoadContractList},
        {u"Customer_list"_s, &LoadCustomerList}, {u"Project_list"_s, &LoadProjectList}};
    for (const auto &[list, load] : lists) {
        gConn.execute(u"UPDATE T_DataFiled SET field_show=0 WHERE field_gettable=?"_s, {list});
        VSFlexGrid grid;
        qint32 page = 1;
        load({}, &grid, 1, page, true);
        ASSERT_EQ(grid.Cols(), 1) << list.toStdString();
        EXPECT_EQ(grid.TextMatrix(0, 0), u"ID"_s);
        EXPECT_EQ(grid.TextMatrix(1, 0), list == u"Project_list"_s ? u"2"_s : u"1"_s);
        EXPECT_EQ(StatusPanel::Text(), u"完成"_s);
    }
}

TEST_F(ListLoadersTest, StatusPanelNeverKeepsTheLoadingText)
{
    using Load = void (*)(const SqlFilter &, VSFlexGrid *, int, qint32 &, bool);
    for (Load load : {&LoadContractList, &LoadCustomerList, &LoadShopList}) {
        // A statement that fails: the error goes to the caller, the panel is cleared.
        VSFlexGrid grid;
        qint32 page = 1;
        EXPECT_THROW(load({u"NoSuchColumn=1"_s, {}}, &grid, 1, page, true), DbError);
        EXPECT_EQ(StatusPanel::Text(), u""_s);
    }
    {
        // The same without pages, where the rows are read beside the window.
        VSFlexGrid grid;
        qint32 page = 1;
        EXPECT_THROW(LoadContractList({u"NoSuchColumn=1"_s, {}}, &grid, 1, page, false), DbError);
        EXPECT_EQ(StatusPanel::Text(), u""_s);
    }
    // The window closes while its grid fills.
    for (int i = 0; i < 5; ++i)
        contract();
    auto *window = new FakeWindow(ListWindow::Contract);
    QTimer::singleShot(0, [window] { delete window; });
    qint32 page = 1;
    LoadContractList({}, window->grid(), 1, page, false);
    EXPECT_EQ(StatusPanel::Text(), u"完成"_s);
}

TEST_F(ListLoadersTest, LongFillReachesTheViewInBatches)
{
    FakeWindow window(ListWindow::Contract);
    for (int i = 0; i < 400; ++i)
        contract();
    window.group.show();
    int inserts = 0;
    QObject::connect(window.grid()->model(), &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
    qint32 page = 1;
    LoadContractList({}, window.grid(), 1, page, false);
    EXPECT_EQ(window.grid()->model()->rowCount(), 400);
    EXPECT_LT(inserts, 50);
}

TEST_F(ListLoadersTest, EmptyPagedResultLeavesTheLabelAndCaption)
{
    FakeWindow window(ListWindow::Contract);
    qint32 page = -1;
    gContractPage = 5;
    LoadContractList({u"1=0"_s, {}}, window.grid(), 0, page, true);
    EXPECT_EQ(page, 0);
    EXPECT_EQ(gContractPage, 0);
    EXPECT_EQ(window.grid()->Rows(), 1);
    EXPECT_EQ(window.label.text(), u"(unchanged)"_s);
    EXPECT_EQ(StatusPanel::Text(), u"完成"_s);
}

TEST_F(ListLoadersTest, NewerLoadOfTheSameGridWins)
{
    FakeWindow window(ListWindow::Contract);
    for (int i = 0; i < 5; ++i)
        contract({u"OLD"_s});
    for (int i = 0; i < 3; ++i)
        contract({u"NEW"_s});
    bool nested = false;
    QTimer::singleShot(0, [&] {
        nested = true;
        qint32 p = 1;
        LoadContractList({u"Bh LIKE ?"_s, {u"NEW%"_s}}, window.grid(), 0, p, true);
    });
    qint32 page = 1;
    LoadContractList({u"Bh LIKE ?"_s, {u"OLD%"_s}}, window.grid(), 0, page, true);
    ASSERT_TRUE(nested);
    EXPECT_EQ(StatusPanel::Text(), u"完成"_s);
    EXPECT_EQ(window.grid()->Rows(), 4);
    for (int r = 1; r < window.grid()->Rows(); ++r)
        EXPECT_TRUE(window.grid()->TextMatrix(r, 1).startsWith(u"NEW"_s));
    Mod_DataManager::FinishListSummaries();

    EXPECT_EQ(window.label.text(), u"当前第1页，共1页,3条记录。"_s);
}

TEST_F(ListLoadersTest, CustomerListConvertsCellByCell)
{
    FakeWindow window(ListWindow::Customer);
    window.pageSize.setText(u"5"_s);
    for (int i = 0; i < 25; ++i)
        gConn.insert(u"T_Customer"_s, {u"Customer_Name"_s, u"ClassID"_s, u"SSBM"_s, u"IsUse"_s},
            {QString(u"客户%1"_s.arg(i)), 3, 7, 0});
    qint32 page = -1;
    LoadCustomerList({}, window.grid(), 0, page, true);
    EXPECT_EQ(page, 6);
    EXPECT_EQ(gCustomerPage, 6);
    VSFlexGrid *g = window.grid();
    ASSERT_EQ(g->Rows(), 2); // the last page holds the first customer added
    EXPECT_EQ(g->TextMatrix(1, column(g, u"客商分类"_s)), u"\\\\重点客户\\\\华北"_s);
    EXPECT_EQ(g->TextMatrix(1, column(g, u"所属部门"_s)), u""_s); // department 99 is gone
    EXPECT_EQ(g->TextMatrix(1, column(g, u"停止使用"_s)), u"是"_s);
    EXPECT_EQ(g->CellForeColor(1, 1), QColor(255, 0, 0));
    EXPECT_EQ(g->CellBackColor(1, 1), QColor(225, 253, 254));
    Mod_DataManager::FinishListSummaries();

    EXPECT_EQ(window.label.text(), u"当前第6页，共6页,26条记录。"_s);

    // The record picker: 20 a page whatever the box says, and no label.
    window.label.setText(u"(picker)"_s);
    VSFlexGrid picker;
    page = 1;
    LoadCustomerList({}, &picker, 1, page, true);
    EXPECT_EQ(picker.Rows(), 21);
    EXPECT_EQ(window.label.text(), u"(picker)"_s);
}

TEST_F(ListLoadersTest, CustomerProjectAndGoodsPagesComeBeforeTheirCount)
{
    for (int i = 0; i < 24; ++i) {
        gConn.insert(u"T_Customer"_s, {u"Customer_Name"_s}, {QString(u"客户%1"_s.arg(i))});
        gConn.insert(u"T_Project"_s, {u"XMMC"_s}, {QString(u"工程%1"_s.arg(i))});
    }
    for (int i = 0; i < 25; ++i)
        gConn.insert(u"T_ShopList"_s, {u"Bh"_s, u"MC"_s}, {QString(u"HP%1"_s.arg(i)), u"钢材"_s});
    using Load = void (*)(const SqlFilter &, VSFlexGrid *, int, qint32 &, bool);
    const struct {
        ListWindow which;
        Load load;
        const char *caption; // the goods list names its total in the caption
    } lists[] = {{ListWindow::Customer, &LoadCustomerList, "(kept)"},
        {ListWindow::Project, &LoadProjectList, "(kept)"},
        {ListWindow::Shop, &LoadShopList, "共有25条货品信息"}};
    for (const auto &l : lists) {
        SCOPED_TRACE(int(l.which));
        FakeWindow window(l.which);
        window.group.setCaption(u"(kept)"_s);
        qint32 page = 2;
        l.load({}, window.grid(), 0, page, true);
        EXPECT_EQ(page, 2);
        EXPECT_EQ(window.grid()->Rows(), 6);
        EXPECT_EQ(window.label.text(), u"当前第2页"_s);
        EXPECT_EQ(window.group.Caption(), u"(kept)"_s);
        FinishListSummaries();
        EXPECT_EQ(window.label.text(), u"当前第2页，共2页,25条记录。"_s);
        EXPECT_EQ(window.group.Caption(), QString::fromUtf8(l.caption));

        // An empty filter shows nothing and leaves the label as it was.
        page = 1;
        l.load({u"1=0"_s, {}}, window.grid(), 0, page, true);
        FinishListSummaries();
        EXPECT_EQ(window.grid()->Rows(), 1);
        EXPECT_EQ(window.label.text(), u"当前第2页，共2页,25条记录。"_s);
        RegisterListWindow(l.which, {});
    }
}

TEST_F(ListLoadersTest, GoodsListColumnsPriceAndCount)
{
    FakeWindow window(ListWindow::Shop);
    for (int i = 0; i < 45; ++i)
        gConn.insert(u"T_ShopList"_s, {u"Bh"_s, u"ClassID"_s, u"MC"_s, u"Dj"_s, u"IsUse"_s},
            {QString(u"HP%1"_s.arg(i)), 6, u"钢材"_s, i == 44 ? QVariant() : QVariant(1234.5),
                i == 43 ? 1 : 0});
    VSFlexGrid *g = window.grid();
    for (qint32 asked : {1, 2, -1}) {
        qint32 page = asked;
        gShopPage = 0;
        LoadShopList({}, g, 0, page, true);
        FinishListSummaries();
        EXPECT_EQ(window.group.Caption(), u"共有45条货品信息"_s);
        if (asked == -1) {
            EXPECT_EQ(page, 3);
            EXPECT_EQ(gShopPage, 3);
        }
    }
    qint32 page = 1;
    LoadShopList({}, g, 0, page, true);
    const QStringList headers {u"ID"_s, u"货品编号"_s, u"类别"_s, u"名称"_s, u"规格"_s, u"单位"_s,
        u"单价"_s, u"备注"_s, u"禁用"_s};
    for (int c = 0; c < headers.size(); ++c)
        EXPECT_EQ(g->TextMatrix(0, c), headers[c]);
    EXPECT_EQ(g->TextMatrix(1, 6), u""_s); // no price
    EXPECT_EQ(g->TextMatrix(3, 6), u"1,234.50"_s);
    EXPECT_EQ(g->TextMatrix(1, 2), u"\\\\建材"_s);
    EXPECT_EQ(g->TextMatrix(2, 8), u"是"_s);
    EXPECT_EQ(g->CellForeColor(2, 3), QColor(255, 0, 0));
    EXPECT_EQ(g->CellBackColor(2, 3), QColor(240, 238, 238));
    EXPECT_EQ(g->ColWidth(3), 3100);
}

} // namespace
