/*
 * Checks how dictionary entries are loaded into a combo box and how column settings are loaded
 * into an editable grid. Each test constructs a Workstation first, adds its own rows through gConn
 * where it needs them, calls a fill function and reads the widget back. Rows under parent 900 or
 * the key Test_list are inserted here, while parent 7 and Contract_list are read as they already
 * stand in the database. The last test starts one fill inside another to pin down whose result
 * remains.
 */
#include "core/Globals.h"
#include "core/loaders/DictAndFieldSet.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/VSFlexGrid.h"
#include "tests/support/Workstation.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

void addDictRow(int id, int upId, const QString &name)
{
    gConn.insert(
        u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s, u"Isowner"_s}, {id, upId, name, 0});
}

// The fixed key Test_list lets a filter pick out just these rows. The memo is a QVariant so that a
// test can store null as well as an empty string.
void addFieldRow(const QString &name, const QVariant &width, int show, int order,
    const QVariant &memo, int edit = 1)
{
    gConn.insert(u"T_DataFiled"_s,
        {u"field_gettable"_s, u"field_table"_s, u"field_code"_s, u"field_name"_s, u"field_width"_s,
            u"field_show"_s, u"field_order"_s, u"field_memo"_s, u"field_edit"_s},
        {u"Test_list"_s, u"T_Contract"_s, u"Bh"_s, name, width, show, order, memo, edit});
}

// Joins text and id per entry, so one list comparison covers captions, item data and order
// together.
QStringList items(const ComboBox &list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << u"%1=%2"_s.arg(list.itemText(i)).arg(list.itemDataAt(i));
    return texts;
}

TEST(FillDictComboTest, ChildrenWithTheirIdsAndThePreselection)
{
    Workstation ws;
    addDictRow(900, 0, u"测试组"_s);
    addDictRow(901, 900, u"甲"_s);
    addDictRow(903, 900, u"乙"_s);
    addDictRow(905, 900, u"丙"_s);
    addDictRow(907, 901, u"孙"_s); // a grandchild is not listed

    struct Case {
        qint32 preselect;
        // Expected index, or -1 for no selection: 905 is the third child and gives 2, 0 matches no
        // child, and 907 exists but sits one level too deep to be listed.
        int selected;
    } cases[] = {{905, 2}, {901, 0}, {0, -1}, {907, -1}};
    for (const Case &c : cases) {
        ComboBox list;
        Mod_DataManager::FillDictCombo(900, c.preselect, &list);
        EXPECT_EQ(items(list), (QStringList {u"甲=901"_s, u"乙=903"_s, u"丙=905"_s}));
        EXPECT_EQ(list.currentIndex(), c.selected) << c.preselect;
        if (c.selected >= 0) {
            EXPECT_EQ(list.selectedItemData(), c.preselect);
        }
    }

    // The shipped receive/pay kinds; a parent without children leaves the list empty.
    ComboBox kinds;
    Mod_DataManager::FillDictCombo(7, 11, &kinds);
    EXPECT_EQ(items(kinds), (QStringList {u"收款=10"_s, u"付款=11"_s}));
    EXPECT_EQ(kinds.currentText(), u"付款"_s);
    ComboBox none;
    Mod_DataManager::FillDictCombo(80, 0, &none);
    EXPECT_EQ(none.count(), 0);
}

