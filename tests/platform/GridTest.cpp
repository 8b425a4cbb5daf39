#include "platform/ui/DatePicker.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VSFlexGrid.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList column(const VSFlexGrid &grid, int col)
{
    QStringList texts;
    for (int r = 0; r < grid.Rows(); ++r)
        texts << grid.TextMatrix(r, col);
    return texts;
}

// A header row and three rows, as a loader leaves them.
void fillSample(VSFlexGrid &grid)
{
    grid.setRows(1);
    grid.setCols(3);
    grid.setTextMatrix(0, 0, u"ID"_s);
    grid.setTextMatrix(0, 1, u"签订日期"_s);
    grid.setTextMatrix(0, 2, u"金额"_s);
    grid.AddItem({u"1"_s, u"2024-3-5"_s, u"900"_s});
    grid.AddItem({u"2"_s, u"2023-12-31 14:30:00"_s, u"1000.5"_s});
    grid.AddItem({u"3"_s, u"2024-10-1"_s, u"95"_s});
}

TEST(VSFlexGridTest, TextsRowsColumnsAndTheHeaderRow)
{
    VSFlexGrid grid;
    fillSample(grid);
    EXPECT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.Cols(), 3);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), u"签订日期"_s);
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), u"2024-3-5"_s);

    // Longer and shorter texts replace a cell; the other cells keep theirs.
    grid.setTextMatrix(2, 1, u"一段比原来长得多的文字"_s);
    grid.setTextMatrix(1, 2, u"9"_s);
    EXPECT_EQ(grid.TextMatrix(2, 1), u"一段比原来长得多的文字"_s);
    EXPECT_EQ(grid.TextMatrix(1, 2), u"9"_s);
    EXPECT_EQ(grid.TextMatrix(1, 1), u"2024-3-5"_s);
    EXPECT_EQ(grid.TextMatrix(9, 9), u""_s); // outside the grid

    // A short row leaves the remaining cells empty; extra cells are dropped.
    grid.AddItem({u"4"_s});
    grid.AddItem({u"5"_s, u"a"_s, u"b"_s, u"c"_s});
    EXPECT_EQ(column(grid, 2).mid(4), (QStringList {u""_s, u"b"_s}));

    // Fewer columns keep the texts of those left; more add empty ones.
    grid.setCols(2);
    grid.setCols(4);
    EXPECT_EQ(grid.TextMatrix(1, 1), u"2024-3-5"_s);
    EXPECT_EQ(grid.TextMatrix(1, 2), u""_s);

    // Back to the header alone, as every loader starts; the header stays.
    grid.setRows(1);
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(grid.TextMatrix(0, 0), u"ID"_s);

    // Without a fixed row the header is an ordinary row.
    fillSample(grid);
    grid.setFixedRows(0);
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(grid.model()->index(0, 0).data().toString(), u"ID"_s);
    grid.setFixedRows(1);
    EXPECT_EQ(grid.model()->rowCount(), 3);
}

TEST(VSFlexGridTest, ManyEditsKeepEveryText)
{
    // Edits leave old text behind in the buffer; compaction must keep every cell right.
    VSFlexGrid grid;
    grid.setCols(2);
    for (int i = 0; i < 3000; ++i)
        grid.AddItem({QString::number(i), u"x"_s});
    for (int round = 0; round < 30; ++round)
        for (int r = 1; r < grid.Rows(); r += 7)
            grid.setTextMatrix(r, 1, u"值%1-%2"_s.arg(r).arg(round));
    grid.setRowBold(8, true);
    for (int r = grid.Rows() - 1; r > 2000; --r)
        grid.RemoveItem(r);
    EXPECT_EQ(grid.Rows(), 2001);
    EXPECT_EQ(grid.TextMatrix(8, 1), u"值8-29"_s);
    EXPECT_EQ(grid.TextMatrix(9, 1), u"x"_s);
    EXPECT_EQ(grid.TextMatrix(2000, 0), u"1999"_s);
    EXPECT_TRUE(grid.CellBold(8, 0));
    EXPECT_FALSE(grid.CellBold(9, 0));
}

