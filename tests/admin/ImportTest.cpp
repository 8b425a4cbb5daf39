/*
 * Runs the import from end to end: a test builds rows in memory, write() turns them into a real
 * workbook, ImportSheet::Read reads it back, and ImportStore::Run stores it or refuses it. The
 * checks then compare the result's outcome, message and row lists, and query the tables through
 * the global gConn. The tests are run for xlsx and for xls with the same expectations, so both
 * formats must lead to the same stored data. Kinds are passed as numbers: 0 customers, 1 projects,
 * 2 contracts, 3 goods.
 */
#include "admin/import/ImportKinds.h"
#include "admin/import/ImportSheet.h"
#include "admin/import/ImportStore.h"
#include "core/Globals.h"
#include "core/common/Purview.h"
#include "tests/admin/ImportFixture.h"
#include "tests/admin/Workbooks.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using ImportStore::Outcome;
using Workbooks::Format;
using Workbooks::Rows;

namespace {

// An invalid QVariant, which stands for a cell with nothing in it.
const QVariant Blank;

// The heading takes sheet row 1, so data start at row 2. The row numbers expected in messages and
// in skippedRows count it: the first data row is 2, not 1.
QVariantList Heading(int columns)
{
    QVariantList row;
    for (int c = 1; c <= columns; ++c)
        row << u"列%1"_s.arg(c);
    return row;
}

// A contract row that passes the first pass, numbered bh.
QVariantList Contract(const QString &bh)
{
    // The order of the values is the column order of the sheet, and tests change cells by
    // position: column 5 is the signing date, 6 the amount, 8 the project, 9 the department, 12
    // the status, 20 the approval flag and 21 the adder. Moving a value here breaks the expected
    // messages as well as the stored row.
    return {bh, u"钢材采购"_s, 1, 2, QDate(2024, 1, 2), 1000.5, 3, 0, 5, QDate(2024, 1, 3),
        QDate(2024, 12, 31), 47, u"主要内容"_s, Blank, Blank, 7, u"张三"_s, 8, u"李四"_s, 1,
        u"boss"_s, u"北京"_s, 10};
}

// GoogleTest builds a new object, and with it a new workstation, for each test and format. Several
// runs inside one test share the database, which the tests for duplicates and for repeated imports
// depend on.
class ImportTest : public ::testing::TestWithParam<Format>, public ImportFixture {
public:
    QString write(const Rows &rows) const
    {
        const QString path = ws.file(GetParam() == Format::Xlsx ? u"book.xlsx"_s : u"book.xls"_s);
        // Runs within a test reuse the same path, so the workbook of the run before has to go
        // first.
        QFile::remove(path);
        // EXPECT_TRUE rather than ASSERT_TRUE, because an ASSERT macro returns without a value and
        // does not compile in a function that returns one.
        EXPECT_TRUE(Workbooks::Write(GetParam(), path, rows));
        return path;
    }

    // The operator's fields are the account, whether he is a manager, his department and whether
    // he may approve. The default is the manager with department -1, so tests that are not about
    // rights meet no restriction.
    ImportStore::Result run(int kind, const Rows &rows,
        const ImportStore::Operator &importer = {u"Admin"_s, true, u"-1"_s, true})
    {
        return runFile(kind, write(rows), importer);
    }
    ImportStore::Result runFile(int kind, const QString &path,
        const ImportStore::Operator &importer = {u"Admin"_s, true, u"-1"_s, true})
    {
        const ImportKinds::KindInfo &info = *ImportKinds::Find(kind);
        // The kind's column count limits how wide the sheet is read. A reading error is not
        // checked here: it travels inside the table to Run, which returns it as the result's
        // message.
        return ImportStore::Run(info, ImportSheet::Read(path, int(info.columns.size())), importer);
    }

    static qint64 count(const QString &table)
    {
        // The table name is joined into the SQL text, so pass fixed names.
        return gConn.scalar(u"SELECT COUNT(*) FROM "_s + table).toLongLong();
    }
    // Returns the first record alone, or an empty list when there is none. A query over several
    // records therefore needs ORDER BY: ID picks the first row stored, ID DESC the last. QVariant
    // compares numbers by value, so an int in the expected list matches a 64-bit integer from the
    // database.
    static QVariantList row(const QString &sql)
    {
        QSqlQuery q = gConn.query(sql);
        QVariantList values;
        if (q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i);
        }
        return values;
    }
};

