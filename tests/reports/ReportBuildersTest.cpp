/*
 * Builds each kind of report into a grid from one small hand-made database and compares cells, row
 * order and layout with written-out expectations. writeFixture fills the tables through the global
 * connection gConn, loginAs sets the global row visibility, and march makes the request that
 * BuildReport turns into rows. A Workstation has to exist before the inserts, and the inserts and
 * a login come before a build. Later tests look past the rows themselves, at nested and failing
 * builds, painting, query plans, the write-ahead log and the number of statements.
 */
#include "core/Globals.h"
#include "core/common/Purview.h"
#include "platform/ui/VSFlexGrid.h"
#include "reports/ReportKinds.h"
#include "tests/support/GridTexts.h"
#include "tests/support/Workstation.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// The period takes in the whole of its last day: a stamp of 31 March 23:59:30 is inside it, while
// 29 February 23:59:59 and 1 April 0:00 are outside.
const QDate March1(2024, 3, 1);
const QDate March31(2024, 3, 31);

// Without a time the stamp is midnight, which the reports print as a bare date such as 2024-3-20;
// at(2024, 3, 10, 8, 5) prints as 2024-3-10 8:05:00.
QVariant at(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s));
}

// Starts at row 1 to pass over the header. Order and repeated ids are kept, so a comparison also
// checks the sorting and how many rows one id has.
QStringList column0(const VSFlexGrid &grid)
{
    QStringList ids;
    for (int r = 1; r < grid.Rows(); ++r)
        ids << grid.TextMatrix(r, 0);
    return ids;
}

// Values are matched to columns by position, so each row must follow the order of `columns` and
// have as many values.
void insert(const QString &table, const QStringList &columns, const QList<QVariantList> &rows)
{
    for (const QVariantList &row : rows)
        gConn.insert(table, columns, row);
}

