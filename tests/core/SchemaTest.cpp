/*
 * Checks what database creation produces and when it refuses to run. A hand-written map of tables
 * and columns is compared with the catalog of a newly made database, and the same map then
 * validates the column names stored in the caption rows. Further tests cover default values, the
 * fixed starting rows, the file's storage settings and the indexes restored when a database is
 * opened. The creation tests work on files directly, through createSqliteFile or the separate
 * creation program, and compare file contents to show that a refusal changes nothing. Tests that
 * use gConn need a Workstation with its database, while those started with Nothing make their own
 * file.
 */
#include "core/Globals.h"
#include "core/common/Settings.h"
#include "core/schema/CreateDatabase.h"
#include "tests/support/Workstation.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every table and column the system's statements use.
const QMap<QString, QStringList> expectedTables = {
    {u"T_Contract"_s,
        {u"ID"_s, u"Bh"_s, u"MC"_s, u"ClassID"_s, u"XmID"_s, u"YWY"_s, u"ZJE"_s, u"PZ"_s, u"QDRQ"_s,
            u"KSRQ"_s, u"JSRQ"_s, u"QDDZ"_s, u"SSBM"_s, u"JFKHID"_s, u"JFFZR"_s, u"YFKHID"_s,
            u"YFFZR"_s, u"HTZT"_s, u"SFLX"_s, u"HTZYNR"_s, u"HTYCMS"_s, u"HTBZXX"_s, u"F1"_s,
            u"F2"_s, u"F3"_s, u"F4"_s, u"F5"_s, u"S1"_s, u"S2"_s, u"S3"_s, u"D1"_s, u"D2"_s,
            u"D3"_s, u"ISSP"_s, u"ISGD"_s, u"ATHTZT"_s, u"ADDREN"_s, u"ADDTIME"_s, u"GUID"_s}},
    {u"T_ContractSZ"_s,
        {u"ID"_s, u"Contract_ID"_s, u"Txrq"_s, u"Ysyfje"_s, u"Ysyfrq"_s, u"Sssfje"_s, u"Sssfrq"_s,
            u"Kpje"_s, u"Ysdh"_s, u"Zffs"_s, u"Spbz"_s, u"ISSP"_s, u"Bz"_s, u"AddRen"_s,
            u"AddTime"_s}},
    {u"T_ContractExec"_s,
        {u"ID"_s, u"Contract_ID"_s, u"Contract_Addtime"_s, u"Contract_Exec"_s, u"Contract_Fzr"_s,
            u"Contract_AddRen"_s, u"Contract_Memo"_s, u"AddTime"_s}},
    {u"T_ContractTx"_s,
        {u"ID"_s, u"Contract_ID"_s, u"Txrq"_s, u"Swzt"_s, u"Xxms"_s, u"AddRen"_s, u"AddTime"_s}},
    {u"T_ContractShop"_s,
        {u"ID"_s, u"Contract_ID"_s, u"Shop_ID"_s, u"SL"_s, u"DJ"_s, u"BZ"_s, u"Addren"_s,
            u"Addtime"_s}},
    {u"T_ContractFHXX"_s,
        {u"ID"_s, u"Contract_ID"_s, u"Fhr"_s, u"FHSJ"_s, u"Shr"_s, u"SHSJ"_s, u"Shdz"_s, u"Shrzj"_s,
            u"Shrsj"_s, u"BZ"_s, u"ISSP"_s, u"Addren"_s, u"Addtime"_s}},
    {u"T_FhxxShop"_s,
        {u"ID"_s, u"Fhxx_ID"_s, u"Shop_ID"_s, u"SL"_s, u"DJ"_s, u"CCBH"_s, u"BZ"_s, u"Addren"_s,
            u"Addtime"_s}},
    {u"T_ContractBG"_s,
        {u"ID"_s, u"Contract_ID"_s, u"BgfiledName"_s, u"bgq"_s, u"bgh"_s, u"addren"_s,
            u"AddTime"_s}},
    {u"T_Customer"_s,
        {u"ID"_s, u"Customer_Name"_s, u"Customer_JC"_s, u"ClassID"_s, u"SSBM"_s, u"CustomerXZ"_s,
            u"Customer_Address"_s, u"Office_Tel"_s, u"Office_Fax"_s, u"Office_Person"_s,
            u"Office_Zip"_s, u"Office_Email"_s, u"Web_Url"_s, u"KHh"_s, u"Zh"_s, u"Swdjh"_s,
            u"Memo"_s, u"IsUse"_s, u"GUID"_s, u"AddRen"_s, u"AddTime"_s}},
    {u"T_CustomerJL"_s,
        {u"ID"_s, u"Customer_ID"_s, u"JLStyle"_s, u"JLContent"_s, u"JLZYD"_s, u"IsTX"_s, u"DayTx"_s,
            u"addren"_s, u"addtime"_s}},
    {u"T_Project"_s,
        {u"ID"_s, u"Bh"_s, u"XMMC"_s, u"ClassID"_s, u"SSBM"_s, u"FZR"_s, u"LXDH"_s, u"GCMC"_s,
            u"GCWZ"_s, u"GCXZ"_s, u"GCTZ"_s, u"HTQSRQ"_s, u"HTJZRQ"_s, u"XMBZ"_s, u"ISUSE"_s,
            u"GUID"_s, u"ADDREN"_s, u"ADDTIME"_s}},
    {u"T_ShopList"_s,
        {u"ID"_s, u"Bh"_s, u"ClassID"_s, u"MC"_s, u"Gg"_s, u"Dw"_s, u"Dj"_s, u"Bz"_s, u"IsUse"_s,
            u"GUID"_s}},
    {u"T_PactKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s, u"MemoValue"_s, u"Isowner"_s, u"addtime"_s}},
    {u"T_PactDeptKind"_s,
        {u"ID"_s, u"UpID"_s, u"MC"_s, u"MemoValue"_s, u"Isowner"_s, u"addtime"_s}},
    {u"T_CustomerKind"_s,
        {u"ID"_s, u"UpID"_s, u"MC"_s, u"MemoValue"_s, u"Isowner"_s, u"addtime"_s}},
    {u"T_ProjectKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s, u"MemoValue"_s, u"Isowner"_s, u"addtime"_s}},
    {u"T_ShopKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s, u"MemoValue"_s, u"Isowner"_s, u"addtime"_s}},
    {u"T_DataDictionary"_s,
        {u"ID"_s, u"UpID"_s, u"MC"_s, u"MemoValue"_s, u"Isowner"_s, u"addtime"_s}},
    {u"T_Purview"_s, {u"ID"_s, u"UpID"_s, u"MC"_s, u"MemoValue"_s, u"addtime"_s, u"Px"_s}},
    {u"T_User"_s,
        {u"ID"_s, u"Zh"_s, u"Pwd"_s, u"Bz"_s, u"BmID"_s, u"IsUse"_s, u"IsManager"_s, u"UserQX"_s,
            u"AddTime"_s, u"xm"_s}},
    {u"T_DataFiled"_s,
        {u"ID"_s, u"field_gettable"_s, u"field_table"_s, u"field_code"_s, u"field_name"_s,
            u"field_width"_s, u"field_show"_s, u"field_order"_s, u"field_memo"_s,
            u"field_getvalue"_s, u"field_find"_s, u"field_edit"_s, u"field_objid"_s}},
    {u"T_FileInfo"_s,
        {u"ID"_s, u"FileName"_s, u"FileExtName"_s, u"FileSize"_s, u"Creator"_s, u"Addtime"_s,
            u"ClassID"_s, u"GUID"_s}},
    {u"T_FileData"_s, {u"FileID"_s, u"FileName"_s, u"FileData"_s}},
};

// Returns the first column of every row as text. A query without rows gives an empty list, so a
// missing table shows up as a mismatch in the comparison.
QStringList column(const QString &sql, const QVariantList &binds = {})
{
    QStringList out;
    QSqlQuery q = gConn.query(sql, binds);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

TEST(SchemaTest, NewDatabaseHasExactlyTheTablesAndColumns)
{
    Workstation ws;
    // The substring index and its own tables are derived data, not the schema's.
    QStringList tables
        = column(u"SELECT name FROM sqlite_master WHERE type='table' AND name NOT "
                 "LIKE 'sqlite_%' AND name NOT LIKE 'T_ContractSearch%' ORDER BY name"_s);
    QStringList expectedNames = expectedTables.keys();
    // Both lists are sorted by the same comparison, because the map's case-sensitive key order and
    // the order from the database can differ for names such as T_ContractBG and T_ContractExec.
    std::sort(expectedNames.begin(), expectedNames.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    std::sort(tables.begin(), tables.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // Beside the 23 tables of the schema, the embedded engine keeps the
    // contracts' settled totals.
    EXPECT_TRUE(tables.removeOne(u"T_ContractSettled"_s));
    EXPECT_EQ(tables, expectedNames);
    // The fixed number also catches a table removed from the schema and from the map above at the
    // same time.
    EXPECT_EQ(tables.size(), 23);
    for (auto it = expectedTables.cbegin(); it != expectedTables.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(column(u"SELECT name FROM pragma_table_info(?)"_s, {it.key()}), it.value());
    }
}

TEST(SchemaTest, DefaultsTheProgramReliesOn)
{
    Workstation ws;
    // Only the number is given, so the other columns are left to what the table definition puts in
    // them.
    gConn.insert(u"T_Contract"_s, {u"Bh"_s}, {u"HT1"_s});
    EXPECT_EQ(gConn.scalar(u"SELECT ISGD + ATHTZT FROM T_Contract"_s).toInt(), 0);
    gConn.execute(u"INSERT INTO T_ContractBG (Contract_ID, BgfiledName, bgq, bgh, addren) "
                  "VALUES (1, '合同状态', '未执行', '执行', 'Admin')"_s);
    const QDateTime logged
        = Database::toDateTime(gConn.scalar(u"SELECT AddTime FROM T_ContractBG"_s));
    // The stamp has to be local time: one in UTC would be hours off in many time zones. The five
    // seconds allow for the time between the insert and this comparison.
    EXPECT_LE(qAbs(logged.secsTo(QDateTime::currentDateTime())), 5);
    gConn.insert(u"T_ContractFHXX"_s, {u"ID"_s, u"Contract_ID"_s}, {1, 1});
    EXPECT_EQ(gConn.scalar(u"SELECT ISSP FROM T_ContractFHXX"_s).toInt(), 0);
    gConn.insert(u"T_PactKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {1, 0, u"a"_s});
    EXPECT_EQ(gConn.scalar(u"SELECT Isowner FROM T_PactKind"_s).toInt(), 0);
    // Names and texts compare without letter case, as on the server.
    EXPECT_EQ(gConn.scalar(u"SELECT count(*) FROM t_contract WHERE bh='ht1'"_s).toInt(), 1);
}

TEST(SchemaTest, RowsOfAnEmptyDatabase)
{
    Workstation ws;
    // Admin: a manager, not disabled, with a salted hash of the given password.
    QSqlQuery admin = gConn.query(u"SELECT Pwd, IsManager, IsUse FROM T_User WHERE Zh='Admin'"_s);
    // The checks below read values from this row, so the test stops here if there is none.
    ASSERT_TRUE(admin.next());
    EXPECT_TRUE(admin.value(0).toString().startsWith(u"$argon2id$"_s));
    EXPECT_FALSE(
        admin.value(0).toString().contains(QString::fromUtf16(Workstation::AdminPassword)));
    EXPECT_EQ(admin.value(1).toInt(), 1);
    EXPECT_EQ(admin.value(2).toInt(), 0);

    // The fixed dictionary rows under their parents.
    const int children[][2] = {{47, 6}, {48, 6}, {115, 6}, {116, 6}, {10, 7}, {11, 7}, {67, 102},
        {59, 102}, {63, 102}, {71, 102}, {83, 102}, {103, 102}};
    // Each pair is a row's id and the parent it must have. A missing row reads as 0, which is none
    // of the expected parents, so it fails as well.
    for (const auto &c : children)
        EXPECT_EQ(
            gConn.scalar(u"SELECT UpID FROM T_DataDictionary WHERE ID=?"_s, {c[0]}).toInt(), c[1])
            << c[0];
    // A missing row gives an empty text here, so this checks that the row exists as well as that
    // it has a name.
    for (int id : {2, 4, 6, 7, 32, 37, 76, 80, 104, 108, 117, 102, 90, 95, 100})
        EXPECT_FALSE(gConn.scalar(u"SELECT MC FROM T_DataDictionary WHERE ID=?"_s, {id})
                         .toString()
                         .isEmpty())
            << id;

    // A named permission item for every id a command tests, each under a parent that exists.
    const QSet<int> untested {
        1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 23, 30, 33, 37, 38, 49, 52, 64};
    // Of the 88 ids from 13 to 100, eight are in the skipped set, which leaves 80 to check. An id
    // that a command starts to test has to leave that set, or its missing row would go unnoticed.
    for (int id = 13; id <= 100; ++id) {
        if (untested.contains(id))
            continue;
        // The inner join returns nothing when either the item or its parent is missing, so the
        // single next() below covers both.
        QSqlQuery q = gConn.query(u"SELECT p.MC, p.UpID, up.MC FROM T_Purview p JOIN T_Purview up "
                                  "ON up.ID=p.UpID WHERE p.ID=?"_s,
            {id});
        ASSERT_TRUE(q.next()) << id;
        EXPECT_FALSE(q.value(0).toString().isEmpty()) << id;
        EXPECT_FALSE(q.value(2).toString().isEmpty()) << id;
    }

    // Dialog caption rows: 28, 16 and 13, and only real columns named anywhere.
    for (const auto &[table, count] :
        {std::pair {u"T_Contract"_s, 28}, {u"T_Customer"_s, 16}, {u"T_Project"_s, 13}})
        EXPECT_EQ(gConn
                      .scalar(u"SELECT count(*) FROM T_DataFiled WHERE field_table=? AND "
                              "field_objid<>-1"_s,
                          {table})
                      .toInt(),
            count)
            << table.toStdString();
    // Rows whose field_table is '0' are left out, because that value is not a table in the map.
    QSqlQuery f
        = gConn.query(u"SELECT field_table, field_code FROM T_DataFiled WHERE field_table<>'0'"_s);
    while (f.next()) {
        // An unknown table name gives an empty list, so the check below fails for it too. Letter
        // case is ignored there because the database does not distinguish it in column names.
        const QStringList columns = expectedTables.value(f.value(0).toString());
        EXPECT_TRUE(columns.contains(f.value(1).toString(), Qt::CaseInsensitive))
            << f.value(0).toString().toStdString() << "." << f.value(1).toString().toStdString();
    }
    // scalar takes the first row, so the sort by field_order makes this the leading visible column
    // of each list, which has to be ID.
    for (const QString &list : {u"Contract_list"_s, u"Customer_list"_s, u"Project_list"_s})
        EXPECT_EQ(gConn
                      .scalar(u"SELECT field_name FROM T_DataFiled WHERE field_gettable=? AND "
                              "field_show=1 ORDER BY field_order"_s,
                          {list})
                      .toString(),
            u"ID"_s);
}

TEST(SchemaTest, CreationRefusesADatabaseThatHoldsTables)
{
    Workstation ws;
    // The digest covers only the main file. With write-ahead logging, recent pages can still be in
    // the log until the last connection closes, so closing comes before the first digest.
    gConn.close();
    // Reads the file again at each call, so the two results can be compared across the refused
    // creation.
    auto digest = [&] {
        QFile f(ws.databaseFile());
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray before = digest();
    QString error;
    EXPECT_FALSE(CreateDatabase::createSqliteFile(ws.databaseFile(), u"Other1"_s, &error));
    // The message tells the user that nothing was modified, and the digest that follows holds the
    // program to it.
    EXPECT_EQ(error, u"数据库中已有数据表，没有做任何修改。"_s);
    EXPECT_EQ(digest(), before);

    // Not a database: refused and left as it was. A password the login would strip: refused.
    const QString junk = ws.file(u"junk.db"_s);
    {
        // The inner block closes the file, so its 5000 bytes are on disk before creation looks at
        // it.
        QFile f(junk);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(5000, 'j'));
    }
    EXPECT_FALSE(CreateDatabase::createSqliteFile(junk, u"Other1"_s, &error));
    EXPECT_EQ(QFile(junk).size(), 5000);
    EXPECT_FALSE(CreateDatabase::createSqliteFile(ws.file(u"new.db"_s), u"pass word!"_s, &error));
    // The refusal must leave no file behind, since an empty new.db would get in the way of a
    // second try.
    EXPECT_FALSE(QFile::exists(ws.file(u"new.db"_s)));
}

TEST(SchemaTest, NewFileTakesItsNameOnlyWhenComplete)
{
    // Starts without a database, so the file made below is the only one and is opened through a
    // Database of its own instead of gConn.
    Workstation ws(Workstation::With::Nothing);
    const QString file = ws.file(u"new.db"_s);
    // Left by a creation that was killed: neither in the way nor taken as a database.
    {
        // Creation works under the name with .part added, so this stands exactly where the new
        // file is going to be built.
        QFile part(file + u".part"_s);
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
        part.write("half");
    }
    QString error;
    ASSERT_TRUE(CreateDatabase::createSqliteFile(file, u"Admin1"_s, &error)) << error.toStdString();
    // Nothing may remain under the working name once creation has succeeded.
    EXPECT_FALSE(QFile::exists(file + u".part"_s));
    Database db;
    // The catalog is a bare file name, looked up in the folder passed as the second argument.
    ASSERT_TRUE(db.open(u"Data Source=sqlite;Initial Catalog=new.db"_s, ws.path(), &error));
    // Opening alone proves little, as SQLite opens an empty file too. The table check and the one
    // user row show that the content is complete.
    EXPECT_TRUE(CreateDatabase::missingTables(db).isEmpty());
    EXPECT_EQ(db.scalar(u"SELECT count(*) FROM T_User"_s).toInt(), 1);
}

TEST(SchemaTest, NewFileKeepsItsPageSizeAndLogsAheadOnALocalDisk)
{
    Workstation ws(Workstation::With::Nothing);
    QString error;
    ASSERT_TRUE(CreateDatabase::createSqliteFile(ws.file(u"new.db"_s), u"Admin1"_s, &error))
        << error.toStdString();
    Database db;
    // The values are read through a new connection, so they show what a later start of the program
    // will find, not what the creating connection had set.
    ASSERT_TRUE(db.open(u"Data Source=sqlite;Initial Catalog=new.db"_s, ws.path(), &error));
    EXPECT_EQ(db.scalar(u"PRAGMA journal_mode"_s).toString(), u"wal"_s);
    // SQLite settles the page size when the first page is written and will not change it while the
    // file logs ahead. Creation therefore has to set it before making tables and before switching
    // the journal mode.
    EXPECT_EQ(db.scalar(u"PRAGMA page_size"_s).toInt(), 16384);
    // 2 is SQLite's incremental mode, where free pages are given back only on request. Like the
    // page size it has to be chosen before the first table, or it takes a full VACUUM to apply.
    EXPECT_EQ(db.scalar(u"PRAGMA auto_vacuum"_s).toInt(), 2);
}

// The index names of the database, with the statements that made them.
QMap<QString, QString> indexes()
{
    QMap<QString, QString> out;
    // Indexes that SQLite makes by itself for keys and unique columns have no statement, so the
    // null check leaves only those the schema creates by name.
    QSqlQuery q = gConn.query(
        u"SELECT name, sql FROM sqlite_master WHERE type='index' AND sql IS NOT NULL"_s);
    while (q.next())
        out.insert(q.value(0).toString(), q.value(1).toString());
    return out;
}

TEST(SchemaTest, ADatabaseMadeBeforeGetsTheIndexesItLacksAtItsNextStart)
{
    Workstation ws;
    // Taken before anything is dropped, this is the state the next start has to restore.
    const QMap<QString, QString> complete = indexes();
    // Makes sure that the snapshot is not empty, as two empty maps would also compare equal at the
    // end.
    ASSERT_TRUE(complete.contains(u"IX_ContractSZ_Due"_s));
    for (const char16_t *name : {u"IX_ContractSZ_Due", u"IX_Contract_Signed", u"IX_Contract_Ending"})
        gConn.query(u"DROP INDEX "_s + QString::fromUtf16(name));
    // Missing indexes are added while a connection is being opened, so the old one has to be
    // closed first.
    gConn.close();

    ws.openConnection();
    // The map holds the statements too, so an index that comes back under its old name but with
    // other columns or another condition fails here.
    EXPECT_EQ(indexes(), complete);
    // Adding the indexes must leave no transaction open, as it would hold up the other
    // workstations and swallow later writes.
    EXPECT_FALSE(gConn.inTransaction());
}

TEST(SchemaTest, CreationProgramRedoesASetUpThatWasCutShort)
{
    Workstation ws(Workstation::With::Nothing);
    // The settings are written, the database is an empty file.
    ws.writeSqliteIni();
    {
        // Opening for writing is enough to create the file with a length of zero.
        QFile f(ws.databaseFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Runs the real program as its own process, with the test's folder and the password passed in
    // its environment, and returns the exit code. No test value comes from the machine's own
    // settings.
    auto run = [&](const QStringList &args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"ZENTARO_HOME"_s, ws.path());
        env.insert(u"ZENTARO_ADMIN_PASSWORD"_s, u"Admin1"_s);
        p.setProcessEnvironment(env);
        p.start(QString::fromUtf8(CREATEDB_PROGRAM), args);
        // EXPECT is used because an ASSERT returns without a value, which a lambda returning the
        // exit code cannot do. The limit of one minute keeps a hanging program from blocking the
        // test run.
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.exitCode();
    };
    // With --check the exit code reports whether a usable database is there: 1 for the empty file,
    // 0 once the run in between has filled it.
    EXPECT_EQ(run({u"--check"_s}), 1);
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(run({u"--check"_s}), 0);
    // A finished database is never made again.
    const QByteArray before = [&] {
        // The file object lives only inside this lambda, so the file is closed again before the
        // program is started on it.
        QFile f(ws.databaseFile());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // Without --check, 1 means that the program declined to create. The file is then compared byte
    // for byte, since an exit code alone would not show a change.
    EXPECT_EQ(run({}), 1);
    QFile f(ws.databaseFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

} // namespace