TEST_P(ImportTest, EmptyCellsTakeTheirDefaultsAndShortCodesComeFromTheName)
{
    // The first customer has no short code and must get BJJC, the pinyin initials of 北京建材 (bei,
    // jing, jian, cai). The second brings SHGT-1 in column 5, which must be kept.
    Rows customers {Heading(15), {u"北京建材"_s, Blank, Blank, u"长安街1号"_s, Blank, u"010-1"_s},
        {u"上海钢铁"_s, 3, 4, Blank, u"SHGT-1"_s, Blank, Blank, Blank, Blank, Blank, Blank, Blank,
            Blank, Blank, u"备注"_s}};
    ImportStore::Result result = run(0, customers);
    ASSERT_EQ(result.outcome, Outcome::Stored) << result.message.toStdString();
    EXPECT_EQ(result.storedRows, 2);
    // Empty number cells are stored as 0 and an empty memo as empty text, not as NULL. The date
    // 2024-03-05 stands in no cell: it is the time of adding.
    EXPECT_EQ(row(u"SELECT Customer_Name, ClassID, SSBM, Customer_Address, Customer_JC, "
                  "Office_Tel, Memo, IsUse, AddRen, CustomerXZ, AddTime, length(GUID) "
                  "FROM T_Customer ORDER BY ID"_s),
        (QVariantList {u"北京建材"_s, 0, 0, u"长安街1号"_s, u"BJJC"_s, u"010-1"_s, u""_s, 0,
            u"Admin"_s, 0, u"2024-03-05 00:00:00"_s, 32}));
    EXPECT_EQ(row(u"SELECT ClassID, SSBM, Customer_JC, Memo FROM T_Customer ORDER BY ID DESC"_s),
        (QVariantList {3, 4, u"SHGT-1"_s, u"备注"_s}));

    Rows goods {Heading(7), {u"HP-1"_s, Blank, u"螺栓"_s, Blank, u"个"_s, Blank, Blank},
        {u"HP-2"_s, 2, u"螺母"_s, u"M8"_s, u"个"_s, 0.35, u"镀锌"_s}};
    result = run(3, goods);
    ASSERT_EQ(result.outcome, Outcome::Stored) << result.message.toStdString();
    EXPECT_EQ(row(u"SELECT Bh, ClassID, MC, Gg, Dw, Dj, Bz, IsUse FROM T_ShopList ORDER BY ID"_s),
        (QVariantList {u"HP-1"_s, 0, u"螺栓"_s, u""_s, u"个"_s, 0, u""_s, 0}));
    EXPECT_DOUBLE_EQ(gConn.scalar(u"SELECT Dj FROM T_ShopList WHERE Bh='HP-2'"_s).toDouble(), 0.35);

    // Unreadable category, investment and dates fall back; the adder is set.
    Rows projects {Heading(13),
        {u"XM-1"_s, u"大楼"_s, u"abc"_s, Blank, u"王五"_s, Blank, Blank, Blank, 76, u"abc"_s, Blank,
            u"下周"_s, Blank},
        {u"XM-2"_s, u"道路"_s, 2, 3, Blank, Blank, Blank, Blank, 77, 5000, QDate(2024, 2, 1),
            u"2024年6月30日"_s, Blank}};
    result = run(1, projects);
    ASSERT_EQ(result.outcome, Outcome::Stored) << result.message.toStdString();
    // Project XM-1 holds abc as category and as investment and 下周 as end date. None of them stops
    // the import: the numbers become 0, and the unreadable end date and the empty start date both
    // become 2024-03-05, the same day as ADDTIME.
    EXPECT_EQ(row(u"SELECT ClassID, SSBM, GCXZ, GCTZ, HTQSRQ, HTJZRQ, ADDREN, ISUSE, ADDTIME "
                  "FROM T_Project ORDER BY ID"_s),
        (QVariantList {0, 0, 76, 0, u"2024-03-05 00:00:00"_s, u"2024-03-05 00:00:00"_s, u"Admin"_s,
            0, u"2024-03-05 00:00:00"_s}));
    // XM-2 gives its start as a date cell and its end as the text 2024年6月30日. Both must be stored
    // in the same form.
    EXPECT_EQ(row(u"SELECT ClassID, SSBM, GCTZ, HTQSRQ, HTJZRQ FROM T_Project ORDER BY ID DESC"_s),
        (QVariantList {2, 3, 5000, u"2024-02-01 00:00:00"_s, u"2024-06-30 00:00:00"_s}));
}