TEST(VSFlexGridTest, SizesInTwipsAndHiddenColumns)
{
    VSFlexGrid grid;
    fillSample(grid);
    grid.setColWidth(1, 1500);
    grid.setRowHeight(0, 280);
    grid.setRowHeight(2, 600);
    grid.setColHidden(0, true);
    EXPECT_EQ(grid.ColWidth(1), 1500);
    EXPECT_EQ(grid.columnWidth(1), 100);
    EXPECT_EQ(grid.RowHeight(2), 600);
    EXPECT_EQ(grid.rowHeight(1), 40);
    EXPECT_EQ(grid.RowHeight(1), 280);
    EXPECT_TRUE(grid.ColHidden(0));
    EXPECT_TRUE(grid.isColumnHidden(0));

    // Settings travel with a moved column, and survive a view rebuild.
    grid.setColPosition(1, 2);
    EXPECT_EQ(grid.TextMatrix(0, 2), u"签订日期"_s);
    EXPECT_EQ(grid.ColWidth(2), 1500);
    EXPECT_EQ(grid.columnWidth(2), 100);
    EXPECT_TRUE(grid.isColumnHidden(0));
}

TEST(VSFlexGridTest, ColoursBoldAlignmentAndMergedRows)
{
    VSFlexGrid grid;
    fillSample(grid);
    const QColor blue(0, 0, 255), cyan(225, 253, 254), gold(255, 215, 0);
    grid.setRowForeColor(1, blue);
    grid.setRowBackColor(1, cyan);
    grid.setCellForeColor(1, 2, Qt::red); // a cell's own colour wins over its row's
    grid.setRowBold(3, true);
    EXPECT_EQ(grid.CellForeColor(1, 0), blue);
    EXPECT_EQ(grid.CellForeColor(1, 2), QColor(Qt::red));
    EXPECT_EQ(grid.CellBackColor(1, 2), cyan);
    EXPECT_FALSE(grid.CellForeColor(2, 0).isValid());
    EXPECT_TRUE(grid.CellBold(3, 1));
    EXPECT_FALSE(grid.CellBold(2, 1));
    EXPECT_EQ(grid.model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), blue);
    EXPECT_TRUE(grid.model()->index(2, 0).data(Qt::FontRole).value<QFont>().bold());

    // A whole-row colour set later replaces the cell's own.
    grid.setRowForeColor(1, Qt::red);
    EXPECT_EQ(grid.CellForeColor(1, 2), QColor(Qt::red));
    EXPECT_EQ(grid.CellForeColor(1, 0), QColor(Qt::red));

    // The warning row of the payment grid: equal texts merge into one cell.
    grid.AddItem({});
    const int warn = grid.Rows() - 1;
    for (int c = 0; c < grid.Cols(); ++c)
        grid.setTextMatrix(warn, c, u"设置错误:应收(付)金额大于合同总金额  "_s);
    grid.setRowBackColor(warn, gold);
    grid.setRowAlignment(warn, Qt::AlignCenter);
    grid.setMergeRow(warn, true);
    EXPECT_TRUE(grid.MergeRow(warn));
    EXPECT_EQ(grid.columnSpan(warn - 1, 0), 3);
    EXPECT_EQ(grid.columnSpan(0, 0), 1);
    EXPECT_EQ(grid.model()->index(warn - 1, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
        Qt::AlignCenter);
}