// Two departments with a sub-department, categories two levels deep, five
// contracts (one unapproved, one of category 0 in the other department) with
// payment lines, sub-records, goods lines, two projects in the period and one
// before it, and three customers with contact records. Stamps sit on the
// period's first and last second and just outside it.
void writeFixture()
{
    // An invalid QVariant is bound as SQL NULL, which the expectations then show as an empty cell.
    const QVariant null;
    const QStringList tree {u"ID"_s, u"UpID"_s, u"MC"_s};
    // UpID names the parent and 0 marks a root. Department 2 lies under 1, which gives both the
    // two-level paths and the sub-department that a login for department 1 must also see.
    insert(u"T_PactDeptKind"_s, tree,
        {{1, 0, u"销售部"_s}, {2, 1, u"销售一组"_s}, {3, 0, u"采购部"_s}});
    insert(u"T_CustomerKind"_s, tree, {{1, 0, u"重点客户"_s}, {2, 1, u"华东"_s}});
    insert(u"T_ProjectKind"_s, tree, {{1, 0, u"房建"_s}, {2, 1, u"住宅"_s}});
    // Contracts refer to 881 and 882 in YWY, contact records to 890 in JLZYD and projects to 895
    // in GCXZ. Ids such as 999 have no entry here, to show that a dangling reference empties a
    // cell and does not drop the row.
    insert(u"T_DataDictionary"_s, tree,
        {{881, 80, u"张伟"_s}, {882, 80, u"李娜"_s}, {890, 37, u"重要"_s}, {895, 76, u"新建"_s}});

    // Customer 3 has category 0 and no short name or address, so its row shows three empty cells
    // and, through the category, stays visible to a login for another department.
    insert(u"T_Customer"_s,
        {u"ID"_s, u"Customer_Name"_s, u"Customer_JC"_s, u"ClassID"_s, u"SSBM"_s,
            u"Customer_Address"_s, u"AddRen"_s},
        {{1, u"甲公司"_s, u"JGS"_s, 2, 2, u"北京路1号"_s, u"zhang3"_s},
            {2, u"乙公司"_s, u"YGS"_s, 1, 3, u"上海路2号"_s, u"li4"_s},
            {3, u"丙公司"_s, null, 0, 3, null, u"li4"_s}});

    // Project 3 ends inside March but starts one second before it, and no March report lists it:
    // ending within the period is not enough.
    insert(u"T_Project"_s,
        {u"ID"_s, u"Bh"_s, u"XMMC"_s, u"ClassID"_s, u"SSBM"_s, u"FZR"_s, u"LXDH"_s, u"GCMC"_s,
            u"GCWZ"_s, u"GCXZ"_s, u"GCTZ"_s, u"HTQSRQ"_s, u"HTJZRQ"_s, u"ADDREN"_s},
        {{1, u"XM001"_s, u"项目一"_s, 2, 2, u"刘工"_s, u"1390"_s, u"工程一"_s, u"北京"_s, 895,
             1234.5, at(2024, 3, 1), at(2024, 3, 31, 23, 59, 30), u"zhang3"_s},
            {2, u"XM002"_s, u"项目二"_s, 1, 3, null, null, null, null, 999, null, at(2024, 3, 10),
                at(2024, 3, 20), u"li4"_s},
            {3, u"XM003"_s, u"项目三"_s, 2, 2, null, null, null, null, 895, 1,
                at(2024, 2, 29, 23, 59, 59), at(2024, 3, 20), u"zhang3"_s}});

    // Contract 4 is the unapproved one (ISSP 0) and has sub-records of most kinds, so a report
    // that forgot the approval would show extra rows. Contracts 1 and 2 have equal amounts to
    // catch a sum over distinct values. Contract 5 has kind 0, which the reports list with the
    // paying side, and 0.1 plus 0.2 on contracts 5 and 6 must come out as 0.30.
    insert(u"T_Contract"_s,
        {u"ID"_s, u"Bh"_s, u"MC"_s, u"SFLX"_s, u"ZJE"_s, u"YWY"_s, u"JFKHID"_s, u"JFFZR"_s,
            u"YFKHID"_s, u"YFFZR"_s, u"SSBM"_s, u"ClassID"_s, u"ISSP"_s, u"XmID"_s, u"ADDTIME"_s,
            u"ADDREN"_s},
        {{1, u"HT001"_s, u"合同一"_s, 10, 1234.5, 881, 1, u"王一"_s, 999, u"赵二"_s, 2, 5, 1, 1,
             at(2024, 3, 1), u"zhang3"_s},
            {2, u"HT002"_s, u"合同二"_s, 10, 1234.5, 881, 2, null, 1, null, 2, 5, 1, 1,
                at(2024, 3, 31, 23, 59, 30), u"li4"_s},
            {3, u"HT003"_s, u"合同三"_s, 11, 50, null, null, null, null, null, 3, 7, 1, 2,
                at(2024, 3, 15), u"li4"_s},
            {4, u"HT004"_s, u"合同四"_s, 11, 77, 882, 1, null, 2, null, 2, 5, 0, 1, at(2024, 3, 15),
                u"zhang3"_s},
            {5, u"HT005"_s, u"合同五"_s, 0, 0.1, 882, 1, null, 2, null, 3, 0, 1, 1, at(2024, 4, 1),
                u"li4"_s},
            {6, u"HT006"_s, u"合同六"_s, 11, 0.2, 882, 1, null, 2, null, 2, 5, 1, 1, at(2024, 5, 1),
                u"li4"_s}});

    insert(u"T_ContractSZ"_s,
        {u"ID"_s, u"Contract_ID"_s, u"Ysyfje"_s, u"Ysyfrq"_s, u"Sssfje"_s, u"Sssfrq"_s, u"Kpje"_s,
            u"Ysdh"_s, u"ISSP"_s, u"Bz"_s, u"AddTime"_s},
        {{1, 1, 1000, at(2024, 3, 10), 1000, at(2024, 3, 31, 23, 59, 30), 400, u"PZ1"_s, 1, null,
             at(2024, 3, 5)},
            {2, 1, 234.5, at(2024, 4, 10), 5, at(2024, 2, 29, 23, 59, 59), 0, null, 1, null,
                at(2024, 3, 6)},
            {3, 2, 1234.5, at(2024, 3, 1), 0, null, 0, null, 0, null, at(2024, 3, 7)},
            {4, 2, 200, at(2024, 3, 20), 200, at(2024, 3, 15), 0, null, 0, u"待审"_s,
                at(2024, 3, 7)},
            {5, 3, 50, at(2024, 3, 20), 50, at(2024, 3, 20), null, null, 1, null, at(2024, 3, 8)},
            {6, 5, 10, at(2024, 3, 2), null, null, null, null, 1, null, at(2024, 3, 9)},
            {7, 1, 0.1, at(2024, 4, 2), 0.1, at(2024, 4, 1), 0, null, 1, null, at(2024, 4, 1)},
            {8, 4, 77, at(2024, 3, 5), 0, null, 0, null, 0, null, at(2024, 3, 5)},
            {9, 2, 100, at(2024, 6, 1), 0, null, 0, null, 1, null, at(2024, 3, 10)},
            {10, 1, 300, at(2024, 3, 25), 100, null, 0, null, 0, null, at(2024, 4, 5)}});

    // Record 4 has a Contract_Addtime in March but an AddTime of 1 April and is left out, so
    // AddTime is the stamp that the period applies to.
    insert(u"T_ContractExec"_s,
        {u"ID"_s, u"Contract_ID"_s, u"Contract_Addtime"_s, u"Contract_Exec"_s, u"Contract_Fzr"_s,
            u"Contract_AddRen"_s, u"AddTime"_s, u"Contract_Memo"_s},
        {{1, 1, at(2024, 3, 20), u"发货"_s, u"刘工"_s, u"zhang3"_s, at(2024, 3, 1), null},
            {2, 3, at(2024, 3, 2), u"验收"_s, null, null, at(2024, 3, 31, 23, 59, 30), u"备注"_s},
            {3, 4, at(2024, 3, 2), u"未审"_s, null, null, at(2024, 3, 10), null},
            {4, 1, at(2024, 3, 2), u"晚了"_s, null, null, at(2024, 4, 1), null}});

    // Change 2 was stamped one second before the period began, so bgqk lists change 1 alone.
    insert(u"T_ContractBG"_s,
        {u"ID"_s, u"Contract_ID"_s, u"BgfiledName"_s, u"bgq"_s, u"bgh"_s, u"addren"_s,
            u"AddTime"_s},
        {{1, 2, u"合同金额"_s, u"100"_s, u"200"_s, u"li4"_s, at(2024, 3, 10, 8, 5)},
            {2, 1, u"合同名称"_s, u"甲"_s, u"乙"_s, u"li4"_s, at(2024, 2, 29, 23, 59, 59)}});

    // Reminder 1 falls on the last day of the period and reminder 3 on the day after; reminder 2
    // is in March but belongs to the unapproved contract.
    insert(u"T_ContractTx"_s,
        {u"ID"_s, u"Contract_ID"_s, u"Txrq"_s, u"Swzt"_s, u"Xxms"_s, u"AddRen"_s},
        {{1, 1, at(2024, 3, 31), u"付款提醒"_s, null, u"王五"_s},
            {2, 4, at(2024, 3, 5), u"未审"_s, null, null},
            {3, 3, at(2024, 4, 1), u"晚了"_s, null, null}});

    // Record 1 is approved and goes to fhjlmx, record 2 awaits approval and goes to dsfhjl. Record
    // 4 awaits approval too but dates from February, so it appears when the period is not applied.
    // Record 3 stays out of both, since its contract is unapproved.
    insert(u"T_ContractFHXX"_s,
        {u"ID"_s, u"Contract_ID"_s, u"Fhr"_s, u"FHSJ"_s, u"SHSJ"_s, u"Shr"_s, u"Shdz"_s, u"Shrzj"_s,
            u"Shrsj"_s, u"BZ"_s, u"ISSP"_s, u"Addtime"_s},
        {{1, 1, u"仓库一"_s, at(2024, 3, 5, 9, 30), at(2024, 3, 8), u"李四"_s, u"北京"_s, u"010"_s,
             u"139"_s, null, 1, at(2024, 3, 5)},
            {2, 2, null, null, null, null, null, null, null, null, 0, at(2024, 3, 6)},
            {3, 4, null, null, null, null, null, null, null, null, 0, at(2024, 3, 6)},
            {4, 1, null, null, null, null, null, null, null, null, 0, at(2024, 2, 1)}});

    insert(u"T_ShopList"_s, {u"ID"_s, u"Bh"_s, u"MC"_s, u"Gg"_s, u"Dw"_s},
        {{1, u"HP001"_s, u"钢材"_s, u"10mm"_s, u"吨"_s}});
    insert(u"T_ContractShop"_s,
        {u"ID"_s, u"Contract_ID"_s, u"Shop_ID"_s, u"SL"_s, u"DJ"_s, u"BZ"_s, u"Addtime"_s},
        {{1, 1, 1, 3, 1234.5, u"急"_s, at(2024, 6, 1)}, {2, 1, 999, 1.5, 2, null, at(2024, 6, 1)},
            {3, 2, 1, 10, 0.1, null, at(2024, 6, 1)}, {4, 5, 1, 1, 1, null, at(2024, 3, 5)},
            {5, 4, 1, 1, 1, null, at(2024, 3, 5)}});

    // DayTx decides, not addtime: the records of January are listed by their March reminder day.
    // Record 3 has a March day but IsTX 0 and is left out. Two records for customer 1 show that a
    // customer gets one row per reminder.
    insert(u"T_CustomerJL"_s,
        {u"ID"_s, u"Customer_ID"_s, u"IsTX"_s, u"DayTx"_s, u"JLZYD"_s, u"JLContent"_s, u"addren"_s,
            u"addtime"_s},
        {{1, 1, 1, at(2024, 3, 31, 23, 59, 30), 890, u"回访"_s, u"王五"_s, at(2024, 1, 1)},
            {2, 1, 1, at(2024, 3, 1), 0, u"报价"_s, u"赵六"_s, at(2024, 1, 1)},
            {3, 1, 0, at(2024, 3, 10), 890, u"不提醒"_s, null, at(2024, 3, 10)},
            {4, 2, 1, at(2024, 3, 15), null, u"催款"_s, u"li4"_s, at(2024, 1, 1)},
            {5, 1, 1, at(2024, 4, 1), 890, u"晚了"_s, null, at(2024, 1, 1)},
            {6, 3, 1, at(2024, 3, 5), 890, null, null, at(2024, 1, 1)}});
}