TEST_P(ImportTest, ContractsAreStoredWithEveryColumnFromTheirCells)
{
    const ImportStore::Result result = run(2, {Heading(23), Contract(u"HT-1"_s)});
    ASSERT_EQ(result.outcome, Outcome::Stored) << result.message.toStdString();
    // ADDTIME, ISGD and ATHTZT at the end of the list have no cell in the sheet; the import fills
    // them itself.
    EXPECT_EQ(row(u"SELECT Bh, MC, ClassID, YWY, QDRQ, ZJE, PZ, XmID, SSBM, KSRQ, JSRQ, HTZT, "
                  "HTZYNR, HTYCMS, JFKHID, JFFZR, YFKHID, YFFZR, ISSP, ADDREN, QDDZ, SFLX, "
                  "ADDTIME, ISGD, ATHTZT FROM T_Contract"_s),
        (QVariantList {u"HT-1"_s, u"钢材采购"_s, 1, 2, u"2024-01-02 00:00:00"_s, 1000.5, 3, 0, 5,
            u"2024-01-03 00:00:00"_s, u"2024-12-31 00:00:00"_s, 47, u"主要内容"_s, u""_s, 7,
            u"张三"_s, 8, u"李四"_s, 1, u"boss"_s, u"北京"_s, 10, u"2024-03-05 00:00:00"_s, 0, 0}));
}

