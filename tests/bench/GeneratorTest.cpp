/*
 * Builds three SQLite databases with the generator and compares them through a digest of their
 * rows: two share a seed and must match, the third has another seed and must differ. The first
 * file is then opened and queried for rules the generated rows must keep between them, such as
 * plan lines that add up to the contract amount. Last, its indexes and triggers are set against
 * those of an empty database created the ordinary way.
 */
#include "bench/DataGenerator.h"
#include "core/schema/CreateDatabase.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Database.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A digest of every row of the business tables, in id order.
QByteArray digest(const QString &path)
{
    Database db;
    QString error;
    EXPECT_TRUE(db.open(ConnectionString::build({}, {}, path, u"sqlite"_s), {}, &error));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const char16_t *table : {u"T_Contract", u"T_ContractSZ", u"T_ContractShop", u"T_Customer",
             u"T_Project", u"T_ShopList", u"T_ContractFHXX", u"T_PactKind"}) {
        QSqlQuery q = db.query(u"SELECT * FROM "_s + QString::fromUtf16(table) + u" ORDER BY ID"_s);
        // The '|' after each value keeps field borders in the digest: without it "ab","c" and
        // "a","bc" would hash alike. ORDER BY ID and the fixed table list make the result
        // independent of the order in which rows are stored.
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                hash.addData(QByteArray(q.value(i).toString().toUtf8() + '|'));
    }
    return hash.result();
}

TEST(GeneratorTest, SameSeedSameDataAndEveryContractHasItsPlan)
{
    QTemporaryDir dir;
    GeneratorOptions options;
    options.contracts = 60;
    options.password = u"Gen2024"_s;
    GeneratedCounts counts;
    QString error;
    ASSERT_TRUE(GenerateDatabaseFile(dir.filePath(u"a.db"_s), options, &counts, &error))
        << error.toStdString();
    ASSERT_TRUE(GenerateDatabaseFile(dir.filePath(u"b.db"_s), options, nullptr, &error));
    // Only the seed changes before the third file, so a differing digest can come from nothing
    // else.
    options.seed += 1;
    ASSERT_TRUE(GenerateDatabaseFile(dir.filePath(u"c.db"_s), options, nullptr, &error));
    EXPECT_EQ(digest(dir.filePath(u"a.db"_s)), digest(dir.filePath(u"b.db"_s)));
    EXPECT_NE(digest(dir.filePath(u"a.db"_s)), digest(dir.filePath(u"c.db"_s)));
    EXPECT_EQ(counts.contracts, 60);

    Database db;
    ASSERT_TRUE(
        db.open(ConnectionString::build({}, {}, dir.filePath(u"a.db"_s), u"sqlite"_s), {}, &error));
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM T_Contract"_s).toInt(), 60);
    // The planned lines of each contract add up to its amount, to the cent.
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM T_Contract c WHERE ROUND(c.ZJE*100) <> (SELECT "
                        "ROUND(SUM(Ysyfje)*100) FROM T_ContractSZ s WHERE s.Contract_ID=c.ID)"_s)
                  .toInt(),
        0);
    // The indexes and the search index, made after the rows, are those of any new file.
    const auto schema = [](const Database &of) {
        // Sorting by name makes the two lists comparable whatever the order of creation. Indexes
        // that SQLite makes itself have a null sql, which becomes an empty string here, so they
        // are still compared by type and name.
        QStringList items;
        QSqlQuery q = of.query(u"SELECT type, name, sql FROM sqlite_master WHERE type IN "
                               "('index','trigger') ORDER BY name"_s);
        while (q.next())
            items << q.value(0).toString() + u' ' + q.value(1).toString() + u' '
                    + q.value(2).toString();
        return items;
    };
    ASSERT_TRUE(CreateDatabase::createSqliteFile(dir.filePath(u"new.db"_s), u"Gen2024"_s, &error));
    Database fresh;
    ASSERT_TRUE(fresh.open(
        ConnectionString::build({}, {}, dir.filePath(u"new.db"_s), u"sqlite"_s), {}, &error));
    EXPECT_EQ(schema(db), schema(fresh));
    // The inner double quotes make HT2 one quoted search term. Sixty hits for sixty contracts show
    // that the search index, filled after the rows, covers them all.
    EXPECT_EQ(db.scalar(u"SELECT count(*) FROM T_ContractSearch WHERE T_ContractSearch MATCH "
                        "'\"HT2\"'"_s)
                  .toInt(),
        60);
    // Only approved and completed contracts are archived.
    EXPECT_EQ(
        db.scalar(u"SELECT COUNT(*) FROM T_Contract WHERE ISGD=1 AND (ISSP<>1 OR HTZT<>115)"_s)
            .toInt(),
        0);
}

} // namespace