TEST(VSFlexGridTest, SortsByColumnSettingsWithDatesAndNumbers)
{
    VSFlexGrid grid;
    fillSample(grid);
    grid.AddItem({u"4"_s, u""_s, u"1000.5"_s});

    grid.setColDataType(1, GridDataType::Date);
    grid.setColSort(1, GridSort::Ascending);
    grid.Sort();
    // As dates, not as texts ("2024-10-1" < "2024-3-5" as text); an empty date first.
    EXPECT_EQ(column(grid, 0), (QStringList {u"ID"_s, u"4"_s, u"2"_s, u"1"_s, u"3"_s}));

    grid.setColSort(1, GridSort::None);
    grid.setColSort(2, GridSort::Descending);
    grid.Sort();
    // Numbers as numbers; equal values keep their order.
    EXPECT_EQ(column(grid, 0), (QStringList {u"ID"_s, u"4"_s, u"2"_s, u"1"_s, u"3"_s}));

    // Two keys: the left column first.
    grid.setColSort(0, GridSort::Descending);
    grid.setColSort(2, GridSort::Ascending);
    grid.setTextMatrix(1, 0, u"1"_s);
    grid.Sort();
    EXPECT_EQ(
        column(grid, 2), (QStringList {u"金额"_s, u"95"_s, u"1000.5"_s, u"900"_s, u"1000.5"_s}));

    // Texts that are not numbers compare as texts.
    grid.setColSort(0, GridSort::None);
    grid.setColSort(2, GridSort::None);
    grid.setTextMatrix(1, 1, u"乙"_s);
    grid.setTextMatrix(2, 1, u"甲"_s);
    grid.setColDataType(1, GridDataType::Text);
    grid.setColSort(1, GridSort::Ascending);
    grid.Sort();
    EXPECT_EQ(grid.TextMatrix(1, 1), u""_s);
}

TEST(VSFlexGridTest, GroupRowsNestAndGoAway)
{
    VSFlexGrid grid;
    grid.setCols(3);
    grid.setTextMatrix(0, 0, u"部门"_s);
    grid.setTextMatrix(0, 1, u"类别"_s);
    grid.setTextMatrix(0, 2, u"名称"_s);
    grid.AddItem({u"A"_s, u"x"_s, u"1"_s});
    grid.AddItem({u"A"_s, u"y"_s, u"2"_s});
    grid.AddItem({u"B"_s, u"y"_s, u"3"_s});
    grid.GroupRows(2, 2, QColor(Qt::lightGray));
    EXPECT_EQ(column(grid, 2),
        (QStringList {u"名称"_s, u"A"_s, u"x"_s, u"1"_s, u"y"_s, u"2"_s, u"B"_s, u"y"_s, u"3"_s}));
    EXPECT_TRUE(grid.IsSubtotal(1));
    EXPECT_EQ(grid.RowOutlineLevel(1), 0);
    EXPECT_EQ(grid.RowOutlineLevel(2), 1);
    EXPECT_FALSE(grid.IsSubtotal(3));
    EXPECT_EQ(grid.TextMatrix(1, 0), u""_s);
    EXPECT_EQ(grid.CellBackColor(1, 1), QColor(Qt::lightGray));
    grid.RemoveGroupRows();
    EXPECT_EQ(column(grid, 2), (QStringList {u"名称"_s, u"1"_s, u"2"_s, u"3"_s}));
}

TEST(VSFlexGridTest, RowsHeldBackDuringAFillReachTheViewTogether)
{
    VSFlexGrid grid;
    grid.setCols(2);
    QSignalSpy inserted(grid.model(), &QAbstractItemModel::rowsInserted);
    grid.gridModel()->setDeferRows(true);
    for (int i = 0; i < 5; ++i)
        grid.AddItem({QString::number(i), u"x"_s});
    grid.setRowHeight(3, 600);
    grid.setRowForeColor(2, Qt::red);
    grid.setTextMatrix(4, 1, u"y"_s);
    EXPECT_EQ(grid.Rows(), 6);
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(grid.TextMatrix(4, 0), u"3"_s);

    // Selecting a row shows the held rows first, with their heights and colours.
    grid.setRow(5);
    EXPECT_EQ(grid.model()->rowCount(), 5);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(grid.Row(), 5);
    EXPECT_EQ(grid.rowHeight(2), twipsToPixels(600));
    EXPECT_EQ(grid.CellForeColor(2, 1), QColor(Qt::red));
    EXPECT_EQ(grid.model()->index(3, 1).data().toString(), u"y"_s);

    grid.AddItem({u"5"_s});
    grid.setRows(1); // a reset tells the view of everything
    EXPECT_EQ(grid.model()->rowCount(), 0);
    grid.gridModel()->setDeferRows(false);
    grid.AddItem({u"6"_s});
    EXPECT_EQ(grid.model()->rowCount(), 1);
}

