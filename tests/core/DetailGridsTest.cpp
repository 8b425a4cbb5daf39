/*
 * Checks the grids that list the records belonging to a contract, delivery or customer. Each test
 * inserts rows through gConn, calls a loader with a grid and a condition whose question marks are
 * bound to the values beside it, and compares the cell texts. Records of another parent are added
 * throughout, so that a loader ignoring its condition would be caught. The later tests cover a
 * fill overtaken by another one or by the end of its grid, and the row store TextRows, which needs
 * neither grid nor database.
 */
#include "core/loaders/DetailGrids.h"
#include "core/loaders/RecordGrid.h"
#include "core/Globals.h"
#include "platform/ui/VSFlexGrid.h"
#include "tests/support/Workstation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Loader = void (*)(VSFlexGrid *, const SqlFilter &);

// Two moments of one day: the first shows as "2024-3-5", the second as "2024-3-5 14:30:05", so a
// cell tells which of the two it was filled from.
const QDateTime Midnight(QDate(2024, 3, 5), QTime(0, 0));
const QDateTime Afternoon(QDate(2024, 3, 5), QTime(14, 30, 5));

QStringList rowTexts(const VSFlexGrid &grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid.Cols(); ++c)
        cells << grid.TextMatrix(row, c);
    return cells;
}

// Starts at row 1, since row 0 holds the captions.
QList<QStringList> dataRows(const VSFlexGrid &grid)
{
    QList<QStringList> rows;
    for (int r = 1; r < grid.Rows(); ++r)
        rows << rowTexts(grid, r);
    return rows;
}

QString idText(qint64 id)
{
    return QString::number(id);
}

TEST(DetailGridsTest, HeadersAndWidthsOfEveryGrid)
{
    Workstation ws;
    // One grid's expected heading. Captions and widths must be of equal length, because the widths
    // are read by the index of the grid's column.
    struct Layout {
        const char *name;
        Loader load;
        SqlFilter condition;
        QStringList captions;
        std::vector<int> widths; // -1: the grid's own width stays
    } layouts[] = {
        {"deliveries", Mod_DataManager::FillContractFhxxGrid, {u"Contract_ID=?"_s, {1}},
            {u"ID"_s, u"发货人"_s, u"发货时间"_s, u"收货人"_s, u"收货时间"_s, u"收货地址"_s,
                u"收货人座机"_s, u"收货人手机"_s, u"备注"_s, u"添加人"_s, u"添加时间"_s, u"审批"_s},
            {600, 1000, 1300, 1300, 1300, 2500, 1500, 1500, 1500, 1500, 1600, 1500}},
        {"execution", Mod_DataManager::FillContractExecGrid, {u"Contract_ID=?"_s, {1}},
            {u"ID"_s, u"执行日期"_s, u"执行描述"_s, u"负责人"_s, u"填写人"_s, u"填写时间"_s,
                u"备注"_s},
            {600, 1000, 4000, 1000, 1000, 2000, 4000}},
        {"reminders", Mod_DataManager::FillContractTxGrid, {u"Contract_ID=?"_s, {1}},
            {u"ID"_s, u"提醒日期"_s, u"事务主题"_s, u"详细描述"_s, u"填写人"_s, u"填写时间"_s},
            {600, 1000, 3000, 4000, 1000, 2000}},
        {"changes", Mod_DataManager::FillContractBgGrid, {u"Contract_ID=?"_s, {1}},
            {u"ID"_s, u"变更字段"_s, u"变更前"_s, u"变更后"_s, u"变更人"_s, u"变更时间"_s},
            {600, 2000, 4000, 4000, 1000, 1500}},
        {"goods with category", Mod_DataManager::FillContractShopSumGrid,
            {u"t1.Contract_ID=?"_s, {1}},
            {u"ID"_s, u"货品名称"_s, u"货品分类"_s, u"货品单价"_s, u"数量"_s, u"金额"_s, u"备注"_s,
                u"添加人"_s, u"添加时间"_s},
            {500, 3000, 2000, 1000, 1000, 1800, 3000, 1500, 1500}},
        {"goods with number", Mod_DataManager::FillContractShopGrid, {u"t1.Contract_ID=?"_s, {1}},
            {u"ID"_s, u"货品ID"_s, u"货品编号"_s, u"货品名称"_s, u"规格"_s, u"单位"_s, u"数量"_s,
                u"单价"_s, u"金额"_s, u"备注"_s},
            {600, 900, 1000, 2000, 1000, 1000, 1000, 1500, 1500, 1500}},
        {"delivery goods", Mod_DataManager::FillFhxxShopGrid, {u"1<>1"_s, {}},
            {u"ID"_s, u"货品ID"_s, u"货品编号"_s, u"货品名称"_s, u"规格"_s, u"单位"_s, u"数量"_s,
                u"单价"_s, u"金额"_s, u"出厂编号"_s, u"备注"_s},
            {600, 900, 1000, 2000, 1000, 1000, 1000, 1500, 1500, 1500, 1500}},
        {"contacts", Mod_DataManager::FillCustomerJlGrid, {u"Customer_ID=?"_s, {1}},
            {u"ID"_s, u"联系方式"_s, u"联系内容"_s, u"重要度"_s, u"备忘设置"_s, u"提醒日期"_s,
                u"联系日期"_s, u"联系人"_s},
            {-1, 1200, 6500, 1000, 1000, 1500, 2000, 2000}},
    };
    // A record of another parent must not show anywhere.
    gConn.insert(u"T_ContractFHXX"_s, {u"ID"_s, u"Contract_ID"_s}, {1, 2});
    // This line has the delivery id 0, yet the condition 1<>1 of the delivery goods must still
    // give an empty grid.
    gConn.insert(u"T_FhxxShop"_s, {u"ID"_s, u"Fhxx_ID"_s, u"Shop_ID"_s}, {1, 0, 1});

    for (const Layout &l : layouts) {
        SCOPED_TRACE(l.name);
        VSFlexGrid grid;
        // The grid starts with leftovers: 20 data rows that the fill has to remove, and a width of
        // 777 that survives only where a loader leaves the column alone. Of the layouts above,
        // that is the first column of the contacts.
        grid.setRows(21); // what an earlier fill left
        grid.setColWidth(0, 777);
        l.load(&grid, l.condition);

        // The header alone is left. Both counts are asserted, since the loop below would otherwise
        // read past the end of the widths.
        ASSERT_EQ(grid.Rows(), 1);
        ASSERT_EQ(grid.Cols(), l.captions.size());
        EXPECT_EQ(grid.FixedRows(), 1);
        EXPECT_EQ(grid.RowHeight(0), 280);
        EXPECT_EQ(rowTexts(grid, 0), l.captions);
        for (int c = 0; c < grid.Cols(); ++c)
            EXPECT_EQ(grid.ColWidth(c), l.widths[size_t(c)] < 0 ? 777 : l.widths[size_t(c)]) << c;
    }
}