// Both the manager flag and the scopes are global and stay until the next call, so a test that
// logs in as someone else affects every later build until then.
void loginAs(bool manager, const QString &dept, const QString &account)
{
    gIsManager = manager;
    Pub_Common::SetScopes(Pub_Common::BuildScopes(manager, dept, account));
}

// Asks for the whole of March with no extra terms; the last field switches the period on.
ReportRequest march(const QString &kind)
{
    return {kind, March1, March31, {}, true};
}

class ReportBuildersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFixture();
        loginAs(true, u"-1"_s, u"Admin"_s);
    }
    // Members are constructed before SetUp runs, so the workstation is there when writeFixture
    // starts inserting. Each test gets its own.
    Workstation ws;
};

// A `{}` among the expected cells is a null QString, which compares equal to an empty one, so it
// stands for an empty cell.
struct KindCase {
    const char *kind;
    QStringList headers;
    QList<QStringList> rows;
};

// The expected rows are written out by hand from the fixture, in the order the grid must show
// them, which is mostly by descending id.
TEST_F(ReportBuildersTest, EveryKindForMarch)
{
    const QString C1 = u"HT001"_s, C2 = u"HT002"_s, C3 = u"HT003"_s;
    const QString N1 = u"合同一"_s, N2 = u"合同二"_s, N3 = u"合同三"_s;
    const QString No = u"合同编号"_s, Name = u"合同名称"_s;
    // The same fifteen headers serve ysyf and dsjejs, which differ in the lines they select:
    // amounts still open in the first, lines settled in full and awaiting approval in the second.
    const QStringList receivables {u"ID"_s, No, Name, u"收付类型"_s, u"总金额"_s, u"甲方单位"_s,
        u"甲方负责人"_s, u"乙方单位"_s, u"乙方负责人"_s, u"业务员"_s, u"应收(付)日期"_s,
        u"应收(付)金额"_s, u"实收(付)金额"_s, u"备注"_s, u"审批"_s};
    const QStringList deliveries {u"ID"_s, No, Name, u"发货人"_s, u"实际发货时间"_s, u"收货时间"_s,
        u"收货人"_s, u"收货地址"_s, u"收货人座机"_s, u"收货人手机"_s, u"备注"_s};
    // The literal is two backslashes. A path has them before each level, root first, so department
    // 2 reads \\销售部\\销售一组 and the root department 3 reads \\采购部.
    const QString A = u"\\\\"_s;
    const KindCase cases[] = {
        {"sfkjsbb",
            {u"ID"_s, No, Name, u"原始单号"_s, u"收付类型"_s, u"总金额"_s, u"结算款"_s, u"结算月"_s,
                u"结算日期"_s, u"开票金额"_s},
            {{u"5"_s, C3, N3, {}, u"付款"_s, u"50.00"_s, u"50.00"_s, u"202403"_s, u"2024-3-20"_s,
                 {}},
                {u"1"_s, C1, N1, u"PZ1"_s, u"收款"_s, u"1,234.50"_s, u"1,000.00"_s, u"202403"_s,
                    u"2024-3-31 23:59:30"_s, u"400.00"_s}}},
        {"sfkhz",
            {u"ID"_s, No, Name, u"收付类型"_s, u"总金额"_s, u"应收(付)款"_s, u"实收(付)款"_s,
                u"应收(付)差额"_s, u"合同差额"_s, u"开票金额"_s, u"未开票金额"_s, u"业务员"_s},
            {{u"5"_s, u"HT005"_s, u"合同五"_s, u"付款"_s, u"0.10"_s, u"10.00"_s, u"0.00"_s,
                 u"10.00"_s, u"0.10"_s, u"0"_s, u"0"_s, u"李娜"_s},
                {u"3"_s, C3, N3, u"付款"_s, u"50.00"_s, u"50.00"_s, u"50.00"_s, u"0.00"_s,
                    u"0.00"_s, u"0"_s, u"50"_s, {}},
                {u"1"_s, C1, N1, u"收款"_s, u"1,234.50"_s, u"1,000.00"_s, u"1,000.00"_s, u"0.00"_s,
                    u"234.50"_s, u"400"_s, u"600"_s, u"张伟"_s}}},
        {"zxqkmx",
            {u"ID"_s, No, Name, u"执行日期"_s, u"执行描述"_s, u"负责人"_s, u"填写人"_s,
                u"填写时间"_s, u"备注"_s},
            {{u"2"_s, C3, N3, u"2024-3-2"_s, u"验收"_s, {}, {}, u"2024-3-31 23:59:30"_s, u"备注"_s},
                {u"1"_s, C1, N1, u"2024-3-20"_s, u"发货"_s, u"刘工"_s, u"zhang3"_s, u"2024-3-1"_s,
                    {}}}},
        {"bgqk",
            {u"ID"_s, No, Name, u"变更字段"_s, u"变更前"_s, u"变更后"_s, u"变更人"_s,
                u"变更时间"_s},
            {{u"1"_s, C2, N2, u"合同金额"_s, u"100"_s, u"200"_s, u"li4"_s,
                u"2024-3-10 8:05:00"_s}}},
        {"fhjlmx", deliveries,
            {{u"1"_s, C1, N1, u"仓库一"_s, u"2024-3-5 9:30:00"_s, u"2024-3-8"_s, u"李四"_s,
                u"北京"_s, u"010"_s, u"139"_s, {}}}},
        {"hpmx",
            {u"ID"_s, No, Name, u"货品编号"_s, u"货品名称"_s, u"货品规格"_s, u"单位"_s, u"数量"_s,
                u"单价"_s, u"备注"_s},
            {{u"3"_s, C2, N2, u"HP001"_s, u"钢材"_s, u"10mm"_s, u"吨"_s, u"10"_s, u"0.1"_s, {}},
                {u"2"_s, C1, N1, {}, {}, {}, {}, u"1.5"_s, u"2"_s, {}},
                {u"1"_s, C1, N1, u"HP001"_s, u"钢材"_s, u"10mm"_s, u"吨"_s, u"3"_s, u"1234.5"_s,
                    u"急"_s}}},
        {"ywyhtsfktj",
            {u"业务员"_s, u"收付类型"_s, u"总金额"_s, u"应收(付)款"_s, u"实收(付)款"_s,
                u"应收(付)差额"_s},
            // Contracts 1 and 2 have equal amounts: both count, each once.
            {{{}, u"付款"_s, u"50.00"_s, u"50.00"_s, u"50.00"_s, u"0.00"_s},
                {u"张伟"_s, u"收款"_s, u"2,469.00"_s, u"1,334.50"_s, u"1,005.00"_s, u"329.50"_s},
                {u"李娜"_s, u"付款"_s, u"0.10"_s, u"10.00"_s, u"0.00"_s, u"10.00"_s}}},
        {"httx", {u"ID"_s, No, Name, u"提醒日期"_s, u"事务主题"_s, u"详细描述"_s, u"添加人"_s},
            {{u"1"_s, C1, N1, u"2024-3-31"_s, u"付款提醒"_s, {}, u"王五"_s}}},
        {"xmsfktj",
            {u"ID"_s, u"项目编号"_s, u"项目名称"_s, u"工程投资"_s, u"收款合同金额"_s,
                u"付款合同金额"_s},
            // Project 1's pay side adds kinds 0 and 11; the unapproved contract counts nowhere.
            {{u"2"_s, u"XM002"_s, u"项目二"_s, {}, u"0.00"_s, u"50.00"_s},
                {u"1"_s, u"XM001"_s, u"项目一"_s, u"1,234.50"_s, u"2,469.00"_s, u"0.30"_s}}},
        {"xmhtmx",
            {u"ID"_s, u"项目编号"_s, u"项目名称"_s, u"项目类型"_s, u"所属部门"_s, u"负 责 人"_s,
                u"联系电话"_s, u"工程名称"_s, u"工程位置"_s, u"工程性质"_s, u"工程投资"_s,
                u"起始日期"_s, u"结束日期"_s, No, Name, u"总金额"_s},
            {{u"2"_s, u"XM002"_s, u"项目二"_s, A + u"房建"_s, A + u"采购部"_s, {}, {}, {}, {}, {},
                 {}, u"2024-3-10"_s, u"2024-3-20"_s, C3, N3, u"50"_s},
                {u"1"_s, u"XM001"_s, u"项目一"_s, A + u"房建"_s + A + u"住宅"_s,
                    A + u"销售部"_s + A + u"销售一组"_s, u"刘工"_s, u"1390"_s, u"工程一"_s,
                    u"北京"_s, u"新建"_s, u"1,234.50"_s, u"2024-3-1"_s, u"2024-3-31 23:59:30"_s,
                    u"HT006"_s, u"合同六"_s, u"0.2"_s},
                {u"1"_s, u"XM001"_s, u"项目一"_s, A + u"房建"_s + A + u"住宅"_s,
                    A + u"销售部"_s + A + u"销售一组"_s, u"刘工"_s, u"1390"_s, u"工程一"_s,
                    u"北京"_s, u"新建"_s, u"1,234.50"_s, u"2024-3-1"_s, u"2024-3-31 23:59:30"_s,
                    u"HT005"_s, u"合同五"_s, u"0.1"_s},
                {u"1"_s, u"XM001"_s, u"项目一"_s, A + u"房建"_s + A + u"住宅"_s,
                    A + u"销售部"_s + A + u"销售一组"_s, u"刘工"_s, u"1390"_s, u"工程一"_s,
                    u"北京"_s, u"新建"_s, u"1,234.50"_s, u"2024-3-1"_s, u"2024-3-31 23:59:30"_s, C2,
                    N2, u"1234.5"_s},
                {u"1"_s, u"XM001"_s, u"项目一"_s, A + u"房建"_s + A + u"住宅"_s,
                    A + u"销售部"_s + A + u"销售一组"_s, u"刘工"_s, u"1390"_s, u"工程一"_s,
                    u"北京"_s, u"新建"_s, u"1,234.50"_s, u"2024-3-1"_s, u"2024-3-31 23:59:30"_s, C1,
                    N1, u"1234.5"_s}}},
        {"kstx",
            {u"ID"_s, u"客商分类"_s, u"客商名称"_s, u"所属部门"_s, u"简 称"_s, u"客商地址"_s,
                u"提醒日期"_s, u"重要重度"_s, u"提醒内容"_s, u"添加人"_s},
            {{u"3"_s, {}, u"丙公司"_s, A + u"采购部"_s, {}, {}, u"2024-3-5"_s, u"重要"_s, {}, {}},
                {u"2"_s, A + u"重点客户"_s, u"乙公司"_s, A + u"采购部"_s, u"YGS"_s, u"上海路2号"_s,
                    u"2024-3-15"_s, {}, u"催款"_s, u"li4"_s},
                {u"1"_s, A + u"重点客户"_s + A + u"华东"_s, u"甲公司"_s,
                    A + u"销售部"_s + A + u"销售一组"_s, u"JGS"_s, u"北京路1号"_s, u"2024-3-1"_s,
                    {}, u"报价"_s, u"赵六"_s},
                {u"1"_s, A + u"重点客户"_s + A + u"华东"_s, u"甲公司"_s,
                    A + u"销售部"_s + A + u"销售一组"_s, u"JGS"_s, u"北京路1号"_s,
                    u"2024-3-31 23:59:30"_s, u"重要"_s, u"回访"_s, u"王五"_s}}},
        {"ysyf", receivables,
            // Party B of contract 1 is no customer: an empty cell, the row stays.
            {{u"10"_s, C1, N1, u"收款"_s, u"1,234.50"_s, u"甲公司"_s, u"王一"_s, {}, u"赵二"_s,
                 u"张伟"_s, u"2024-3-25"_s, u"300.00"_s, u"100.00"_s, {}, u"否"_s},
                {u"3"_s, C2, N2, u"收款"_s, u"1,234.50"_s, u"乙公司"_s, {}, u"甲公司"_s, {},
                    u"张伟"_s, u"2024-3-1"_s, u"1,234.50"_s, u"0.00"_s, {}, u"否"_s}}},
        {"dsjejs", receivables,
            {{u"4"_s, C2, N2, u"收款"_s, u"1,234.50"_s, u"乙公司"_s, {}, u"甲公司"_s, {}, u"张伟"_s,
                u"2024-3-20"_s, u"200.00"_s, u"200.00"_s, u"待审"_s, u"否"_s}}},
        {"dsfhjl", deliveries, {{u"2"_s, C2, N2, {}, {}, {}, {}, {}, {}, {}, {}}}},
    };
    // A kind added to ReportKinds() without a case in the table makes this fail.
    ASSERT_EQ(std::size(cases), size_t(ReportKinds().size()));

    VSFlexGrid grid;
    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.kind);
        // Each build replaces whatever the one before left, wider or narrower.
        BuildReport(grid, march(QString::fromLatin1(c.kind)));
        EXPECT_EQ(GridRowTexts(grid, 0), c.headers);
        EXPECT_EQ(GridDataRows(grid), c.rows);
        EXPECT_EQ(grid.FixedRows(), 1);
        EXPECT_EQ(grid.RowHeight(0), 280);
    }
}