TEST_P(ImportTest, TheFirstPassNamesTheFirstBadCellAndWritesNothing)
{
    // Takes sheet positions counted from 1, as the messages do. with(4, 5, Blank) empties
    // rows[3][4], the signing date of contract C, since the heading is row 1 and A is row 2.
    auto with = [](int sheetRow, int col, const QVariant &value) {
        Rows rows {
            Heading(23), Contract(u"A"_s), Contract(u"B"_s), Contract(u"C"_s), Contract(u"D"_s)};
        rows[sheetRow - 1][col - 1] = value;
        return rows;
    };
    struct Case {
        const char *what;
        Rows rows;
        QString message;
    };
    // Contracts are stricter than projects: an empty or unreadable cell in these columns is
    // refused instead of replaced. The project cell passes with 0 but not when empty, and the
    // number of 101 characters is one over the limit.
    const Case cases[] = {
        {"empty signing date", with(4, 5, Blank), u"第4行，第5列应为日期型，请检查。"_s},
        {"text in a date column", with(3, 11, u"明年"_s), u"第3行，第11列应为日期型，请检查。"_s},
        {"text in the amount", with(3, 6, u"abc"_s), u"第3行，第6列应为数值型，请检查。"_s},
        {"empty project id", with(5, 8, Blank), u"第5行，第8列应为数值型，请检查。"_s},
        {"fraction in an id column", with(2, 3, 1.5), u"第2行，第3列应为数值型，请检查。"_s},
        {"number too long", with(3, 1, QString(101, u'X')),
            u"第3行，第1列的内容超过100个字符，请检查。"_s},
        {"approval flag not 0 or 1", with(4, 20, 2), u"第4行，第20列应为数值型，请检查。"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ImportStore::Result result = run(2, c.rows);
        EXPECT_EQ(result.outcome, Outcome::CellRejected);
        EXPECT_EQ(result.message, c.message);
        // In most cases good rows stand before the bad one; with the fault in row 5, contracts A,
        // B and C are valid. An empty table shows that the whole sheet is checked before the first
        // insert.
        EXPECT_EQ(count(u"T_Contract"_s), 0);
    }
}

TEST_P(ImportTest, DuplicateNumbersAreSkippedAndListed)
{
    gConn.insert(u"T_Contract"_s, {u"Bh"_s, u"MC"_s}, {u"HT-OLD"_s, u"旧合同"_s});
    ImportStore::Result result = run(2,
        {Heading(23), Contract(u"HT-1"_s), Contract(u"HT-OLD"_s), Contract(u"HT-2"_s),
            Contract(u"HT-1"_s), Contract(u"O'Brien'); DELETE FROM T_Contract;--"_s)});
    ASSERT_EQ(result.outcome, Outcome::Stored) << result.message.toStdString();
    // Row 3 repeats HT-OLD, which was in the table before the import, and row 5 repeats HT-1 from
    // row 2 of the same workbook. Both sorts of duplicate are skipped without failing the import.
    EXPECT_EQ(result.skippedRows, (QList<int> {3, 5}));
    EXPECT_EQ(ImportStore::SkippedMessage(*ImportKinds::Find(2), result.skippedRows),
        u"注意（请记录好）：由于第【3,5】行合同编号重复，造成导入不成功,其余合同已导入。"_s);
    // HT-OLD plus the three new numbers HT-1, HT-2 and the one with SQL in it. Had that text run
    // as a statement, the table would have lost its rows.
    EXPECT_EQ(count(u"T_Contract"_s), 4);
    EXPECT_EQ(gConn
                  .scalar(u"SELECT COUNT(*) FROM T_Contract WHERE Bh=?"_s,
                      {u"O'Brien'); DELETE FROM T_Contract;--"_s})
                  .toInt(),
        1);
    // The substring index holds the imported contracts beside the earlier
    // one, and indexes a contract added after the import as before.
    gConn.insert(u"T_Contract"_s, {u"Bh"_s, u"MC"_s}, {u"HT-NEW"_s, u"新合同"_s});
    // The four are HT-OLD, HT-1, HT-2 and HT-NEW; the O'Brien contract does not contain the
    // phrase.
    EXPECT_EQ(gConn
                  .scalar(u"SELECT COUNT(*) FROM T_ContractSearch WHERE T_ContractSearch "
                          "MATCH '\"HT-\"'"_s)
                  .toInt(),
        4);
    // This is SQLite's own check of a full-text table; the statement fails if the index is
    // corrupt.
    gConn.execute(u"INSERT INTO T_ContractSearch(T_ContractSearch) VALUES('integrity-check')"_s);

    gConn.insert(u"T_Project"_s, {u"Bh"_s}, {u"XM-1"_s});
    result = run(1,
        {Heading(13), {u"XM-1"_s, u"甲"_s, 0, 0, Blank, Blank, Blank, Blank, 76},
            {u"XM-2"_s, u"乙"_s, 0, 0, Blank, Blank, Blank, Blank, 76},
            {u"XM-2"_s, u"丙"_s, 0, 0, Blank, Blank, Blank, Blank, 76}});
    EXPECT_EQ(result.skippedRows, (QList<int> {2, 4}));
    EXPECT_EQ(count(u"T_Project"_s), 2);
    EXPECT_EQ(ImportStore::SkippedMessage(*ImportKinds::Find(1), result.skippedRows),
        u"注意（请记录好）：由于第【2,4】行项目编号重复，造成导入不成功,其余项目已导入。"_s);

    // Goods numbers that differ in case alone count as the same number, so hp-1 in row 3 is
    // skipped.
    result = run(3, {Heading(7), {u"HP-1"_s}, {u"hp-1"_s}});
    EXPECT_EQ(result.skippedRows, (QList<int> {3}));
    EXPECT_EQ(count(u"T_ShopList"_s), 1);
}

TEST_P(ImportTest, DataEndAtTheFirstEmptyCellInColumnOne)
{
    // The gap in row 3 ends the data although that row has other cells filled. HP-3 below it is
    // neither stored nor reported.
    ImportStore::Result result = run(
        3, {Heading(7), {u"HP-1"_s, 1, u"甲"_s}, {Blank, 1, u"中断"_s}, {u"HP-3"_s, u"坏"_s}});
    ASSERT_EQ(result.outcome, Outcome::Stored) << result.message.toStdString();
    EXPECT_EQ(result.storedRows, 1);
    EXPECT_EQ(count(u"T_ShopList"_s), 1);

    // No rows at all, a heading alone, and a row without a first cell are all successful imports
    // of nothing, not failures.
    for (const Rows &empty : {Rows {}, Rows {Heading(23)}, Rows {Heading(23), {Blank, u"x"_s}}}) {
        result = run(2, empty);
        EXPECT_EQ(result.outcome, Outcome::Stored) << result.message.toStdString();
        EXPECT_EQ(result.storedRows, 0);
        EXPECT_TRUE(result.skippedRows.isEmpty());
    }
    EXPECT_EQ(count(u"T_Contract"_s), 0);
}

TEST_P(ImportTest, AFailingRowLeavesNothingOfTheWorkbookAndASecondRunStoresItOnce)
{
    // Contract C cannot be stored beside the earlier contract Z.
    gConn.execute(u"CREATE UNIQUE INDEX no_c ON T_Contract(ISGD) WHERE Bh IN ('C','Z')"_s);
    // The partial index covers numbers C and Z alone. An imported contract gets ISGD 0, the value
    // Z has here, so C collides while A, B and D do not.
    gConn.insert(u"T_Contract"_s, {u"Bh"_s, u"ISGD"_s}, {u"Z"_s, 0});
    const Rows rows {
        Heading(23), Contract(u"A"_s), Contract(u"B"_s), Contract(u"C"_s), Contract(u"D"_s)};
    ImportStore::Result result = run(2, rows);
    EXPECT_EQ(result.outcome, Outcome::Failed);
    // Contract C is in sheet row 4. The column given, 24, is one past the 23 cells of a contract,
    // because the insert failed and not a cell.
    EXPECT_TRUE(result.message.endsWith(u"(行：4，列：24)"_s)) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(u"UNIQUE"_s)) << result.message.toStdString();
    // Z alone remains: A and B, which come before C in the workbook, must be undone with it.
    EXPECT_EQ(count(u"T_Contract"_s), 1);
    // Nothing of the workbook is in the substring index, and its triggers work again.
    gConn.execute(u"DELETE FROM T_Contract WHERE Bh='Z'"_s);
    gConn.execute(u"INSERT INTO T_ContractSearch(T_ContractSearch) VALUES('integrity-check')"_s);

    gConn.execute(u"DROP INDEX no_c"_s);
    result = run(2, rows);
    EXPECT_EQ(result.outcome, Outcome::Stored);
    result = run(2, rows);
    // With the index gone the run before stored all four contracts, so this one finds each number
    // taken and adds nothing.
    EXPECT_EQ(result.skippedRows, (QList<int> {2, 3, 4, 5}));
    EXPECT_EQ(count(u"T_Contract"_s), 4);
}