// Ids, numbers, dates and amounts show whole at the widths made for a narrower
// font; names keep their width, and the stored widths never change.
TEST(VSFlexGridTest, ColumnsOfIdsNumbersDatesAndAmountsShowTheirWholeText)
{
    const struct {
        QString text;
        bool whole;
    } texts[] = {
        {u"20000"_s, true},
        {u"HT202603150000123"_s, true},
        {u"2026-12-31"_s, true},
        {u"2026-3-5 10:20:30"_s, true},
        {u"-1,234,567.89"_s, true},
        {u"北京分公司采购合同"_s, false},
        {u"HP0001 螺丝"_s, false},
        {u""_s, false},
        {QString(41, u'9'), false},
    };
    for (const auto &t : texts)
        EXPECT_EQ(VSFlexGrid::IsReadWhole(t.text), t.whole) << t.text.toStdString();

    VSFlexGrid grid;
    grid.setCols(5);
    for (int c = 0; c < 5; ++c)
        grid.setColWidth(c, 600);
    grid.setColWidth(4, 0); // hidden on purpose by its width
    grid.AddItem({u"ID"_s, u"合同编号"_s, u"合同名称"_s, u"签定日期"_s, u"x"_s});
    grid.setFixedRows(1);
    grid.AddItem({u"20000"_s, u"HT202603150000123"_s, u"北京分公司采购合同"_s, u"2026-12-31"_s,
        u"123456789"_s});
    grid.AddItem({u"9"_s, u"HT1"_s, u"乙"_s, u"2026-1-1"_s, u"1"_s});
    QCoreApplication::processEvents();
    const QFontMetrics metrics(grid.font());
    for (int c : {0, 1, 3}) {
        SCOPED_TRACE(c);
        EXPECT_GT(grid.columnWidth(c), metrics.horizontalAdvance(grid.TextMatrix(1, c)));
        EXPECT_EQ(grid.ColWidth(c), 600);
    }
    EXPECT_EQ(grid.columnWidth(2), twipsToPixels(600));
    EXPECT_EQ(grid.columnWidth(4), 0);

    // A new fill with short texts gives the column its own width back.
    grid.clearRows();
    grid.AddItem({u"7"_s, u"HT2"_s, u"丙"_s, u"2026-1-2"_s, u"2"_s});
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(1), twipsToPixels(600));
}

// Emptying a grid for a new fill keeps its columns and tells the view which
// rows went, those still held back too; the selection goes without a notice.
TEST(VSFlexGridTest, ClearingRowsKeepsTheColumnsAndTheViewInStep)
{
    VSFlexGrid grid;
    fillSample(grid);
    grid.setColWidth(1, 2000);
    grid.setRow(2);
    QSignalSpy reset(grid.model(), &QAbstractItemModel::modelReset);
    QSignalSpy selected(&grid, &VSFlexGrid::SelChange);
    grid.gridModel()->setDeferRows(true);
    grid.AddItem({u"4"_s}); // held back
    grid.clearRows();
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(grid.Row(), -1);
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(column(grid, 2), QStringList {u"金额"_s});
    EXPECT_EQ(grid.columnWidth(1), twipsToPixels(2000));

    // Rows held back and then cleared are never shown; the next ones are.
    grid.AddItem({u"5"_s});
    grid.clearRows();
    grid.AddItem({u"6"_s, u"2024-1-1"_s});
    grid.gridModel()->setDeferRows(false);
    EXPECT_EQ(grid.model()->rowCount(), 1);
    EXPECT_EQ(grid.model()->index(0, 0).data().toString(), u"6"_s);
    EXPECT_EQ(column(grid, 0), (QStringList {u"ID"_s, u"6"_s}));
}