// The widths are checked for one kind, column by column. The column count is asserted first
// because the loop indexes a fixed array of six.
TEST_F(ReportBuildersTest, LayoutOfOneKind)
{
    VSFlexGrid grid;
    BuildReport(grid, march(u"ywyhtsfktj"_s));
    const int widths[] = {2000, 1500, 3500, 1500, 1500, 1600};
    ASSERT_EQ(grid.Cols(), 6);
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(grid.ColWidth(c), widths[c]) << c;
}

// Each kind is first built for the right period and must give rows; otherwise an empty result for
// the reversed one would prove nothing. The second build must also remove the rows of the first.
TEST_F(ReportBuildersTest, StartAfterEndGivesTheHeaderAlone)
{
    VSFlexGrid grid;
    for (const ReportKind &kind : ReportKinds()) {
        SCOPED_TRACE(kind.key.toStdString());
        BuildReport(grid, march(kind.key));
        ASSERT_GT(grid.Rows(), 1);
        BuildReport(grid, {kind.key, March31, March1, {}, true});
        EXPECT_EQ(grid.Rows(), 1);
        EXPECT_FALSE(grid.TextMatrix(0, 1).isEmpty());
    }
}

TEST_F(ReportBuildersTest, OpenerTermsAndAnOpenerWithoutPeriod)
{
    VSFlexGrid grid;
    // The dashboard's receivables: receive contracts only.
    BuildReport(grid, {u"ysyf"_s, March1, March31, {u"T_Contract.SFLX=?"_s, {11}}, true});
    // Both open lines, 10 and 3, belong to contracts of kind 10, so the term for kind 11 leaves
    // the header alone and the one for kind 10 leaves both. The term is added to the kind's own
    // conditions and does not replace them.
    EXPECT_EQ(grid.Rows(), 1);
    BuildReport(grid, {u"ysyf"_s, March1, March31, {u"T_Contract.SFLX=?"_s, {10}}, true});
    EXPECT_EQ(column0(grid), (QStringList {u"10"_s, u"3"_s}));
    // Deliveries awaiting approval whatever their date, of approved contracts only.
    BuildReport(grid, {u"dsfhjl"_s, March1, March31, {}, false});
    // Without the period the February record 4 joins record 2. Record 3 is still left out, so the
    // approval of the contract holds either way.
    EXPECT_EQ(column0(grid), (QStringList {u"4"_s, u"2"_s}));
}

