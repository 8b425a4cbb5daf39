#include "core/schema/SearchIndex.h"
#include "core/Globals.h"
#include "core/common/Connection.h"
#include "platform/db/ConnectionString.h"
#include "tests/support/Workstation.h"

#include <QSet>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QSet<int> ids(const SqlFilter &filter)
{
    QSet<int> out;
    QSqlQuery q = gConn.query(u"SELECT ID FROM T_Contract"_s + filter.whereClause(), filter.binds);
    while (q.next())
        out.insert(q.value(0).toInt());
    return out;
}

// The quick search's condition, with the plain like it must agree with.
SqlFilter contains(const QString &pattern, const QStringList &columns = {u"MC"_s, u"Bh"_s})
{
    return SearchIndex::likeAny(u"T_Contract"_s, columns, pattern);
}

QSet<int> likeIds(const QString &pattern, const QStringList &columns = {u"MC"_s, u"Bh"_s})
{
    return ids(SearchIndex::likeAny({}, columns, pattern));
}

qint64 addContract(const QVariant &bh, const QVariant &mc)
{
    return gConn.insert(u"T_Contract"_s, {u"Bh"_s, u"MC"_s}, {bh, mc});
}

// The index agrees with the contracts row by row (the check reads both).
bool indexIsExact()
{
    try {
        gConn.query(u"INSERT INTO T_ContractSearch(T_ContractSearch, rank) "
                    "VALUES ('integrity-check', 1)"_s);
        return true;
    } catch (const DbError &) {
        return false;
    }
}

bool hasIndex()
{
    return gConn.scalar(u"SELECT count(*) FROM sqlite_master WHERE name='T_ContractSearch'"_s)
               .toInt()
        > 0;
}

// A database of the program made before the index existed.
void dropIndex()
{
    for (const QString &trigger : {u"Insert"_s, u"Delete"_s, u"Update"_s})
        gConn.query(u"DROP TRIGGER T_ContractSearch_"_s + trigger);
    gConn.query(u"DROP TABLE T_ContractSearch"_s);
}

void addFixture()
{
    addContract(u"HT2024001"_s, u"钢管采购合同"_s); // 1
    addContract(u"ht2024002"_s, u"Steel销售合同"_s); // 2
    addContract(u"HT2024003"_s, u"采购合同HT2024001补充"_s); // 3: names contract 1's number
    addContract(u"A%B_C\"D"_s, u"百分号"_s); // 4
    addContract(u"ÄBC-1"_s, u"Über"_s); // 5
    addContract(QVariant(QMetaType(QMetaType::QString)), u"空编号合同"_s); // 6
    addContract(u"X[1]\\y"_s, u"😀😀标记"_s); // 7
}

TEST(SearchIndexTest, FindsExactlyTheRowsOfTheLike)
{
    Workstation ws;
    addFixture();
    const QStringList mcOnly {u"MC"_s};
    const struct {
        const char16_t *pattern; // as the searches escape it
        QSet<int> rows;
        bool indexed; // narrowed by the index
        QStringList columns = {u"MC"_s, u"Bh"_s};
    } cases[] = {
        {u"%h%", {1, 2, 3}, false}, // too short for the index
        {u"%ht%", {1, 2, 3}, false}, {u"%HT2%", {1, 2, 3}, true},
        {u"%ht2024001%", {1, 3}, true}, // one's number, the other's name
        {u"%STEEL%", {2}, true}, {u"%合同%", {1, 2, 3, 6}, false}, {u"%采购合同%", {1, 3}, true},
        {u"%销售合同%", {2}, true},
        {u"%\\%B\\_C%", {4}, true}, // typed wildcards that match themselves
        {u"%C\"D%", {4}, true}, {u"%\"%", {4}, false}, {u"%X\\[1]%", {7}, true},
        {u"%äbc%", {}, true}, // like folds ASCII letters only; the index folds more
        {u"%ÄBC%", {5}, true}, {u"%😀😀%", {7}, false}, // two characters, however many code units
        {u"%HT2024%补充%", {3}, true}, // a percent sign between runs
        {u"%2024%合同%", {}, true}, // each run in another column, or in the wrong order
        {u"%HT%003%", {3}, true}, {u"%%", {1, 2, 3, 4, 5, 6, 7}, false},
        {u"%ht2024001%", {3}, true, mcOnly},
        {u"%HT2024%", {1, 2, 3}, false, {u"MC"_s, u"Bh"_s, u"HTZYNR"_s}}, // not all indexed
    };
    for (const auto &c : cases) {
        const QString pattern = QString::fromUtf16(c.pattern);
        SCOPED_TRACE(pattern.toStdString());
        const SqlFilter filter = contains(pattern, c.columns);
        EXPECT_EQ(ids(filter), c.rows);
        EXPECT_EQ(likeIds(pattern, c.columns), c.rows);
        EXPECT_EQ(filter.clause.contains(u"MATCH"_s), c.indexed) << filter.clause.toStdString();
    }
    // Other tables have no index: their columns stand as they are.
    EXPECT_EQ(SearchIndex::likeAny(u"T_ShopList"_s, {u"MC"_s}, u"%钢管采购%"_s).clause,
        u"T_ShopList.MC like ? escape '\\'"_s);
}

