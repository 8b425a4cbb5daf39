/*
 * Checks that the cents kept per contract in T_ContractSettled stay equal to the sum of its
 * approved settlement lines, whatever is written to T_ContractSZ. The fixture puts two contracts
 * with lines into a fresh workstation database, and the tests then write through the shared gConn
 * or a second connection. After a write, disagreements() recomputes the sums in SQL and compares
 * them with the kept figures. The later tests take the totals away first and reopen the database
 * to see them come back, so there gConn has to be closed before each new open.
 */
#include "core/schema/SettledTotals.h"

#include "core/Globals.h"
#include "core/common/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Database.h"
#include "tests/support/Workstation.h"

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

qint64 contract(int approved = 1)
{
    static int serial = 0;
    return gConn.insert(u"T_Contract"_s, {u"Bh"_s, u"ZJE"_s, u"SFLX"_s, u"ISSP"_s},
        {u"HT%1"_s.arg(++serial), 1000, 10, approved});
}

// The contract and the amount are QVariants so that a case can pass NULL for either. The new row's
// ID comes back for later updates of the same line.
qint64 line(const QVariant &contractId, const QVariant &settled, int approved)
{
    return gConn.insert(u"T_ContractSZ"_s, {u"Contract_ID"_s, u"Sssfje"_s, u"ISSP"_s},
        {contractId, settled, approved});
}