TEST(DetailGridsTest, DeliveriesNewestFirstWithTheirApproval)
{
    Workstation ws;
    const QStringList columns {u"ID"_s, u"Contract_ID"_s, u"Fhr"_s, u"FHSJ"_s, u"Shr"_s, u"SHSJ"_s,
        u"Shdz"_s, u"Shrzj"_s, u"Shrsj"_s, u"BZ"_s, u"Addren"_s, u"Addtime"_s, u"ISSP"_s};
    // Rows go in as 5, 9, 7 and 8, so the expected order 9, 7, 5 can come neither from the order
    // of insertion nor from its reverse. Row 5 has nothing but its ids, and its empty approval
    // must read as "否", like the 0 of row 7.
    gConn.insert(
        u"T_ContractFHXX"_s, columns, {5, 1, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, QVariant()});
    gConn.insert(u"T_ContractFHXX"_s, columns,
        {9, 1, u"顺丰"_s, Midnight, u"李四"_s, Afternoon, u"北京市海淀区"_s, u"010-6288"_s,
            u"13900000000"_s, u"易碎"_s, u"Admin"_s, Afternoon, 1});
    gConn.insert(
        u"T_ContractFHXX"_s, columns, {7, 1, u"自提"_s, {}, {}, {}, {}, {}, {}, {}, {}, {}, 0});
    gConn.insert(
        u"T_ContractFHXX"_s, columns, {8, 2, u"别的合同"_s, {}, {}, {}, {}, {}, {}, {}, {}, {}, 1});

    VSFlexGrid grid;
    Mod_DataManager::FillContractFhxxGrid(&grid, {u"Contract_ID=?"_s, {1}});
    EXPECT_EQ(dataRows(grid),
        (QList<QStringList> {
            {u"9"_s, u"顺丰"_s, u"2024-3-5"_s, u"李四"_s, u"2024-3-5 14:30:05"_s, u"北京市海淀区"_s,
                u"010-6288"_s, u"13900000000"_s, u"易碎"_s, u"Admin"_s, u"2024-3-5 14:30:05"_s,
                u"是"_s},
            {u"7"_s, u"自提"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s,
                u"否"_s},
            {u"5"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"否"_s},
        }));
    // Row 0 is included: the header is as high as the data rows.
    for (int r = 0; r < grid.Rows(); ++r)
        EXPECT_EQ(grid.RowHeight(r), 280);

    // Refilling a grid of 20 rows with a condition that matches two records.
    grid.setRows(21);
    // Records 5 and 8 belong to different contracts, so the condition alone selects and no
    // contract is implied. Three rows are the header and two records, with 8 on top.
    Mod_DataManager::FillContractFhxxGrid(&grid, {u"ID in (?, ?)"_s, {5, 8}});
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.TextMatrix(1, 0), u"8"_s);
}