// The expected ids come from two columns of the fixture, the department and the account that added
// the record. Department "1" hides contract 3 of department 3 but shows contract 5, which has
// category 0. Department "0" leaves what zhang3 added, such as contract 1 and customer 1.
// Department "-1" shows everything even without the manager flag.
TEST_F(ReportBuildersTest, RowVisibilityOfTheThreeScopes)
{
    struct Case {
        const char *name;
        bool manager;
        const char16_t *dept;
        // A case lists the kinds it checks and not all of them; repeated ids are separate rows,
        // such as the four contracts of project 1 in xmhtmx.
        QList<std::pair<const char *, QStringList>> ids;
    } cases[] = {
        // Department 1 with its sub-department 2, and category 0 from anywhere;
        // every other term still holds for the category-0 rows.
        {"department", false, u"1",
            {{"sfkjsbb", {u"1"_s}}, {"sfkhz", {u"5"_s, u"1"_s}}, {"zxqkmx", {u"1"_s}},
                {"xmsfktj", {u"1"_s}}, {"xmhtmx", {u"1"_s, u"1"_s, u"1"_s, u"1"_s}},
                {"kstx", {u"3"_s, u"1"_s, u"1"_s}}, {"ysyf", {u"10"_s, u"3"_s}},
                {"ywyhtsfktj", {u"张伟"_s, u"李娜"_s}}}},
        {"own records", false, u"0",
            {{"sfkjsbb", {u"1"_s}}, {"sfkhz", {u"1"_s}}, {"xmsfktj", {u"1"_s}},
                {"kstx", {u"1"_s, u"1"_s}}, {"ysyf", {u"10"_s}}}},
        {"everything", false, u"-1",
            {{"sfkjsbb", {u"5"_s, u"1"_s}}, {"xmsfktj", {u"2"_s, u"1"_s}},
                {"kstx", {u"3"_s, u"2"_s, u"1"_s, u"1"_s}}}},
    };
    VSFlexGrid grid;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The account matters in the "own records" case, where it is compared with the one stored
        // on the record; the other two scopes do not go by it.
        loginAs(c.manager, QString::fromUtf16(c.dept), u"zhang3"_s);
        for (const auto &[kind, ids] : c.ids) {
            SCOPED_TRACE(kind);
            BuildReport(grid, march(QString::fromLatin1(kind)));
            EXPECT_EQ(column0(grid), ids);
        }
    }
}

