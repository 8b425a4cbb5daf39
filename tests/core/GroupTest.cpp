/*
 * Drives a grid with a grouping bar through synthetic mouse and key events and checks the
 * resulting columns, rows and box positions. Pressing a column header creates a box; where that
 * box is released decides whether the column becomes a group, gets sorted or goes back to the
 * grid. The fixture shows the widget and fills it with five rows before each test, and its helpers
 * turn captions into pixel positions. Since grouping moves columns, most lookups go by caption,
 * and pending events are processed before results of an ungrouping are read.
 */
#include "core/grid/VSFlexGroup.h"
#include "platform/ui/VSFlexGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The position is local to the receiving widget. A move carries no triggering button but reports
// the held one, and a release reports none held, as Qt does for real input. sendEvent delivers
// synchronously, so the handler has finished on return.
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons buttons
        = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, pos, w->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button,
        buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class GroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The height of 500 is used again when the grid's own height is checked.
        group.resize(900, 500);
        group.show();
        fill();
    }

    // The host's fill: four columns, five rows, as a list loader leaves them.
    void fill()
    {
        VSFlexGrid *fg = group.FlexGrid();
        // Cutting back to the header row first drops earlier data, so the same function also
        // serves as a refill.
        fg->setRows(1);
        fg->setCols(4);
        const QStringList header {u"ID"_s, u"部门"_s, u"类别"_s, u"签订日期"_s};
        for (int c = 0; c < 4; ++c) {
            fg->setTextMatrix(0, c, header[c]);
            fg->setColWidth(c, 1500);
        }
        // The dates have no leading zeros, so comparing them as text would put 2024-10-1 before
        // 2024-2-1; the column type is what makes a chronological sort possible.
        fg->setColDataType(3, GridDataType::Date);
        fg->AddItem({u"1"_s, u"销售部"_s, u"采购"_s, u"2024-3-5"_s});
        fg->AddItem({u"2"_s, u"工程部"_s, u"销售"_s, u"2024-10-1"_s});
        fg->AddItem({u"3"_s, u"销售部"_s, u"销售"_s, u"2023-1-9"_s});
        fg->AddItem({u"4"_s, u"工程部"_s, u"销售"_s, u"2024-2-1"_s});
        fg->AddItem({u"5"_s, u"销售部"_s, u"采购"_s, u"2022-7-7"_s});
    }

    QPoint headerPoint(const QString &caption) const
    {
        QHeaderView *h = group.FlexGrid()->horizontalHeader();
        // Looked up on each call, because grouping moves a column to the front and shifts the
        // others.
        const int c = group.FindColumnByCaption(caption);
        return {h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2};
    }

    // Presses a column header and drags the new box up into the bar.
    void dragHeaderToBar(const QString &caption, int barX = 5)
    {
        QWidget *header = group.FlexGrid()->horizontalHeader()->viewport();
        sendMouse(header, QEvent::MouseButtonPress, headerPoint(caption));
        // The press has already added a box for the column, and it is the last one. The assertion
        // below leaves only this helper, so callers check the group count themselves.
        GroupBox *box = group.groupBox(group.groupCount() - 1);
        ASSERT_NE(box, nullptr);
        const QPoint target(barX, 6);
        // Subtracting the box position turns a point in the group widget into one local to the
        // box. A larger barX puts the new box to the right of existing ones, which makes it the
        // inner group.
        sendMouse(box, QEvent::MouseMove, target - box->pos() + QPoint(0, 10));
        sendMouse(box, QEvent::MouseButtonRelease, QPoint(2, 2));
    }

    // Drags an existing box onto the grid, over the column with the caption.
    void dropBoxOnGrid(int position, const QString &overCaption)
    {
        GroupBox *box = group.groupBox(position);
        VSFlexGrid *fg = group.FlexGrid();
        sendMouse(box, QEvent::MouseButtonPress, QPoint(3, 3));
        const int c = group.FindColumnByCaption(overCaption);
        const QPoint inGroup = fg->pos() + QPoint(fg->colLeftPixels(c) + 5, fg->height() / 2);
        sendMouse(box, QEvent::MouseMove, inGroup - box->pos());
        // The box has followed the move, so its position is read again to release at the same
        // point of the group widget.
        sendMouse(box, QEvent::MouseButtonRelease, inGroup - box->pos());
    }

    void clickBox(int position)
    {
        GroupBox *box = group.groupBox(position);
        sendMouse(box, QEvent::MouseButtonPress, QPoint(3, 3));
        sendMouse(box, QEvent::MouseButtonRelease, QPoint(3, 3));
    }

    // Lists the data area from top to bottom, marking group header rows with "#", so one
    // comparison shows the grouping, the sort and the order inside each group.
    QStringList column(int col) const
    {
        QStringList texts;
        for (int r = 1; r < group.FlexGrid()->Rows(); ++r)
            texts << (group.FlexGrid()->IsSubtotal(r) ? u"#"_s : u""_s)
                    + group.FlexGrid()->TextMatrix(r, col);
        return texts;
    }

    // Bar height and box offsets are multiples or fractions of this height, so the layout checks
    // do not depend on the font.
    int rh() const { return group.FlexGrid()->headerHeightPixels(); }

    VSFlexGroup group;
};