TEST(DetailGridsTest, ExecutionRemindersAndChangesInColumnOrder)
{
    Workstation ws;
    // The columns are written in another order than the grid shows them, and the values of a case
    // differ from each other, so two cells that changed places would be noticed.
    struct Case {
        const char *name;
        Loader load;
        QString table;
        QStringList columns; // after Contract_ID
        QVariantList values;
        QStringList shown; // after the id
    } cases[] = {
        {"execution", Mod_DataManager::FillContractExecGrid, u"T_ContractExec"_s,
            {u"Contract_Memo"_s, u"AddTime"_s, u"Contract_AddRen"_s, u"Contract_Fzr"_s,
                u"Contract_Exec"_s, u"Contract_Addtime"_s},
            {u"按期"_s, Afternoon, u"Admin"_s, u"王经理"_s, u"首批到货"_s, Midnight},
            {u"2024-3-5"_s, u"首批到货"_s, u"王经理"_s, u"Admin"_s, u"2024-3-5 14:30:05"_s,
                u"按期"_s}},
        {"reminders", Mod_DataManager::FillContractTxGrid, u"T_ContractTx"_s,
            {u"AddTime"_s, u"AddRen"_s, u"Xxms"_s, u"Swzt"_s, u"Txrq"_s},
            {Afternoon, u"Admin"_s, u"带上发票"_s, u"回访"_s, Midnight},
            {u"2024-3-5"_s, u"回访"_s, u"带上发票"_s, u"Admin"_s, u"2024-3-5 14:30:05"_s}},
        {"changes", Mod_DataManager::FillContractBgGrid, u"T_ContractBG"_s,
            {u"AddTime"_s, u"addren"_s, u"bgh"_s, u"bgq"_s, u"BgfiledName"_s},
            {Afternoon, u"Admin"_s, u"12.5"_s, u"10"_s, u"合同金额"_s},
            {u"合同金额"_s, u"10"_s, u"12.5"_s, u"Admin"_s, u"2024-3-5 14:30:05"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList columns = QStringList {u"Contract_ID"_s} + c.columns;
        // Three records: a full one, a later one with nothing but its contract, and a full one of
        // contract 2 that must stay out. The later one comes first in the grid, which also shows
        // that empty fields do not stop a fill.
        const qint64 older = gConn.insert(c.table, columns, QVariantList {1} + c.values);
        const qint64 newer = gConn.insert(c.table, {u"Contract_ID"_s}, {1});
        gConn.insert(c.table, columns, QVariantList {2} + c.values);

        VSFlexGrid grid;
        c.load(&grid, {u"Contract_ID=?"_s, {1}});
        ASSERT_EQ(grid.Rows(), 3);
        // For the record without values the id is enough; the row below it is compared cell by
        // cell.
        EXPECT_EQ(rowTexts(grid, 1)[0], idText(newer));
        EXPECT_EQ(rowTexts(grid, 2), QStringList {idText(older)} + c.shown);
    }
}

// Goods lines need a category and an article behind them. Phones (902) lie below electronics
// (901), which gives the path with two steps that the category grid shows.
class GoodsGridsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gConn.insert(u"T_ShopKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {901, 0, u"电子"_s});
        gConn.insert(u"T_ShopKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {902, 901, u"手机"_s});
        // The article's own price of 99 differs from the prices of the lines, so a grid that took
        // the price from the article would fail.
        goods = gConn.insert(u"T_ShopList"_s,
            {u"Bh"_s, u"ClassID"_s, u"MC"_s, u"Gg"_s, u"Dw"_s, u"Dj"_s},
            {u"HP-1"_s, 902, u"手机X"_s, u"64G"_s, u"台"_s, 99});
    }

    // Quantity, price and note may be null. The person and the time are the same for each line, so
    // tests tell lines apart by the returned id.
    qint64 addLine(qint32 contract, const QVariant &shop, const QVariant &quantity,
        const QVariant &price, const QVariant &note)
    {
        return gConn.insert(u"T_ContractShop"_s,
            {u"Contract_ID"_s, u"Shop_ID"_s, u"SL"_s, u"DJ"_s, u"BZ"_s, u"Addren"_s, u"Addtime"_s},
            {contract, shop, quantity, price, note, u"Admin"_s, Afternoon});
    }

    Workstation ws;
    qint64 goods = 0;
};

TEST_F(GoodsGridsTest, ContractGoodsWithCategoryPathAndAmount)
{
    // The four lines cover the cases of the amount. 3 × 12.5 gives 37.5; a missing quantity leaves
    // both quantity and amount blank, not 0. The article 4040 does not exist, yet its line stays
    // in the grid with name and category blank, and 3 × 0.1 must read "0.3" without the stray
    // digits of binary fractions. The last line belongs to contract 2.
    const qint64 full = addLine(1, goods, 3, 12.5, u"赠品"_s);
    const qint64 noQuantity = addLine(1, goods, QVariant(), 12.5, QVariant());
    const qint64 missingGoods = addLine(1, 4040, 3, 0.1, QVariant());
    addLine(2, goods, 1, 1, QVariant());

    VSFlexGrid grid;
    Mod_DataManager::FillContractShopSumGrid(&grid, {u"t1.Contract_ID=?"_s, {1}});
    EXPECT_EQ(dataRows(grid),
        (QList<QStringList> {
            {idText(missingGoods), u""_s, u""_s, u"0.1"_s, u"3"_s, u"0.3"_s, u""_s, u"Admin"_s,
                u"2024-3-5 14:30:05"_s},
            {idText(noQuantity), u"手机X"_s, u"\\\\电子\\\\手机"_s, u"12.5"_s, u""_s, u""_s, u""_s,
                u"Admin"_s, u"2024-3-5 14:30:05"_s},
            {idText(full), u"手机X"_s, u"\\\\电子\\\\手机"_s, u"12.5"_s, u"3"_s, u"37.5"_s,
                u"赠品"_s, u"Admin"_s, u"2024-3-5 14:30:05"_s},
        }));
}

TEST_F(GoodsGridsTest, GoodsOfTheContractsOfACustomerAndOfADelivery)
{
    // Makes a contract between two customers. SSBM is 3 throughout, to meet the condition used
    // below.
    const auto contract = [](const QVariant &partyA, const QVariant &partyB) {
        return qint32(gConn.insert(
            u"T_Contract"_s, {u"JFKHID"_s, u"YFKHID"_s, u"SSBM"_s}, {partyA, partyB, 3}));
    };
    // Customer 77 is the first party of one contract and the second party of another, and both
    // lines are wanted. The third contract does not involve 77.
    const qint64 asA = addLine(contract(77, 1), goods, 3, 12.5, u"赠品"_s);
    const qint64 asB = addLine(contract(1, 77), goods, 2, 4, QVariant());
    addLine(contract(1, 2), goods, 1, 1, QVariant());

    VSFlexGrid grid;
    // The condition may hold a whole subquery. Its question marks are bound in order, so 77 is
    // given twice.
    Mod_DataManager::FillContractShopGrid(&grid,
        {u"t1.Contract_ID in (select ID from T_Contract where (JFKHID=? or YFKHID=?) and (SSBM=3))"_s,
            {77, 77}});
    const QString g = idText(goods);
    // The line added last comes first: 2 × 4 gives 8, then 3 × 12.5 gives 37.5.
    EXPECT_EQ(dataRows(grid),
        (QList<QStringList> {
            {idText(asB), g, u"HP-1"_s, u"手机X"_s, u"64G"_s, u"台"_s, u"2"_s, u"4"_s, u"8"_s,
                u""_s},
            {idText(asA), g, u"HP-1"_s, u"手机X"_s, u"64G"_s, u"台"_s, u"3"_s, u"12.5"_s, u"37.5"_s,
                u"赠品"_s},
        }));

    // Goods lines of a delivery that is not saved yet carry the delivery id 0.
    const QStringList columns {
        u"ID"_s, u"Fhxx_ID"_s, u"Shop_ID"_s, u"SL"_s, u"DJ"_s, u"CCBH"_s, u"BZ"_s};
    // The first line gives 2 × 1.25 = 2.5. The second has no price, so its price and amount stay
    // blank, and the third belongs to delivery 4 and is left out.
    gConn.insert(u"T_FhxxShop"_s, columns, {1, 0, goods, 2, 1.25, u"SN-1"_s, u"外包装破损"_s});
    gConn.insert(u"T_FhxxShop"_s, columns, {2, 0, goods, 1, QVariant(), QVariant(), QVariant()});
    gConn.insert(u"T_FhxxShop"_s, columns, {3, 4, goods, 1, 1, u"SN-3"_s, QVariant()});
    // The grid still holds the contract's goods. This loader has one column more, the factory
    // number, so the fill must replace the columns as well as the rows.
    Mod_DataManager::FillFhxxShopGrid(&grid, {u"Fhxx_ID=?"_s, {0}});
    EXPECT_EQ(dataRows(grid),
        (QList<QStringList> {
            {u"2"_s, g, u"HP-1"_s, u"手机X"_s, u"64G"_s, u"台"_s, u"1"_s, u""_s, u""_s, u""_s,
                u""_s},
            {u"1"_s, g, u"HP-1"_s, u"手机X"_s, u"64G"_s, u"台"_s, u"2"_s, u"1.25"_s, u"2.5"_s,
                u"SN-1"_s, u"外包装破损"_s},
        }));
    // A condition that is never true empties the grid down to its header.
    Mod_DataManager::FillFhxxShopGrid(&grid, {u"1<>1"_s, {}});
    EXPECT_EQ(grid.Rows(), 1);
}

TEST(DetailGridsTest, ContactRecordsWithLookUps)
{
    Workstation ws;
    const QStringList dict {u"ID"_s, u"UpID"_s, u"MC"_s};
    // The contacts store ids for the way of contact and the importance, and the grid shows the
    // dictionary's texts for them.
    gConn.insert(u"T_DataDictionary"_s, dict, {901, 32, u"电话"_s});
    gConn.insert(u"T_DataDictionary"_s, dict, {902, 37, u"重要"_s});
    gConn.insert(u"T_User"_s, {u"Zh"_s, u"xm"_s}, {u"zhang"_s, u"张三"_s});
    // A user without a name: the grid has to fall back on the account.
    gConn.insert(u"T_User"_s, {u"Zh"_s, u"xm"_s}, {u"li"_s, QVariant()});

    const QStringList columns {u"Customer_ID"_s, u"JLStyle"_s, u"JLContent"_s, u"JLZYD"_s,
        u"IsTX"_s, u"DayTx"_s, u"addren"_s, u"addtime"_s};
    // A full record, where each look-up finds its text and the account zhang becomes the user's
    // name.
    const qint64 oldest = gConn.insert(u"T_CustomerJL"_s, columns,
        {1, 901, u"报价"_s, 902, 1, QDateTime(QDate(2024, 3, 8), QTime(0, 0)), u"zhang"_s,
            Afternoon});
    // Neither 999 nor 0 is in the dictionary, so both cells stay blank. No user has the account
    // 王五, and the stored text is shown as it is.
    const qint64 typed = gConn.insert(
        u"T_CustomerJL"_s, columns, {1, 999, u"面谈"_s, 0, 0, QVariant(), u"王五"_s, Midnight});
    // An empty reminder flag reads the same as 0, "不提醒".
    const qint64 unnamed = gConn.insert(u"T_CustomerJL"_s, columns,
        {1, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), u"li"_s, QVariant()});
    // Without a stored person the cell is blank, unlike that of an unknown account.
    const qint64 nobody = gConn.insert(u"T_CustomerJL"_s, columns,
        {1, 901, u"回电"_s, 902, 0, QVariant(), QVariant(), QVariant()});
    gConn.insert(u"T_CustomerJL"_s, columns,
        {2, 901, u"别的客户"_s, 902, 0, QVariant(), u"zhang"_s, Midnight});

    VSFlexGrid grid;
    Mod_DataManager::FillCustomerJlGrid(&grid, {u"Customer_ID=?"_s, {1}});
    EXPECT_EQ(dataRows(grid),
        (QList<QStringList> {
            {idText(nobody), u"电话"_s, u"回电"_s, u"重要"_s, u"不提醒"_s, u""_s, u""_s, u""_s},
            {idText(unnamed), u""_s, u""_s, u""_s, u"不提醒"_s, u""_s, u""_s, u"li"_s},
            {idText(typed), u""_s, u"面谈"_s, u""_s, u"不提醒"_s, u""_s, u"2024-3-5"_s, u"王五"_s},
            {idText(oldest), u"电话"_s, u"报价"_s, u"重要"_s, u"提醒"_s, u"2024-3-8"_s,
                u"2024-3-5 14:30:05"_s, u"张三"_s},
        }));
}

TEST(DetailGridsTest, ANewerFillDuringATurnWins)
{
    Workstation ws;
    // Three records for customer 1 and one for customer 2, so the number of rows tells whose fill
    // is in the grid.
    for (int customer : {1, 1, 1, 2})
        gConn.insert(u"T_CustomerJL"_s, {u"Customer_ID"_s, u"JLContent"_s},
            {customer, u"客户%1"_s.arg(customer)});

    VSFlexGrid grid;
    // The timer can fire only when the outer fill lets the event loop run. The inner fill then
    // completes, and the outer one must notice on its return that the grid is no longer its own.
    QTimer::singleShot(0, &grid, [&grid] {
        Mod_DataManager::FillCustomerJlGrid(&grid, {u"Customer_ID=?"_s, {2}});
    });
    Mod_DataManager::FillCustomerJlGrid(&grid, {u"Customer_ID=?"_s, {1}});
    // The header and the single record of customer 2. Had the outer fill gone on, or never given
    // the loop a turn, rows of customer 1 would be here.
    ASSERT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.TextMatrix(1, 2), u"客户2"_s);

    // A grid closed during a turn ends the fill.
    gConn.insert(u"T_ContractShop"_s, {u"Contract_ID"_s, u"SL"_s}, {1, 1});
    gConn.insert(u"T_ContractShop"_s, {u"Contract_ID"_s, u"SL"_s}, {1, 2});
    auto *closing = new VSFlexGrid;
    // The timer hangs on the application object, not on the grid it deletes. Once the fill has
    // returned, the pointer must not be used again, so no check of the grid follows.
    QTimer::singleShot(0, QCoreApplication::instance(), [closing] { delete closing; });
    Mod_DataManager::FillContractShopSumGrid(closing, {u"t1.Contract_ID=?"_s, {1}});
}

} // namespace