// Dropping a table spoils the database for whatever comes after it, so this test has no shared
// fixture and sets up a workstation, the rows and a login for each case.
TEST(ReportBuildersFailureTest, AFailingStatementThrowsAndLeavesTheHeaderRow)
{
    struct Case {
        const char *kind;
        // Each case drops a table from a different place: the lines that are listed, the category
        // names behind the paths, and the contracts behind the sums.
        const char16_t *dropped;
    } cases[] = {
        {"sfkjsbb", u"T_ContractSZ"},
        {"kstx", u"T_CustomerKind"},
        {"xmsfktj", u"T_Contract"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        Workstation ws;
        writeFixture();
        loginAs(true, u"-1"_s, u"Admin"_s);
        VSFlexGrid grid;
        const QString kind = QString::fromLatin1(c.kind);
        BuildReport(grid, march(kind));
        const QStringList headers = GridRowTexts(grid, 0);
        // Rows from a good build must be there first, so that the later count of one row shows
        // they were cleared and not merely that none had arrived.
        ASSERT_GT(grid.Rows(), 1);
        gConn.execute(u"DROP TABLE "_s + QString::fromUtf16(c.dropped));
        EXPECT_THROW(BuildReport(grid, march(kind)), DbError);
        // After the exception the grid holds a usable empty report: the old rows are gone and the
        // headers are still those of the kind.
        EXPECT_EQ(grid.Rows(), 1);
        EXPECT_EQ(GridRowTexts(grid, 0), headers);
    }
}

// The inner build runs to its end inside the outer one. When control returns, the outer build has
// to notice that the grid is no longer its own and add nothing.
TEST_F(ReportBuildersTest, ABuildStartedWhileAnotherRunsWins)
{
    VSFlexGrid grid;
    // Runs in the first turn of the event loop the running build gives.
    QTimer::singleShot(0, &grid, [&] { BuildReport(grid, march(u"httx"_s)); });
    BuildReport(grid, march(u"kstx"_s));
    // Seven columns belong to httx; kstx has ten, so an outer build that carried on would show
    // here.
    EXPECT_EQ(grid.Cols(), 7);
    EXPECT_EQ(GridDataRows(grid),
        (QList<QStringList> {
            {u"1"_s, u"HT001"_s, u"合同一"_s, u"2024-3-31"_s, u"付款提醒"_s, {}, u"王五"_s}}));
}

// 33,000 is above 32,767, the largest signed 16-bit number, so a counter of that size would
// overflow.
TEST_F(ReportBuildersTest, MoreRowsThanASixteenBitCounter)
{
    gConn.execute(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<33000) "
                  "INSERT INTO T_ContractExec (Contract_ID, Contract_Exec, AddTime) "
                  "SELECT 1, 'x', '2024-03-15 10:00:00' FROM n"_s);
    VSFlexGrid grid;
    BuildReport(grid, march(u"zxqkmx"_s));
    // One header, the 33,000 new records and the two of the fixture that March lists, 2 and 1. The
    // newest come first, so id 1 must be in the last row.
    EXPECT_EQ(grid.Rows(), 1 + 33000 + 2);
    EXPECT_EQ(grid.TextMatrix(grid.Rows() - 1, 0), u"1"_s);
}

// Rows that a long build shows on the way are painted before more go in, so
// that a stretch of new rows and the paint never hold the window together:
// every paint of the grid finds none held back.
TEST_F(ReportBuildersTest, ALongBuildPaintsTheRowsItShowsBeforeAppendingMore)
{
    // One recursive statement makes the 60,000 records, enough to give a build reason to show some
    // of them before it ends.
    gConn.execute(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<60000) "
                  "INSERT INTO T_ContractExec (Contract_ID, Contract_Exec, AddTime) "
                  "SELECT 1, 'x', '2024-03-15 10:00:00' FROM n"_s);
    VSFlexGrid grid;
    grid.resize(600, 400);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Watches the paint events of the grid and notes at each one how many rows the view knows and
    // how many the grid holds.
    struct Paints : QObject {
        VSFlexGrid *grid;
        QList<std::pair<int, int>> seen; // (rows the view knows, rows of the grid)
        bool eventFilter(QObject *, QEvent *event) override
        {
            // The model does not count the fixed rows, so they are added to make the two numbers
            // comparable. The answer is false so that the grid still gets the event and paints.
            if (event->type() == QEvent::Paint)
                seen.append({grid->gridModel()->rowCount() + grid->FixedRows(), grid->Rows()});
            return false;
        }
    } paints;
    paints.grid = &grid;
    // A scroll area paints on its viewport, so a filter on the grid itself would not see these
    // events.
    grid.viewport()->installEventFilter(&paints);
    BuildReport(grid, march(u"zxqkmx"_s));
    const int built = grid.Rows();
    // The last paint may come after BuildReport returns, so this runs the event loop until a paint
    // has seen every row.
    QTRY_VERIFY(!paints.seen.isEmpty() && paints.seen.last().first == built);
    grid.viewport()->removeEventFilter(&paints);
    ASSERT_EQ(built, 1 + 60000 + 2);
    // A paint counts as on the way when it saw more than the header but less than the full grid.
    const bool paintedOnTheWay = std::any_of(paints.seen.cbegin(), paints.seen.cend(),
        [&](const std::pair<int, int> &p) { return p.first > 1 && p.first < built; });
    // A build fast enough to show its rows in one go has no paint in between, so there is nothing
    // to judge and the test is skipped, not passed.
    if (!paintedOnTheWay)
        GTEST_SKIP() << "the build showed no rows before its end";
    for (const auto &[known, rows] : std::as_const(paints.seen))
        EXPECT_EQ(known, rows) << "a paint with rows held back";
}