TEST(FillFieldSetGridTest, LayoutOrderAndEditing)
{
    Workstation ws;
    // Inserted out of order on purpose. The two shown rows must come out by order number, 1 before
    // 2, and the hidden row follows them although its order is also 1. The row with edit 0 is
    // rejected by the filter, which leaves three rows plus the header.
    addFieldRow(u"合同名称"_s, 2400, 1, 2, u"名称"_s);
    addFieldRow(u"备注"_s, 900, 0, 1, QVariant()); // hidden columns come last
    addFieldRow(u"合同编号"_s, 1400, 1, 1, u"编号"_s);
    addFieldRow(u"不可设置"_s, 900, 1, 0, u""_s, 0);
    const SqlFilter condition {u"field_gettable=? and field_edit=1"_s, {u"Test_list"_s}};

    VSFlexGrid grid;
    grid.setRows(5); // an earlier fill is gone
    Mod_DataManager::FillFieldSetGrid(&grid, condition);

    ASSERT_EQ(grid.Rows(), 4);
    ASSERT_EQ(grid.Cols(), 6);
    EXPECT_EQ(grid.FixedRows(), 1);
    const QStringList header {
        u"ID"_s, u"字段名"_s, u"显示宽度"_s, u"是否显示"_s, u"排序"_s, u"说明"_s};
    const int widths[] = {600, 1500, 900, 900, 900, 3500};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(grid.TextMatrix(0, c), header[c]);
        EXPECT_EQ(grid.ColWidth(c), widths[c]);
    }
    for (int r = 0; r < grid.Rows(); ++r)
        EXPECT_EQ(grid.RowHeight(r), 280);
    EXPECT_TRUE(grid.ColHidden(0));
    QStringList rows;
    // The comparison starts at column 1 because the ids are not set by this test; column 0 is only
    // checked for being filled.
    for (int r = 1; r < grid.Rows(); ++r) {
        QStringList cells;
        for (int c = 1; c < 6; ++c)
            cells << grid.TextMatrix(r, c);
        rows << cells.join(u'|');
    }
    EXPECT_EQ(rows,
        (QStringList {
            u"合同编号|1400|1|1|编号"_s, u"合同名称|2400|1|2|名称"_s, u"备注|900|0|1|"_s}));
    EXPECT_FALSE(grid.TextMatrix(1, 0).isEmpty());
    // The choices run from 0 to the number of data rows, so three rows give four entries.
    EXPECT_EQ(grid.ColComboList(4), u"0|1|2|3"_s);
    EXPECT_EQ(grid.ColDataType(3), GridDataType::Boolean);
    EXPECT_TRUE(grid.CellChecked(1, 3));
    EXPECT_FALSE(grid.CellChecked(3, 3));

    // The operator edits a caption and unticks a box.
    QAbstractItemModel *m = grid.model();
    EXPECT_TRUE(grid.Editable());
    // Model rows do not count the fixed header: model row 0 is grid row 1, and the untick at model
    // row 1 shows up in grid row 2. The apostrophe must be kept as typed.
    EXPECT_TRUE(m->setData(m->index(0, 1), u"合同'编号"_s, Qt::EditRole));
    EXPECT_TRUE(m->setData(m->index(1, 3), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(grid.TextMatrix(1, 1), u"合同'编号"_s);
    EXPECT_FALSE(grid.CellChecked(2, 3));

    // No matching row: the header alone and an order list of just "0".
    Mod_DataManager::FillFieldSetGrid(&grid, {u"field_gettable=?"_s, {u"Nothing"_s}});
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_EQ(grid.ColComboList(4), u"0"_s);
}

TEST(FillFieldSetGridTest, ShippedContractColumns)
{
    Workstation ws;
    VSFlexGrid grid;
    Mod_DataManager::FillFieldSetGrid(
        &grid, {u"field_gettable=? and field_edit=1"_s, {u"Contract_list"_s}});
    const int expected = gConn
                             .scalar(u"select count(*) from T_DataFiled where "
                                     "field_gettable='Contract_list' and field_edit=1"_s)
                             .toInt();
    // Without this check an empty table would satisfy the two comparisons below.
    EXPECT_GT(expected, 0);
    EXPECT_EQ(grid.Rows(), expected + 1);
    EXPECT_EQ(grid.ColComboList(4).split(u'|').size(), expected + 1);
}

TEST(FillFieldSetGridTest, ANewerFillOfTheSameGridWins)
{
    Workstation ws;
    for (int i = 0; i < 5; ++i)
        addFieldRow(u"列%1"_s.arg(i), 1000, 1, i, u""_s);
    VSFlexGrid grid;
    // The second fill starts during the first one's turn of the event loop.
    QTimer::singleShot(0, [&grid] {
        Mod_DataManager::FillFieldSetGrid(
            &grid, {u"field_gettable=? and field_order<2"_s, {u"Test_list"_s}});
    });
    // The zero timer can fire only if this call lets events run. The inner fill matches orders 0
    // and 1, giving two rows and the header; if the outer result won, there would be six rows.
    Mod_DataManager::FillFieldSetGrid(&grid, {u"field_gettable=?"_s, {u"Test_list"_s}});
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.TextMatrix(1, 1), u"列0"_s);
    EXPECT_EQ(grid.TextMatrix(2, 1), u"列1"_s);
    EXPECT_EQ(grid.ColComboList(4), u"0|1|2"_s);
}

} // namespace