// Each contract's kept total against the sum the join over its approved
// settlements gives; empty when they all agree and no total of 0 is kept.
QStringList disagreements()
{
    QStringList out;
    // The LEFT JOIN lets a contract without a kept row count as 0, which is how a zero total has
    // to look. Each line is rounded to whole cents before adding: two lines of 10.005 give 1001 +
    // 1001 = 2002, while rounding their sum of 20.01 would give 2001.
    QSqlQuery q = gConn.query(
        u"SELECT c.ID, COALESCE(t.Cents,0), (SELECT COALESCE(SUM(CAST(ROUND(s.Sssfje*100) AS "
        "INTEGER)),0) FROM T_ContractSZ s WHERE s.Contract_ID=c.ID AND s.ISSP=1) "
        "FROM T_Contract c LEFT JOIN T_ContractSettled t ON t.Contract_ID=c.ID"_s);
    while (q.next()) {
        if (q.value(1).toLongLong() != q.value(2).toLongLong())
            out << u"contract %1: kept %2, settled %3"_s.arg(
                q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    }
    const int zeros
        = gConn.scalar(u"SELECT COUNT(*) FROM T_ContractSettled WHERE Cents=0"_s).toInt();
    if (zeros > 0)
        out << u"%1 totals of 0 kept"_s.arg(zeros);
    return out;
}

qint64 kept(qint64 contractId)
{
    return gConn.scalar(u"SELECT Cents FROM T_ContractSettled WHERE Contract_ID=?"_s, {contractId})
        .toLongLong();
}

// The members are public because the write lambdas reach them through a SettledTotalsTest
// reference, which a test class derived from the fixture could not do with protected ones.
class SettledTotalsTest : public ::testing::Test {
public:
    Workstation ws;
    qint64 a = 0, b = 0, first = 0, open = 0;

    SettledTotalsTest()
    {
        a = contract();
        b = contract();
        first = line(a, 100.25, 1);
        line(a, 50, 1);
        open = line(a, 70, 0);
        line(b, 10.005, 1);
    }
    // The database as the program made it before it kept the totals.
    static void makeOlder()
    {
        // The triggers must go together with the table: one left behind would make the next
        // settlement line fail on a table that no longer exists.
        for (const char16_t *sql : {u"DROP TRIGGER TR_ContractSZ_Settled_Insert",
                 u"DROP TRIGGER TR_ContractSZ_Settled_Delete",
                 u"DROP TRIGGER TR_ContractSZ_Settled_Update", u"DROP TABLE T_ContractSettled"})
            gConn.query(QString::fromUtf16(sql));
    }
};

TEST_F(SettledTotalsTest, EveryWriteKeepsTheTotalsExact)
{
    // 100.25 and 50 make 10025 + 5000 = 15025 cents; the open line of 70 stays out. The half cent
    // in 10.005 rounds up to 1001.
    EXPECT_EQ(kept(a), 15025);
    EXPECT_EQ(kept(b), 1001);
    // Applied one after the other, each checked as it leaves the lines.
    struct Case {
        const char *what;
        std::function<void(SettledTotalsTest &)> write;
    } cases[] = {
        {"an approved line added", [](auto &t) { line(t.a, 0.3, 1); }},
        {"an open line added", [](auto &t) { line(t.b, 99, 0); }},
        {"an approved line without an amount", [](auto &t) { line(t.b, QVariant(), 1); }},
        {"a line of no contract", [](auto &) { line(QVariant(), 5, 1); }},
        {"an amount changed",
            [](auto &t) {
                // With the 0.3 added before, contract a goes from 15055 to 15055 - 10025 + 1234 =
                // 6264: the old amount has to leave as the new one enters.
                gConn.execute(u"UPDATE T_ContractSZ SET Sssfje=? WHERE ID=?"_s, {12.34, t.first});
            }},
        {"an open line approved with its amount",
            [](auto &t) {
                gConn.execute(
                    u"UPDATE T_ContractSZ SET Sssfje=?, ISSP=1 WHERE ID=?"_s, {80, t.open});
            }},
        {"an approval taken back",
            [](auto &t) {
                gConn.execute(u"UPDATE T_ContractSZ SET ISSP=0 WHERE ID=?"_s, {t.first});
            }},
        {"an approved line moved to another contract",
            [](auto &t) {
                // Both contracts change at once: the 80 approved above leaves a, from 13030 to
                // 5030, and joins b, from 1001 to 9001.
                gConn.execute(u"UPDATE T_ContractSZ SET Contract_ID=? WHERE ID=?"_s, {t.b, t.open});
            }},
        {"a line changed elsewhere only",
            [](auto &t) {
                gConn.execute(u"UPDATE T_ContractSZ SET Bz='x', Kpje=1 WHERE ID=?"_s, {t.open});
            }},
        {"a transaction rolled back",
            [](auto &t) {
                // With no commit, the transaction is undone when tx goes out of scope, and the
                // totals have to return together with the lines.
                Transaction tx(gConn);
                line(t.a, 1000, 1);
                gConn.execute(u"UPDATE T_ContractSZ SET ISSP=0 WHERE Contract_ID=?"_s, {t.b});
                gConn.execute(u"DELETE FROM T_ContractSZ WHERE Contract_ID=?"_s, {t.a});
            }},
        {"lines written by another connection",
            [](auto &t) {
                Database other;
                // A failed ASSERT leaves just this lambda; the loop still goes on to the
                // comparison.
                ASSERT_TRUE(
                    other.open(ConnectionString::build({}, {}, t.ws.databaseFile(), u"sqlite"_s),
                        {}, nullptr));
                other.execute(
                    u"UPDATE T_ContractSZ SET Sssfje=Sssfje+1.5 WHERE Contract_ID=?"_s, {t.b});
            }},
        {"an approved line deleted",
            [](auto &t) { gConn.execute(u"DELETE FROM T_ContractSZ WHERE ID=?"_s, {t.open}); }},
        {"every line of a contract deleted",
            [](auto &t) {
                // The last approved amount goes, so the kept row must vanish rather than stay at
                // 0, which disagreements() would report.
                gConn.execute(u"DELETE FROM T_ContractSZ WHERE Contract_ID=?"_s, {t.b});
            }},
        {"a contract deleted with its lines",
            [](auto &t) {
                Transaction tx(gConn);
                gConn.execute(u"DELETE FROM T_ContractSZ WHERE Contract_ID=?"_s, {t.a});
                gConn.execute(u"DELETE FROM T_Contract WHERE ID=?"_s, {t.a});
                tx.commit();
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.write(*this);
        EXPECT_EQ(disagreements(), QStringList());
    }
    // Nothing is left of the deleted contract, nor of the one without lines.
    EXPECT_EQ(
        gConn.scalar(u"SELECT COUNT(*) FROM T_ContractSettled WHERE Contract_ID IN (?,?)"_s, {a, b})
            .toInt(),
        0);
}

// A database made before the totals: the first open adds them, filled from
// the settlements, and they are kept from then on; later opens change nothing.
TEST_F(SettledTotalsTest, AnOlderDatabaseGetsThemAtItsFirstOpen)
{
    makeOlder();
    line(b, 7, 1);
    // Filling must keep a negative total, here -300 cents, but no row for the contract whose one
    // approved line is 0.
    line(contract(), -3, 1);
    line(contract(), 0, 1);
    ASSERT_FALSE(SettledTotals::present(gConn));

    // The second round opens a database that already has the totals. Contract b stays at 1001 +
    // 700 = 1701 in both rounds, so a second filling on top of the first would show.
    for (int open = 0; open < 2; ++open) {
        gConn.close();
        ws.openConnection();
        ASSERT_TRUE(SettledTotals::present(gConn));
        EXPECT_EQ(disagreements(), QStringList());
        EXPECT_EQ(kept(b), 1701);
        line(a, 1, 1);
        EXPECT_EQ(disagreements(), QStringList());
    }
}

// Another workstation holds the database locked at the open: the program
// opens without the totals and adds them at a later open.
TEST_F(SettledTotalsTest, ALockedDatabaseOpensWithoutThem)
{
    makeOlder();
    gConn.close();
    struct ShortWait {
        ShortWait() { Database::setBusyTimeout(100); }
        // Restored in the destructor, so that an ASSERT leaving the test early cannot pass the
        // short wait on to later tests.
        ~ShortWait() { Database::setBusyTimeout(10000); }
    } shortWait;
    {
        Database other;
        ASSERT_TRUE(other.open(
            ConnectionString::build({}, {}, ws.databaseFile(), u"sqlite"_s), {}, nullptr));
        Transaction hold(other);
        // The write makes sure that the lock is really held while the program opens; it is
        // released at the end of the block, where hold ends before other closes.
        other.execute(u"UPDATE T_ContractSZ SET Bz='x'"_s);
        EXPECT_TRUE(Pub_Common::OpenConnection());
        EXPECT_FALSE(SettledTotals::present(gConn));
    }
    gConn.close();
    ws.openConnection();
    EXPECT_TRUE(SettledTotals::present(gConn));
    EXPECT_EQ(disagreements(), QStringList());
}

} // namespace