TEST_P(ImportTest, TheOperatorsRightsDecideApprovalStatusAdderAndDepartment)
{
    gConn.insert(u"T_PactDeptKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {50, 0, u"销售部"_s});
    gConn.insert(u"T_PactDeptKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {51, 50, u"销售一组"_s});
    QVariantList inGroup = Contract(u"HT-9"_s);
    // Index 8 is column 9, the department. Department 51 lies under 50, so an operator of 50 may
    // import it.
    inGroup[8] = 51;
    struct Case {
        const char *who;
        ImportStore::Operator importer;
        QVariantList stored; // ISSP, HTZT, ADDREN
    };
    // The sheet says approved, status 47, added by boss. A manager's import keeps all three;
    // another operator is stored as the adder himself; without the right to approve, the flag
    // drops to 0 and the status becomes 116.
    const Case cases[] = {
        {"manager", {u"Admin"_s, true, u"-1"_s, true}, {1, 47, u"boss"_s}},
        {"approver", {u"clerk"_s, false, u"-1"_s, true}, {1, 47, u"clerk"_s}},
        {"no right to approve", {u"clerk"_s, false, u"50"_s, false}, {0, 116, u"clerk"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.who);
        // Without this the number HT-9 would be a duplicate in the next case and be skipped.
        gConn.execute(u"DELETE FROM T_Contract"_s);
        const ImportStore::Result result = run(2, {Heading(23), inGroup}, c.importer);
        ASSERT_EQ(result.outcome, Outcome::Stored) << result.message.toStdString();
        EXPECT_EQ(row(u"SELECT ISSP, HTZT, ADDREN FROM T_Contract"_s), c.stored);
    }

    gConn.execute(u"DELETE FROM T_Contract"_s);
    // HT-10 keeps department 5 from Contract(), which is not under 50. The valid HT-9 in row 2
    // must not be stored either.
    const ImportStore::Result result
        = run(2, {Heading(23), inGroup, Contract(u"HT-10"_s)}, {u"clerk"_s, false, u"50"_s, false});
    EXPECT_EQ(result.outcome, Outcome::CellRejected);
    EXPECT_EQ(result.message, u"第3行，第9列的部门不在您的数据范围内，请检查。"_s);
    EXPECT_EQ(count(u"T_Contract"_s), 0);

    // An empty or unreadable department cell would store department 0, outside
    // the operator's scope: refused like any other department of another.
    struct Refused {
        const char *what;
        int kind;
        Rows rows;
        QString message;
    };
    // A department cell must hold the number. 销售部 is the name of department 50, the operator's
    // own, and is still refused.
    const Refused refused[] = {
        {"customer without department", 0,
            {Heading(15), {u"甲公司"_s, 1, 51}, {u"乙公司"_s, 1, Blank}},
            u"第3行，第3列的部门不在您的数据范围内，请检查。"_s},
        {"project without department", 1,
            {Heading(13), {u"XM-1"_s, u"大楼"_s, 1, Blank, Blank, Blank, Blank, Blank, 76}},
            u"第2行，第4列的部门不在您的数据范围内，请检查。"_s},
        {"project with an unreadable department", 1,
            {Heading(13), {u"XM-1"_s, u"大楼"_s, 1, u"销售部"_s, Blank, Blank, Blank, Blank, 76}},
            u"第2行，第4列的部门不在您的数据范围内，请检查。"_s},
    };
    for (const Refused &c : refused) {
        SCOPED_TRACE(c.what);
        const ImportStore::Result r = run(c.kind, c.rows, {u"clerk"_s, false, u"50"_s, false});
        EXPECT_EQ(r.outcome, Outcome::CellRejected);
        EXPECT_EQ(r.message, c.message);
    }
    EXPECT_EQ(count(u"T_Customer"_s), 0);
    EXPECT_EQ(count(u"T_Project"_s), 0);
}

TEST_P(ImportTest, TextsAreStoredAsWritten)
{
    // A text that looks like a date stays a text; quotes and SQL stay data.
    const ImportStore::Result result = run(0,
        {Heading(15),
            {u"2024-3-9"_s, Blank, Blank, u"x' OR '1'='1"_s, Blank, Blank, Blank, Blank, Blank,
                Blank, Blank, Blank, Blank, Blank, u"\"; DROP TABLE T_Customer; --"_s}});
    ASSERT_EQ(result.outcome, Outcome::Stored) << result.message.toStdString();
    EXPECT_EQ(row(u"SELECT Customer_Name, Customer_Address, Memo FROM T_Customer"_s),
        (QVariantList {u"2024-3-9"_s, u"x' OR '1'='1"_s, u"\"; DROP TABLE T_Customer; --"_s}));
}

TEST_P(ImportTest, AFileThatIsNoWorkbookIsReportedAndNothingIsStored)
{
    const QString good = write({Heading(7), {u"HP-1"_s}});
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    in.close();
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    QByteArray scrambled = bytes;
    // The first 600 bytes stay as they were, so the file still begins like a workbook and the
    // damage is met further in.
    for (qsizetype i = 600; i < scrambled.size(); i += 7)
        scrambled[i] = char(scrambled[i] ^ 0x5A);
    const Case cases[] = {
        {"cut in half", bytes.left(bytes.size() / 2)},
        {"scrambled", scrambled},
        {"a text file", "Bh,MC\nHP-1,x\n"},
        {"empty", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The name ends in .xls for both formats, so in the xlsx run the damaged content does not
        // match its extension.
        const QString path = ws.file(u"bad.xls"_s);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.bytes);
        out.close();
        const ImportStore::Result result = runFile(3, path);
        EXPECT_EQ(result.outcome, Outcome::Failed);
        // No row was read: the message names no place in the workbook.
        EXPECT_FALSE(result.message.isEmpty());
        // A failure while storing ends with the place, as in (行：4，列：24); a failure while reading
        // must not.
        EXPECT_FALSE(result.message.contains(u"行："_s)) << result.message.toStdString();
        EXPECT_EQ(count(u"T_ShopList"_s), 0);
    }
    const ImportStore::Result missing = runFile(3, ws.file(u"none.xlsx"_s));
    EXPECT_EQ(missing.message, u"无法打开文件。"_s);
    // The database file itself is refused before it is opened.
    const QString database = ws.databaseFile();
    const ImportStore::Result refused = runFile(3, database);
    EXPECT_EQ(refused.outcome, Outcome::Failed);
    EXPECT_EQ(refused.message,
        u"’"_s + QDir::toNativeSeparators(database)
            + u"’是本系统正在使用的数据库文件，不能作为文件打开或写入。"_s);
}

// The returned text becomes the end of the test's name, where GoogleTest allows only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothFormats, ImportTest, ::testing::Values(Format::Xlsx, Format::Xls),
    [](const auto &info) { return info.param == Format::Xlsx ? "xlsx" : "xls"; });

} // namespace
