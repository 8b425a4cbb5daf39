#include "platform/db/Database.h"
#include "platform/db/ConnectionString.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Database db;

    void SetUp() override
    {
        QFile f(dir.filePath(u"t.db"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        QString error;
        ASSERT_TRUE(
            db.open(ConnectionString::build({}, {}, u"t.db"_s, u"sqlite"_s), dir.path(), &error))
            << error.toStdString();
        db.query(u"CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, MC TEXT COLLATE NOCASE, "
                 "D TEXT, N NUMERIC)"_s);
    }
    qint64 count() { return db.scalar(u"SELECT count(*) FROM T"_s).toLongLong(); }
};

TEST_F(DatabaseTest, InsertReturnsTheIdAndDatesAreStoredSortable)
{
    const qint64 a = db.insert(
        u"T"_s, {u"MC"_s, u"D"_s}, {u"甲"_s, QDateTime(QDate(2024, 3, 5), QTime(8, 7, 6))});
    const qint64 b = db.insert(u"T"_s, {u"MC"_s, u"D"_s}, {u"乙"_s, QDate(2024, 12, 25)});
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(db.scalar(u"SELECT D FROM T WHERE ID=?"_s, {a}).toString(), u"2024-03-05 08:07:06"_s);
    EXPECT_EQ(db.scalar(u"SELECT D FROM T WHERE ID=?"_s, {b}).toString(), u"2024-12-25 00:00:00"_s);
    // A day range: from the day at 00:00:00 to before the next day.
    EXPECT_EQ(db.scalar(u"SELECT count(*) FROM T WHERE D>=? AND D<?"_s,
                    {QDate(2024, 3, 5), QDate(2024, 3, 6)})
                  .toInt(),
        1);
    EXPECT_EQ(Database::toDateTime(db.scalar(u"SELECT D FROM T WHERE ID=?"_s, {a})),
        QDateTime(QDate(2024, 3, 5), QTime(8, 7, 6)));
    EXPECT_EQ(db.scalar(u"SELECT count(*) FROM T WHERE MC=?"_s, {u"甲"_s}).toInt(), 1);
}

TEST_F(DatabaseTest, FailedStatementThrowsTheDatabaseMessage)
{
    try {
        db.query(u"SELECT nosuch FROM T"_s);
        FAIL() << "no error";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(u"nosuch"_s)) << e.what();
    }
}

TEST_F(DatabaseTest, TransactionIsAllOrNothing)
{
    try {
        Transaction tx(db);
        db.insert(u"T"_s, {u"MC"_s}, {u"a"_s});
        {
            Transaction inner(db); // joins the outer one
            db.insert(u"T"_s, {u"MC"_s}, {u"b"_s});
            inner.commit();
        }
        db.query(u"INSERT INTO nosuch VALUES (1)"_s);
        tx.commit();
    } catch (const DbError &) {
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count(), 0);

    {
        Transaction tx(db);
        db.insert(u"T"_s, {u"MC"_s}, {u"a"_s});
        {
            Transaction inner(db);
            db.insert(u"T"_s, {u"MC"_s}, {u"b"_s});
            // left without commit: the whole change must go
        }
        EXPECT_THROW(tx.commit(), DbError);
    }
    EXPECT_EQ(count(), 0);

    {
        Transaction tx(db);
        db.insert(u"T"_s, {u"MC"_s}, {u"a"_s});
        tx.commit();
    }
    EXPECT_EQ(count(), 1);
}

TEST_F(DatabaseTest, LikePatternsFindTheirTextLiterally)
{
    for (const QString &mc : {u"100%完成"_s, u"100x完成"_s, u"a_b"_s, u"axb"_s, u"[x]"_s})
        db.insert(u"T"_s, {u"MC"_s}, {mc});
    const QString sql = u"SELECT count(*) FROM T WHERE MC LIKE ?"_s + db.dialect().likeEscape();
    EXPECT_EQ(db.scalar(sql, {SqlDialect::likeContains(u"0%完"_s)}).toInt(), 1);
    EXPECT_EQ(db.scalar(sql, {SqlDialect::likeContains(u"a_b"_s)}).toInt(), 1);
    EXPECT_EQ(db.scalar(sql, {SqlDialect::likeContains(u"[x]"_s)}).toInt(), 1);
}

TEST_F(DatabaseTest, PagingByTheDatabase)
{
    for (int i = 1; i <= 45; ++i)
        db.insert(u"T"_s, {u"MC"_s}, {QString::number(i)});
    const QString sql = db.dialect().paged(u"SELECT ID FROM T ORDER BY ID DESC"_s);
    QVariantList binds;
    for (qint64 v : db.dialect().pagingBinds(40, 20))
        binds << v;
    QSqlQuery q = db.query(sql, binds);
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    EXPECT_EQ(ids, (QList<int> {5, 4, 3, 2, 1}));
}

TEST(DatabaseOpenTest, FailuresLeaveTheFileAloneAndNeverShowThePassword)
{
    QTemporaryDir dir;
    Database db;
    QString error;
    // Missing file: an error, and no empty database made in its place.
    EXPECT_FALSE(
        db.open(ConnectionString::build({}, {}, u"none.db"_s, u"sqlite"_s), dir.path(), &error));
    EXPECT_FALSE(QFile::exists(dir.filePath(u"none.db"_s)));
    EXPECT_FALSE(db.isOpen());

    // A file that is not a database.
    const QByteArray junk
        = "this is not a database file, just text....................................";
    {
        QFile f(dir.filePath(u"junk.db"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(junk);
    }
    EXPECT_FALSE(
        db.open(ConnectionString::build({}, {}, u"junk.db"_s, u"sqlite"_s), dir.path(), &error));
    QFile f(dir.filePath(u"junk.db"_s));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), junk);

    // No server at all.
    EXPECT_FALSE(
        db.open(ConnectionString::build(u"sa"_s, u"pw"_s, u"x"_s, u""_s), dir.path(), &error));

    // An SQL Server that is not there: the driver's message, without the password.
    const QString password = u"S3cret;Pass"_s;
    EXPECT_FALSE(db.open(ConnectionString::build(u"sa"_s, password, u"htgl"_s, u"127.0.0.1,1"_s),
        dir.path(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains(password)) << error.toStdString();
}

} // namespace