TEST_F(GroupTest, BarWithoutGroupsAndCaption)
{
    EXPECT_EQ(group.groupCount(), 0);
    EXPECT_EQ(group.FlexGrid()->y(), 2 * rh());
    EXPECT_EQ(group.FlexGrid()->height(), 500 - 2 * rh());
    group.setCaption(u"当前合同金额（应收:1,000.00）"_s);
    EXPECT_EQ(group.Caption(), u"当前合同金额（应收:1,000.00）"_s);
    EXPECT_EQ(group.Label1->text(), group.Caption());
    EXPECT_EQ(group.Label1->alignment() & Qt::AlignRight, Qt::AlignRight);
}

TEST_F(GroupTest, GroupingByOneAndTwoColumnsAndUngrouping)
{
    VSFlexGrid *fg = group.FlexGrid();
    dragHeaderToBar(u"部门"_s);
    ASSERT_EQ(group.groupCount(), 1);
    EXPECT_EQ(group.groupCaption(0), u"部门"_s);
    // The grouped column stands first and hidden; the others move right.
    EXPECT_EQ(fg->TextMatrix(0, 0), u"部门"_s);
    EXPECT_TRUE(fg->ColHidden(0));
    EXPECT_FALSE(fg->ColHidden(1));
    EXPECT_EQ(fg->ColSort(0), GridSort::Ascending);
    // Five data rows plus one header row per department give seven entries. Within a department
    // the rows keep their filled order, such as 1, 3, 5.
    EXPECT_EQ(column(1),
        (QStringList {u"#工程部"_s, u"2"_s, u"4"_s, u"#销售部"_s, u"1"_s, u"3"_s, u"5"_s}));
    EXPECT_EQ(column(0)[0], u"#"_s); // column 0 of a header row is empty
    EXPECT_EQ(group.FlexGrid()->y(), 2 * rh());

    // The second box goes to the right of the first: a nested group.
    dragHeaderToBar(u"类别"_s, 400);
    ASSERT_EQ(group.groupCount(), 2);
    EXPECT_EQ(fg->TextMatrix(0, 1), u"类别"_s);
    EXPECT_TRUE(fg->ColHidden(1));
    EXPECT_EQ(column(2),
        (QStringList {u"#工程部"_s, u"#销售"_s, u"2"_s, u"4"_s, u"#销售部"_s, u"#采购"_s, u"1"_s,
            u"5"_s, u"#销售"_s, u"3"_s}));
    // Row 2 is the category header inside the first department, one level below the outer header.
    EXPECT_EQ(fg->RowOutlineLevel(2), 1);
    // Only the second box makes the bar taller, by half a header height: with a height of 24 the
    // grid top moves from 48 to 60.
    EXPECT_EQ(group.FlexGrid()->y(), 2 * rh() + rh() / 2);
    // The boxes stand in a staircase.
    EXPECT_EQ(group.groupBox(0)->pos(), QPoint(rh() / 2, rh() / 2));
    EXPECT_EQ(group.groupBox(1)->pos(),
        QPoint(rh() / 2 + group.groupBox(0)->width() + rh() / 3, rh() / 2 + rh() / 2));

    // Dropping the outer box back on the grid ungroups it; the other stays.
    dropBoxOnGrid(0, u"签订日期"_s);
    QApplication::processEvents();
    ASSERT_EQ(group.groupCount(), 1);
    EXPECT_EQ(group.groupCaption(0), u"类别"_s);
    EXPECT_EQ(fg->TextMatrix(0, 0), u"类别"_s);
    // The ungrouped column may land at another index than it had at first, so it is found by
    // caption.
    EXPECT_FALSE(fg->ColHidden(group.FindColumnByCaption(u"部门"_s)));
    EXPECT_EQ(column(1).first(), u"#采购"_s);

    dropBoxOnGrid(0, u"ID"_s);
    QApplication::processEvents();
    EXPECT_EQ(group.groupCount(), 0);
    for (int r = 1; r < fg->Rows(); ++r) {
        EXPECT_FALSE(fg->IsSubtotal(r));
        // The view's row numbers leave out the fixed header, hence the offset of one.
        EXPECT_FALSE(fg->isRowHidden(r - 1));
    }
    // The group header rows are gone, leaving the caption row and the five filled rows.
    EXPECT_EQ(fg->Rows(), 6);
    for (int c = 0; c < fg->Cols(); ++c)
        EXPECT_FALSE(fg->ColHidden(c));
    EXPECT_EQ(group.FlexGrid()->y(), 2 * rh());
}

