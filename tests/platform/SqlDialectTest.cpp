/*
 * Pins the exact SQL text built for SQLite and SQL Server, without opening a database. Statements
 * that differ by engine are asked of the two shared dialect objects, while the LIKE and IN helpers
 * are static and serve both. Texts are compared literally, so even a changed space fails.
 */
#include "platform/db/SqlDialect.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const SqlDialect lite(SqlDialect::Engine::SQLite);
const SqlDialect mssql(SqlDialect::Engine::SqlServer);

TEST(SqlDialectTest, StatementsOfBothEngines)
{
    struct Case {
        QString sqlite;
        QString sqlServer;
    } cases[] = {
        {lite.beginImmediate(), mssql.beginImmediate()},
        {lite.lockHint(), mssql.lockHint()},
        {lite.paged(u"SELECT ID FROM T_Contract ORDER BY ID DESC"_s),
            mssql.paged(u"SELECT ID FROM T_Contract ORDER BY ID DESC"_s)},
        {lite.insert(u"T_PactKind"_s, {u"ID"_s, u"MC"_s}),
            mssql.insert(u"T_PactKind"_s, {u"ID"_s, u"MC"_s})},
        {lite.now(), mssql.now()},
        {lite.lastIdentity(), mssql.lastIdentity()},
        {lite.quoteName(u"a\"b"_s), mssql.quoteName(u"a]b"_s)},
        {lite.sumCents(u"ZJE"_s), mssql.sumCents(u"ZJE"_s)},
    };
    // Row i here answers row i of cases, so a new case must be added at the same place in both.
    const QString expected[][2] = {
        {u"BEGIN IMMEDIATE"_s, u"BEGIN TRANSACTION"_s},
        {u""_s, u" WITH (UPDLOCK, HOLDLOCK)"_s},
        {u"SELECT ID FROM T_Contract ORDER BY ID DESC LIMIT ? OFFSET ?"_s,
            u"SELECT ID FROM T_Contract ORDER BY ID DESC OFFSET ? ROWS FETCH NEXT ? ROWS ONLY"_s},
        {u"INSERT INTO \"T_PactKind\" (\"ID\",\"MC\") VALUES (?,?)"_s,
            u"INSERT INTO [T_PactKind] ([ID],[MC]) OUTPUT INSERTED.ID VALUES (?,?)"_s},
        {u"strftime('%Y-%m-%d %H:%M:%S','now','localtime')"_s, u"GETDATE()"_s},
        {u"SELECT last_insert_rowid()"_s, u"SELECT CAST(SCOPE_IDENTITY() AS int)"_s},
        {u"\"a\"\"b\""_s, u"[a]]b]"_s},
        {u"COALESCE(SUM(CAST(ROUND(ZJE*100) AS INTEGER)),0)"_s,
            u"COALESCE(SUM(CAST(ROUND(ZJE*100,0) AS bigint)),0)"_s},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].sqlite, expected[i][0]) << i;
        EXPECT_EQ(cases[i].sqlServer, expected[i][1]) << i;
    }
    // The arguments are offset 40 and limit 20. The order of the result follows the placeholders:
    // LIMIT comes first in SQLite, OFFSET first in SQL Server.
    EXPECT_EQ(lite.pagingBinds(40, 20), (QList<qint64> {20, 40}));
    EXPECT_EQ(mssql.pagingBinds(40, 20), (QList<qint64> {40, 20}));
}

TEST(SqlDialectTest, LikePatternsAndLists)
{
    EXPECT_EQ(SqlDialect::likeContains(u"50%_[a]\\"_s), u"%50\\%\\_\\[a]\\\\%"_s);
    EXPECT_EQ(SqlDialect::likeStartsWith(u"HT2024"_s), u"HT2024%"_s);
    // An empty list becomes a condition that is never true, since SQL Server does not accept "IN
    // ()".
    EXPECT_EQ(SqlDialect::inList(u"ID"_s, 0), u"1=0"_s);
    EXPECT_EQ(SqlDialect::inList(u"ID"_s, 3), u"ID in (?,?,?)"_s);
}

} // namespace