TEST_F(ReportBuildersTest, KindsOfDatedRowsListTheSameRowsWhateverShareThePeriodHolds)
{
    // March holds most of the fixture's lines and contact records; many of
    // another year make it a small share. Either way the same rows come, in
    // the same order, with the same paths.
    const char16_t *kinds[] = {u"sfkjsbb", u"ysyf", u"dsjejs", u"kstx"};
    QList<QList<QStringList>> before;
    // Each call uses a new grid, so nothing of the build before can leak into the comparison, and
    // takes the texts of all cells below the header.
    auto rowsOf = [](const char16_t *kind) {
        VSFlexGrid grid;
        BuildReport(grid, march(QString::fromUtf16(kind)));
        QList<QStringList> rows;
        for (int r = 1; r < grid.Rows(); ++r) {
            QStringList row;
            for (int c = 0; c < grid.Cols(); ++c)
                row << grid.TextMatrix(r, c);
            rows << row;
        }
        return rows;
    };
    for (const char16_t *kind : kinds)
        before << rowsOf(kind);
    // The new lines all date from 2020 and go to contracts 1 to 3 in turn. Odd ones are settled in
    // full (5 of 5) and even ones are still open (1 of 5), so both ysyf and dsjejs have many more
    // lines to reject.
    for (int i = 0; i < 300; ++i)
        gConn.insert(u"T_ContractSZ"_s,
            {u"Contract_ID"_s, u"Ysyfje"_s, u"Ysyfrq"_s, u"Sssfje"_s, u"Sssfrq"_s, u"ISSP"_s},
            {1 + i % 3, 5, at(2020, 1 + i % 12, 1), i % 2 ? 5 : 1, at(2020, 1 + i % 12, 2), 0});
    // Likewise 300 reminders for customers 1 to 3, all of them set to remind but in 2020, so the
    // reminder day alone keeps them out of March.
    for (int i = 0; i < 300; ++i)
        gConn.insert(u"T_CustomerJL"_s, {u"Customer_ID"_s, u"IsTX"_s, u"DayTx"_s},
            {1 + i % 3, 1, at(2020, 1 + i % 12, 1)});
    for (qsizetype k = 0; k < std::size(kinds); ++k) {
        SCOPED_TRACE(QString::fromUtf16(kinds[k]).toStdString());
        // Two empty lists would be equal too, so the first result must have rows.
        EXPECT_FALSE(before[k].isEmpty());
        EXPECT_EQ(rowsOf(kinds[k]), before[k]);
    }
}

// The lines still due and the settled lines awaiting approval have indexes
// of their own: where they are a small share of the lines (a month of them),
// their reports read them through these (or, for a short period, through
// the date's index), never by a walk of every line. Where they are one line
// in ten or more (every year of them), the report walks the lines, which
// costs no more and can be read in short ranges.
TEST_F(ReportBuildersTest, DueAndPendingLinesAreWalkedOnlyWhereTheyAreOneLineInTen)
{
    // Lines over eight years, a seventh of them in March 2024; two in five
    // still due and one in five settled in full and awaiting approval, as a
    // large file holds them.
    gConn.execute(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<3000), "
                  "d(i, day) AS (SELECT i, CASE WHEN i % 7 = 0 THEN '2024-03-15' ELSE "
                  "date('2019-01-01', '+' || (i % 2900) || ' days') END FROM n) "
                  "INSERT INTO T_ContractSZ (Contract_ID, Ysyfje, Ysyfrq, Sssfje, Sssfrq, ISSP) "
                  "SELECT 1 + i % 6, 5, day || ' 00:00:00', CASE WHEN i % 5 < 2 THEN 0 ELSE 5 END, "
                  "day || ' 10:00:00', CASE WHEN i % 5 < 3 THEN 0 ELSE 1 END FROM d"_s);
    // The planner weighs an index by the statistics that ANALYZE stores; without them it would not
    // know how few lines fall into March.
    gConn.execute(u"ANALYZE"_s);
    struct Case {
        const char16_t *kind;
        bool applyPeriod;
        // Of the 3,000 lines about 430 are in March. Two fifths of those, some 170, are due and
        // one fifth, some 86, are pending: both are under one line in ten, so an index is
        // expected. Without the period the shares are about 40 and 20 percent, and the expectation
        // is null.
        const char16_t *index; // null: a walk of the lines
    } cases[] = {
        {u"ysyf", true, u"IX_ContractSZ_Due"},
        {u"dsjejs", true, u"IX_ContractSZ_Unapproved"},
        {u"dsjejs", false, nullptr},
        {u"ysyf", false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.kind).toStdString());
        // The condition is taken from the same function with the same kind and period, and its
        // bound values have to go along with its clause in the query below.
        const SqlFilter where
            = ReportCondition({QString::fromUtf16(c.kind), March1, March31, {}, c.applyPeriod});
        QSqlQuery q = gConn.query(u"EXPLAIN QUERY PLAN SELECT T_ContractSZ.ID, T_ContractSZ.Bz "
                                  "FROM T_Contract INNER JOIN T_ContractSZ ON "
                                  "T_Contract.ID=T_ContractSZ.Contract_ID"_s
                + where.whereClause() + u" ORDER BY T_ContractSZ.ID DESC"_s,
            where.binds);
        QStringList plan;
        // Column 3 of EXPLAIN QUERY PLAN holds the readable step, such as a SCAN or a SEARCH with
        // the index it uses.
        while (q.next())
            plan << q.value(3).toString();
        if (!c.index) {
            // The kind's own terms of the lines select them; no gathering.
            EXPECT_FALSE(where.clause.contains(u"IN (SELECT"_s)) << where.clause.toStdString();
            continue;
        }
        // On a string list `contains` compares whole entries, so this refuses the plain walk of
        // the table. The check for the index looks for a part of the text and therefore joins the
        // steps first.
        EXPECT_FALSE(plan.contains(u"SCAN T_ContractSZ"_s)) << plan.join(u"; "_s).toStdString();
        EXPECT_TRUE(plan.join(u' ').contains(QString::fromUtf16(c.index)))
            << plan.join(u"; "_s).toStdString();
    }
}