// Rows handed from a thread beside the window keep each cell where it was,
// however many cells a row brought and whatever they hold.
TEST(TextRowsTest, EveryCellComesBackInItsPlace)
{
    // Three cells to a row, whatever is appended: shorter rows are filled up with empty cells, and
    // a fourth cell is dropped. An empty list still counts as a row, otherwise the rows after it
    // would move up.
    Mod_DataManager::TextRows rows(3);
    const QList<QStringList> given {{u"1"_s, u"甲公司"_s, u"2024-3-5"_s}, {u""_s, u""_s, u""_s},
        {u"only one"_s}, {u"a"_s, u"b"_s, u"c"_s, u"dropped"_s}, {}};
    for (const QStringList &row : given)
        rows.append(row);
    ASSERT_EQ(rows.rows(), given.size());
    const QList<QStringList> expected {{u"1"_s, u"甲公司"_s, u"2024-3-5"_s}, {u""_s, u""_s, u""_s},
        {u"only one"_s, u""_s, u""_s}, {u"a"_s, u"b"_s, u"c"_s}, {u""_s, u""_s, u""_s}};
    // One Cells object serves all the rows, so a short row that follows a full one must not show
    // the earlier row's texts.
    Mod_DataManager::TextRows::Cells cells;
    for (qsizetype r = 0; r < rows.rows(); ++r) {
        rows.row(r, cells);
        QStringList got;
        // The cells are views, not strings of their own, so each is copied before the next call
        // fills the same object again.
        for (QStringView cell : cells)
            got << cell.toString();
        EXPECT_EQ(got, expected[r]) << "row " << r;
    }
}