TEST_F(GroupTest, ClickingABoxTogglesItsSort)
{
    dragHeaderToBar(u"部门"_s);
    clickBox(0);
    EXPECT_EQ(group.FlexGrid()->ColSort(0), GridSort::Descending);
    EXPECT_EQ(column(1).first(), u"#销售部"_s);
    clickBox(0);
    EXPECT_EQ(group.FlexGrid()->ColSort(0), GridSort::Ascending);
    EXPECT_EQ(column(1).first(), u"#工程部"_s);
    EXPECT_EQ(group.groupCount(), 1);
}

TEST_F(GroupTest, PressAndReleaseOnAHeaderSortsByIt)
{
    VSFlexGrid *fg = group.FlexGrid();
    QWidget *header = fg->horizontalHeader()->viewport();
    // These are the ids expected on top. Id 5 has the earliest date and id 2 the latest; a text
    // sort would put id 1 with 2024-3-5 first in the descending pass.
    for (const char16_t *expected : {u"5", u"2"}) {
        sendMouse(header, QEvent::MouseButtonPress, headerPoint(u"签订日期"_s));
        GroupBox *box = group.groupBox(0);
        ASSERT_NE(box, nullptr);
        // The pointer ends one pixel below where it was pressed, still on the header, so the
        // gesture counts as a click and no group remains.
        const QPoint pointer = fg->pos() + headerPoint(u"签订日期"_s) + QPoint(0, 1);
        sendMouse(box, QEvent::MouseButtonRelease, pointer - box->pos());
        QApplication::processEvents();
        EXPECT_EQ(group.groupCount(), 0);
        // Sorted as dates: ascending first, then descending.
        EXPECT_EQ(fg->TextMatrix(1, 0), QString::fromUtf16(expected));
        EXPECT_EQ(fg->TextMatrix(0, 3), u"签订日期"_s);
    }
}

TEST_F(GroupTest, EscapeCancelsADrag)
{
    VSFlexGrid *fg = group.FlexGrid();
    // From a header: no group is left behind.
    sendMouse(fg->horizontalHeader()->viewport(), QEvent::MouseButtonPress, headerPoint(u"类别"_s));
    GroupBox *box = group.groupBox(0);
    ASSERT_NE(box, nullptr);
    sendMouse(box, QEvent::MouseMove, QPoint(5, -30));
    // Sent straight to the box, so the test does not depend on keyboard focus. sendEvent does not
    // take ownership, which allows the same event to be used again below.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &escape);
    // The button is still down after Escape, so a release follows and must not finish the
    // cancelled drag.
    sendMouse(box, QEvent::MouseButtonRelease, QPoint(2, 2));
    QApplication::processEvents();
    EXPECT_EQ(group.groupCount(), 0);
    EXPECT_EQ(fg->TextMatrix(0, 2), u"类别"_s);
    EXPECT_EQ(fg->Rows(), 6);

    // An existing box goes back and the grouping stays as it was.
    dragHeaderToBar(u"部门"_s);
    const QStringList grouped = column(1);
    box = group.groupBox(0);
    const QPoint start = box->pos();
    sendMouse(box, QEvent::MouseButtonPress, QPoint(3, 3));
    sendMouse(box, QEvent::MouseMove, QPoint(3, 3) + fg->pos() + QPoint(0, 40) - box->pos());
    // Proves that the box really left its place, otherwise the return checked below would mean
    // nothing.
    EXPECT_NE(box->pos(), start);
    QApplication::sendEvent(box, &escape);
    EXPECT_EQ(box->pos(), start);
    sendMouse(box, QEvent::MouseButtonRelease, QPoint(3, 3));
    EXPECT_EQ(group.groupCount(), 1);
    EXPECT_EQ(column(1), grouped);
    EXPECT_EQ(fg->ColSort(0), GridSort::Ascending); // no click followed
}

