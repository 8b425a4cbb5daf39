#include "core/loaders/SplitSum.h"

#include "core/Globals.h"
#include "core/loaders/Aside.h"
#include "platform/db/Database.h"
#include "tests/support/Workstation.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThreadPool>

#include <atomic>
#include <limits>

#include <algorithm>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace Mod_DataManager;

namespace {

constexpr qint64 Min = std::numeric_limits<qint64>::min();
constexpr qint64 Max = std::numeric_limits<qint64>::max();

// Contracts with ids that leave gaps, each with lines whose amounts differ,
// so that a line counted twice or missed changes the totals.
void writeLines()
{
    for (const int id : {3, 4, 9, 10, 11, 40, 41, 97})
        gConn.insert(u"T_Contract"_s, {u"ID"_s, u"Bh"_s, u"SFLX"_s, u"ISSP"_s},
            {id, QString(u"HT"_s + QString::number(id)), id % 3 == 0 ? 10 : 11, id % 5 ? 1 : 0});
    for (int i = 0; i < 60; ++i) {
        const int contract = QList<int> {3, 4, 9, 10, 11, 40, 41, 97}.at(i % 8);
        gConn.insert(u"T_ContractSZ"_s, {u"Contract_ID"_s, u"Ysyfje"_s, u"Sssfje"_s, u"ISSP"_s},
            {contract, 10 + i, i % 4 == 0 ? 10 + i : 0, i % 7 == 0 ? 1 : 0});
    }
}

SplitSumQuery lineQuery(const SqlFilter &where = {})
{
    return {u"SELECT COUNT(*), COALESCE(SUM(CASE WHEN T_Contract.SFLX=10 THEN 1 ELSE 0 END),0), "
            "COALESCE(SUM(CAST(ROUND(T_ContractSZ.Ysyfje*100) AS INTEGER)),0) FROM T_Contract "
            "JOIN T_ContractSZ ON T_Contract.ID=T_ContractSZ.Contract_ID"_s,
        where, u"T_ContractSZ.Contract_ID"_s, u"SELECT MIN(ID), MAX(ID) FROM T_Contract"_s};
}

std::vector<qint64> whole(const SplitSumQuery &q)
{
    QSqlQuery r = gConn.query(q.select + q.where.whereClause(), q.where.binds);
    std::vector<qint64> out;
    if (r.next())
        for (int i = 0; i < 3; ++i)
            out.push_back(r.value(i).toLongLong());
    return out;
}

} // namespace