TEST(SearchIndexTest, ANulInTheTypedTextIsDropped)
{
    Workstation ws;
    addFixture();
    const struct {
        QString pattern;
        QSet<int> rows;
    } cases[] = {
        {u"%ht2024"_s + QChar(0) + u"001%"_s, {1, 3}},
        {u"%"_s + QChar(0) + u"钢管采购%"_s, {1}},
        {u"%采购合同"_s + QChar(0) + u"%"_s, {1, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(c.pattern).replace(QChar(0), u"\\0"_s).toStdString());
        const SqlFilter filter = contains(c.pattern);
        EXPECT_TRUE(SearchIndex::narrows(filter)) << filter.clause.toStdString();
        EXPECT_EQ(ids(filter), c.rows);
        EXPECT_EQ(likeIds(c.pattern), c.rows);
    }
}

TEST(SearchIndexTest, ATextManyContractsHoldIsLeftToTheLike)
{
    Workstation ws;
    {
        Transaction tx(gConn);
        for (int i = 0; i < 2000; ++i)
            addContract(u"PL%1"_s.arg(i), u"批量采购合同"_s);
        tx.commit();
    }
    addFixture();
    const SqlFilter shared = contains(u"%采购合同%"_s);
    EXPECT_FALSE(shared.clause.contains(u"MATCH"_s));
    EXPECT_EQ(ids(shared).size(), 2002);
    // Counts and sums, which read every match, still go through the index,
    // also once the search is joined to the list's other conditions.
    const SqlFilter listed = SqlFilter {u"ISGD=0"_s, {}} && shared;
    EXPECT_FALSE(listed.clause.contains(u"MATCH"_s));
    ASSERT_TRUE(SearchIndex::narrows(listed.forWholeSet()));
    EXPECT_EQ(ids(listed.forWholeSet()), ids(listed));
    EXPECT_EQ(ids(shared.forWholeSet()).size(), 2002);
    const SqlFilter rare = contains(u"%钢管采购%"_s);
    EXPECT_TRUE(SearchIndex::narrows(rare));
    EXPECT_EQ(ids(rare), QSet<int> {2001});
}

TEST(SearchIndexTest, EveryWriteKeepsTheIndexExact)
{
    Workstation ws;
    addFixture();
    const qint64 id = addContract(u"HT9000"_s, u"旧名称合同"_s);
    ASSERT_TRUE(indexIsExact());

    gConn.execute(
        u"UPDATE T_Contract SET MC=?, Bh=? WHERE ID=?"_s, {u"新名称合同"_s, u"HT9001"_s, id});
    gConn.execute(u"UPDATE T_Contract SET ISSP=1, HTZT=47 WHERE ID=?"_s, {id});
    gConn.execute(u"UPDATE T_Contract SET MC=NULL WHERE ID=1"_s);
    gConn.execute(u"DELETE FROM T_Contract WHERE ID IN (2, 4)"_s);
    {
        Transaction tx(gConn);
        addContract(u"HT9002"_s, u"回滚合同"_s);
        gConn.execute(u"UPDATE T_Contract SET MC='回滚名称' WHERE ID=3"_s);
        gConn.execute(u"DELETE FROM T_Contract WHERE ID=5"_s);
    } // rolled back
    EXPECT_TRUE(indexIsExact());
    for (const QString &pattern : {u"%新名称合同%"_s, u"%旧名称%"_s, u"%HT9001%"_s, u"%HT9000%"_s,
             u"%钢管采购%"_s, u"%Steel%"_s, u"%回滚%"_s, u"%采购合同HT%"_s, u"%Über%"_s}) {
        SCOPED_TRACE(pattern.toStdString());
        EXPECT_EQ(ids(contains(pattern)), likeIds(pattern));
    }
    EXPECT_EQ(ids(contains(u"%新名称合同%"_s)), QSet<int> {int(id)});
}

TEST(SearchIndexTest, AnEarlierDatabaseGetsTheIndexOnceWhenOpened)
{
    Workstation ws;
    dropIndex();
    addFixture();
    gConn.close();

    ws.openConnection();
    ASSERT_TRUE(hasIndex());
    EXPECT_TRUE(indexIsExact());
    EXPECT_TRUE(contains(u"%采购合同%"_s).clause.contains(u"MATCH"_s));
    EXPECT_EQ(ids(contains(u"%采购合同%"_s)), (QSet<int> {1, 3}));

    // Opened again, it is kept as it is and goes on following the contracts.
    const qint64 id = addContract(u"HT2024008"_s, u"后加采购合同"_s);
    gConn.close();
    ws.openConnection();
    EXPECT_TRUE(indexIsExact());
    EXPECT_EQ(ids(contains(u"%采购合同%"_s)), (QSet<int> {1, 3, int(id)}));
}

TEST(SearchIndexTest, ADatabaseThatCannotTakeTheIndexNowOpensAndSearchesWithoutIt)
{
    ShortBusyWait shortWait;
    Workstation ws;
    dropIndex();
    addFixture();
    gConn.close();
    {
        // Another workstation is writing.
        Database other;
        ASSERT_TRUE(other.open(
            ConnectionString::build({}, {}, ws.databaseFile(), u"sqlite"_s), {}, nullptr));
        Transaction tx(other);
        other.execute(u"UPDATE T_User SET Bz=Bz"_s);

        ASSERT_TRUE(Pub_Common::OpenConnection());
        EXPECT_FALSE(hasIndex());
        EXPECT_FALSE(gConn.inTransaction());
        const SqlFilter filter = contains(u"%采购合同%"_s);
        EXPECT_FALSE(filter.clause.contains(u"MATCH"_s));
        EXPECT_EQ(ids(filter), (QSet<int> {1, 3}));
        gConn.close();
    }
    // The next start adds it.
    ws.openConnection();
    EXPECT_TRUE(hasIndex());
    EXPECT_TRUE(indexIsExact());
}

} // namespace