TEST_F(GroupTest, HeadersThatCannotBecomeGroups)
{
    VSFlexGrid *fg = group.FlexGrid();
    // Two columns with one caption: the first is grouped, the second beeps.
    fg->setTextMatrix(0, 3, u"部门"_s);
    dragHeaderToBar(u"部门"_s);
    ASSERT_EQ(group.groupCount(), 1);
    // A department name in the first group row shows that column 1 was grouped and not column 3,
    // which holds dates under the same caption.
    EXPECT_EQ(fg->TextMatrix(1, 1), u"工程部"_s);
    QHeaderView *h = fg->horizontalHeader();
    // Addressed by index because a caption lookup would find the column that is already grouped.
    const QPoint second(h->sectionViewportPosition(3) + 5, h->height() / 2);
    sendMouse(h->viewport(), QEvent::MouseButtonPress, second);
    EXPECT_EQ(group.groupCount(), 1);

    // Groups stop at one column fewer than the grid has.
    dragHeaderToBar(u"类别"_s, 400);
    // With four columns, this third group reaches the limit.
    dragHeaderToBar(u"ID"_s, 800);
    ASSERT_EQ(group.groupCount(), 3);
    sendMouse(h->viewport(), QEvent::MouseButtonPress, second);
    EXPECT_EQ(group.groupCount(), 3);
}

TEST_F(GroupTest, RefilledGridStaysUngroupedUntilUpdate)
{
    VSFlexGrid *fg = group.FlexGrid();
    dragHeaderToBar(u"部门"_s);
    fill();
    // Refilling the grid leaves the list of groups alone; only the rows lose their grouping until
    // Update applies it again.
    EXPECT_EQ(group.groupCount(), 1);
    EXPECT_FALSE(fg->IsSubtotal(1));
    group.Update();
    EXPECT_TRUE(fg->IsSubtotal(1));
    EXPECT_EQ(fg->TextMatrix(0, 0), u"部门"_s);

    // A refill without the grouped column drops that group.
    fg->setTextMatrix(0, 1, u"负责人"_s);
    fg->setRows(1);
    fg->setCols(2);
    fg->setTextMatrix(0, 0, u"ID"_s);
    fg->setTextMatrix(0, 1, u"负责人"_s);
    fg->AddItem({u"1"_s, u"张三"_s});
    group.Update();
    EXPECT_EQ(group.groupCount(), 0);
    EXPECT_EQ(fg->Rows(), 2);
    // Column 0 was hidden while it held the grouped column and must be visible once the group is
    // dropped.
    EXPECT_FALSE(fg->ColHidden(0));
}

TEST_F(GroupTest, GridEventsReachTheHost)
{
    QSignalSpy dbl(&group, &VSFlexGroup::DblClick);
    QSignalSpy sel(&group, &VSFlexGroup::SelChange);
    group.FlexGrid()->setRow(2);
    // Emitted directly instead of simulating two clicks; the spy listens on the group, so a count
    // of one shows the signal was passed on once.
    emit group.FlexGrid()->doubleClicked(group.FlexGrid()->model()->index(1, 0));
    EXPECT_EQ(dbl.size(), 1);
    // Selecting a row may report more than one change, so only a minimum is required.
    EXPECT_GE(sel.size(), 1);
}

} // namespace