TEST(VSFlexGridTest, RowSelectionAndEvents)
{
    VSFlexGrid grid;
    fillSample(grid);
    QSignalSpy changes(&grid, &VSFlexGrid::SelChange);
    QSignalSpy doubleClicks(&grid, &VSFlexGrid::DblClick);
    EXPECT_EQ(grid.Row(), -1);
    grid.setRow(2);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.RowSel(), 2);
    EXPECT_GE(changes.size(), 1);
    grid.setRowSel(3);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.RowSel(), 3);
    grid.setRow(0); // the header row cannot be the current row
    EXPECT_EQ(grid.Row(), -1);

    emit grid.doubleClicked(grid.model()->index(1, 0));
    EXPECT_EQ(doubleClicks.size(), 1);
}

TEST(VSFlexGridTest, EditingTextsChoicesAndCheckBoxes)
{
    VSFlexGrid grid;
    fillSample(grid);
    QAbstractItemModel *m = grid.model();
    EXPECT_FALSE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
    grid.setEditable(true);
    grid.setColDataType(0, GridDataType::Boolean);
    EXPECT_TRUE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(0, 0)) & Qt::ItemIsUserCheckable);

    EXPECT_TRUE(m->setData(m->index(0, 2), u"12"_s, Qt::EditRole));
    EXPECT_EQ(grid.TextMatrix(1, 2), u"12"_s);

    // Stored non-zero values show ticked; toggling writes 1 or 0.
    EXPECT_EQ(m->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_FALSE(m->index(0, 0).data(Qt::DisplayRole).isValid());
    m->setData(m->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(grid.TextMatrix(1, 0), u"0"_s);
    EXPECT_FALSE(grid.CellChecked(1, 0));
    for (const auto &[text, ticked] : {std::pair {u"1"_s, true}, {u"-1"_s, true}, {u"True"_s, true},
             {u"0"_s, false}, {u""_s, false}, {u"abc"_s, false}})
        EXPECT_EQ(GridModel::isTicked(text), ticked) << text.toStdString();

    // A column with a choice list edits through a drop-down of its choices.
    grid.setColComboList(2, u"0|1|2"_s);
    grid.resize(400, 300);
    grid.show();
    grid.edit(m->index(1, 2));
    auto *combo = grid.findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    combo->setCurrentIndex(2);
    grid.itemDelegate()->setModelData(combo, m, m->index(1, 2));
    EXPECT_EQ(grid.TextMatrix(2, 2), u"2"_s);
}

TEST(DatePickerTest, CheckBoxMeansNoDate)
{
    DatePicker picker;
    EXPECT_TRUE(picker.calendarPopup());
    picker.setValue(QDate(2024, 3, 5));
    EXPECT_EQ(picker.value(), QDate(2024, 3, 5));
    EXPECT_FALSE(picker.checkBox());
    QSignalSpy changes(&picker, &DatePicker::Change);
    picker.setCheckBox(true);
    EXPECT_TRUE(picker.isChecked());
    picker.setChecked(false);
    EXPECT_EQ(picker.value(), QDate());
    EXPECT_EQ(changes.size(), 1);
    picker.setValue(QDate(2025, 1, 2));
    EXPECT_TRUE(picker.isChecked());
    EXPECT_EQ(picker.value(), QDate(2025, 1, 2));
}

TEST(StyledButtonTest, ClicksLikeAButton)
{
    StyledButton button(u"上一页"_s);
    QSignalSpy clicks(&button, &QPushButton::clicked);
    button.click();
    EXPECT_EQ(clicks.size(), 1);
    EXPECT_EQ(button.text(), u"上一页"_s);
    EXPECT_FALSE(button.styleSheet().isEmpty());
}

} // namespace