// A report over every line reads them in ranges, each a short read of its
// own: another workstation saving meanwhile can take its log into the file
// and start it again between two of them, rather than only once the report
// has read its last line.
TEST_F(ReportBuildersTest, TheLogStartsAgainWhileAReportReadsEveryLine)
{
    // The test is about restarting the write-ahead log, so it means nothing in another journal
    // mode.
    ASSERT_EQ(gConn.scalar(u"PRAGMA journal_mode"_s).toString().toLower(), u"wal"_s);
    // 16,000 contracts, every other one approved, with two or three settled
    // lines each, and the planner's statistics of them, as a large file has
    // them.
    gConn.execute(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<16000) "
                  "INSERT INTO T_Contract (ID, Bh, MC, SFLX, ZJE, ISSP) "
                  "SELECT 100 + i, 'B' || i, 'C' || i, 10 + i % 2, 100, i % 2 FROM n"_s);
    // 101 + i % 16000 runs over ids 101 to 16100, exactly the contracts just made. The 40,000
    // lines give each two or three, and half of the lines, 20,000, belong to approved contracts.
    gConn.execute(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<40000) "
                  "INSERT INTO T_ContractSZ (Contract_ID, Ysyfje, Ysyfrq, Sssfje, Sssfrq, ISSP) "
                  "SELECT 101 + i % 16000, 5, '2024-03-10 00:00:00', 5, '2024-03-15 10:00:00', 1 "
                  "FROM n"_s);
    gConn.execute(u"ANALYZE"_s);
    // The dates are filled in but the last field switches the period off, so the report has to
    // read every line.
    const ReportRequest everyYear {u"sfkjsbb"_s, March1, March31, {}, false};
    int rows = 0;
    {
        VSFlexGrid grid;
        BuildReport(grid, everyYear);
        // An undisturbed build gives the row count that the build with the saves in between must
        // reach as well.
        rows = grid.Rows();
    }
    // 20,000 lines of approved contracts, the header and some lines of the fixture must be there,
    // or the report would be too short to interrupt.
    ASSERT_GT(rows, 20000);
    int restarted = 0, tried = 0;
    {
        // A second connection to the same file plays the other workstation. It lives in this block
        // so that the object is gone when removeDatabase is called, because Qt warns about a
        // connection still in use.
        QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
        other.setDatabaseName(ws.databaseFile());
        // A checkpoint that a reader blocks gives up after 50 ms and reports itself busy, which
        // counts as tried but not restarted.
        other.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=50"_s);
        ASSERT_TRUE(other.open());
        VSFlexGrid grid;
        // While the report reads (its rows reach the grid once all are read):
        // a save, then the log taken in and started again.
        QTimer saver;
        saver.setInterval(2);
        QObject::connect(&saver, &QTimer::timeout, [&] {
            // Once rows are in the grid the reading is over and nothing would block the log, so
            // later attempts would flatter the count.
            if (grid.Rows() > 1)
                return;
            QSqlQuery save(other);
            // The save puts new pages into the log, so each checkpoint has work to do. It goes to
            // a table that this report does not read and so cannot change the row count.
            save.exec(u"INSERT INTO T_ContractExec (Contract_ID, Contract_Exec) VALUES (1, 'x')"_s);
            QSqlQuery checkpoint(other);
            if (checkpoint.exec(u"PRAGMA wal_checkpoint(RESTART)"_s) && checkpoint.next()) {
                ++tried;
                // The first column of the result is 0 when the checkpoint was not blocked; the
                // comparison then adds 1.
                restarted += checkpoint.value(0).toInt() == 0;
            }
        });
        saver.start();
        BuildReport(grid, everyYear);
        // The timer is stopped before the connection it writes through is closed.
        saver.stop();
        EXPECT_EQ(grid.Rows(), rows);
        other.close();
    }
    QSqlDatabase::removeDatabase(u"other"_s);
    // With fewer than three attempts the ratio below would say little.
    EXPECT_GE(tried, 3);
    // A read that stands in the log all along lets only the first start
    // again, before it began.
    EXPECT_GT(restarted, tried / 2) << restarted << " of " << tried;
}

// SQLite calls this at the start of each traced statement and hands back the pointer given at
// registration, here the address of the counter.
int countStatements(unsigned, void *context, void *, void *)
{
    ++*static_cast<int *>(context);
    return 0;
}

TEST_F(ReportBuildersTest, StatementsPerBuildDoNotGrowWithTheRows)
{
    // The driver returns its handle as a QVariant that holds a sqlite3 pointer. constData() points
    // to that pointer, hence the cast to a pointer to a pointer and the dereference.
    sqlite3 *db = *static_cast<sqlite3 *const *>(gConn.handle().driver()->handle().constData());
    // The connection keeps this variable's address while tracing is on, so tracing is switched off
    // before the test returns.
    int statements = 0;
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, countStatements, &statements);
    auto statementsOf = [&](const QString &kind) {
        VSFlexGrid grid;
        // The counter is reset just before the build, so each result covers one report and nothing
        // else.
        statements = 0;
        BuildReport(grid, march(kind));
        return statements;
    };
    QList<int> before;
    for (const ReportKind &kind : ReportKinds())
        before << statementsOf(kind.key);

    // More rows of every kind, each with names, categories and departments of its own.
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    // Each of the five new records refers, under its own id, to a department, a dictionary entry
    // and a customer of its own. A build that looked names up row by row, even with a cache, would
    // therefore need more statements than before.
    for (int i = 0; i < 5; ++i) {
        const int id = 5100 + i;
        gConn.insert(u"T_PactDeptKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {id, 2, u"组"_s});
        gConn.insert(u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {id, 80, u"人"_s});
        gConn.insert(u"T_Customer"_s, {u"ID"_s, u"Customer_Name"_s, u"ClassID"_s, u"SSBM"_s},
            {id, u"客"_s, 2, id});
        gConn.insert(u"T_Project"_s,
            {u"ID"_s, u"ClassID"_s, u"SSBM"_s, u"GCXZ"_s, u"HTQSRQ"_s, u"HTJZRQ"_s},
            {id, 2, id, id, at(2024, 3, 2), at(2024, 3, 3)});
        gConn.insert(u"T_Contract"_s,
            {u"ID"_s, u"Bh"_s, u"SFLX"_s, u"ZJE"_s, u"YWY"_s, u"JFKHID"_s, u"YFKHID"_s, u"SSBM"_s,
                u"ISSP"_s, u"XmID"_s, u"ADDTIME"_s},
            {id, QString::number(id), 10, 5, id, id, id, id, 1, id, at(2024, 3, 2)});
        // Lines alternate between unapproved (i = 0, 2, 4) and approved (i = 1, 3), and 1 of 5 is
        // paid, so reports that want an approved line and those that want an open, unapproved one
        // both grow.
        gConn.insert(u"T_ContractSZ"_s,
            {u"Contract_ID"_s, u"Ysyfje"_s, u"Ysyfrq"_s, u"Sssfje"_s, u"Sssfrq"_s, u"ISSP"_s,
                u"AddTime"_s},
            {id, 5, at(2024, 3, 2), 1, at(2024, 3, 2), i % 2, at(2024, 3, 2)});
        gConn.insert(u"T_ContractShop"_s, {u"Contract_ID"_s, u"Shop_ID"_s}, {id, id});
        gConn.insert(u"T_CustomerJL"_s, {u"Customer_ID"_s, u"IsTX"_s, u"DayTx"_s, u"JLZYD"_s},
            {id, 1, at(2024, 3, 2), id});
    }
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, countStatements, &statements);
    for (qsizetype k = 0; k < ReportKinds().size(); ++k) {
        SCOPED_TRACE(ReportKinds().at(k).key.toStdString());
        // A count of zero would mean that the trace saw nothing, and then equal counts would prove
        // nothing.
        EXPECT_GT(before.at(k), 0);
        EXPECT_EQ(statementsOf(ReportKinds().at(k).key), before.at(k));
    }
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
}

} // namespace