TEST(SplitSumTest, RangesCoverEveryValueOnceInNearlyEqualParts)
{
    struct Case {
        qint64 first, last;
        int parts;
        std::vector<SplitRange> ranges;
    } cases[] = {
        {1, 10, 3, {{1, 4}, {5, 7}, {8, 10}}},
        {1, 2, 8, {{1, 1}, {2, 2}}},
        {7, 7, 4, {{7, 7}}},
        {-5, 4, 2, {{-5, -1}, {0, 4}}},
        {5, 4, 3, {}},
        {1, 10, 0, {}},
        {Min, Max, 2, {{Min, -1}, {0, Max}}},
        {Max - 2, Max, 2, {{Max - 2, Max - 1}, {Max, Max}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last << " in " << c.parts);
        EXPECT_EQ(SplitRanges(c.first, c.last, c.parts), c.ranges);
    }
}

// Whatever the span and the number of parts (the list's summary cuts the
// contracts' ids into one slice per reader), the ranges hold every value
// exactly once, in order, and are as wide as each other within one value.
TEST(SplitSumTest, RangesOfAnySpanAreEvenAndWhole)
{
    const struct {
        qint64 first, last;
        int parts;
    } cases[] = {
        {1, 1000000, 8},
        {5, 5, 4}, // one value, more parts than values
        {-7, 2, 6},
        {1, 9000000000000, 7},
        {Min, Max, 8}, // every value there is
        {Max - 2, Max, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last << " in " << c.parts);
        const std::vector<SplitRange> ranges = SplitRanges(c.first, c.last, c.parts);
        const __int128 values = __int128(c.last) - c.first + 1;
        ASSERT_EQ(__int128(ranges.size()), std::min<__int128>(values, c.parts));
        __int128 next = c.first;
        std::vector<__int128> widths;
        for (const SplitRange &r : ranges) {
            EXPECT_EQ(r.first, next);
            ASSERT_LE(r.first, r.last);
            widths.push_back(__int128(r.last) - r.first + 1);
            next = __int128(r.last) + 1;
        }
        EXPECT_EQ(next, __int128(c.last) + 1);
        const auto [narrowest, widest] = std::minmax_element(widths.begin(), widths.end());
        EXPECT_LE(*widest - *narrowest, 1);
    }
}

// Whatever the number of parts, the totals are the single statement's: the
// lines of the first and the last contract and of those in between are each
// counted once, under a condition with values of its own.
TEST(SplitSumTest, PartsAddUpToTheSingleStatement)
{
    Workstation ws;
    writeLines();
    QThreadPool pool;
    pool.setMaxThreadCount(3);
    const Database::CopySettings settings = ReaderSettings(Reads::Lookups);
    const SplitSumQuery queries[]
        = {lineQuery(), lineQuery({u"T_Contract.ISSP=? AND T_ContractSZ.ISSP=0"_s, {1}}),
            lineQuery({u"T_Contract.ID IN (3,97)"_s, {}})};
    for (const SplitSumQuery &q : queries) {
        const std::vector<qint64> expected = whole(q);
        ASSERT_EQ(expected.size(), 3u);
        for (const int parts : {1, 2, 3, 7, 95, 200}) {
            SCOPED_TRACE(testing::Message() << q.where.clause.toStdString() << " in " << parts);
            EXPECT_EQ(SplitSum(pool, settings, q, parts), expected);
        }
    }
    pool.waitForDone();
}

// No contract at all: the bounds are empty and the figures those of no row.
// A failing statement throws its error; a count no longer wanted reads nothing.
TEST(SplitSumTest, NoRowsAFailureAndACountNoLongerWanted)
{
    Workstation ws;
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    const Database::CopySettings settings = ReaderSettings(Reads::Lookups);
    EXPECT_EQ(SplitSum(pool, settings, lineQuery(), 4), (std::vector<qint64> {0, 0, 0}));

    writeLines();
    SplitSumQuery broken = lineQuery();
    broken.select.replace(u"T_ContractSZ.Ysyfje"_s, u"T_ContractSZ.NoSuchColumn"_s);
    EXPECT_THROW(SplitSum(pool, settings, broken, 4), DbError);
    // The threads read again after a failure.
    EXPECT_EQ(SplitSum(pool, settings, lineQuery(), 4), whole(lineQuery()));

    std::atomic<int> asked = 0;
    SplitSumOutcome seen;
    std::atomic<bool> done = false;
    StartSplitSum(
        pool, settings, lineQuery(), 4,
        [&](const SplitSumOutcome &o) {
            seen = o;
            done = true;
        },
        [&] { return ++asked < 2; });
    pool.waitForDone();
    ASSERT_TRUE(done);
    EXPECT_TRUE(seen.skipped);
    EXPECT_FALSE(seen.error);
    EXPECT_TRUE(seen.figures.empty());
}

// Another workstation holds the file to itself: the count fails as busy, so
// that the window says the database is busy rather than show its text.
TEST(SplitSumTest, AReaderFoundBusyIsToldAsBusy)
{
    ShortBusyWait shortWait;
    Workstation ws;
    writeLines();
    // The rollback journal, where a writer holding the file keeps readers out.
    gConn.query(u"PRAGMA journal_mode = DELETE"_s);
    const Database::CopySettings settings = ReaderSettings(Reads::Lookups);
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other-workstation"_s);
        other.setDatabaseName(ws.databaseFile());
        ASSERT_TRUE(other.open());
        QSqlQuery writing(other);
        ASSERT_TRUE(writing.exec(u"BEGIN EXCLUSIVE"_s));
        try {
            SplitSum(pool, settings, lineQuery(), 4);
            ADD_FAILURE() << "counted while another workstation wrote the file";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.isBusy()) << e.what();
        }
        writing.exec(u"ROLLBACK"_s);
        writing.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(u"other-workstation"_s);
    EXPECT_EQ(SplitSum(pool, settings, lineQuery(), 4), whole(lineQuery()));
    pool.waitForDone();
}
