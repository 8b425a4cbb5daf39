/*
 * Checks the controls that give widgets keys, item data and numbered panels. Tree nodes and
 * toolbar buttons are reached by key, and signal spies show which key a click reports. Keys that
 * are taken, parents that do not exist, disabled buttons and numbers out of range must be turned
 * away without disturbing what is there.
 */
#include "platform/ui/ComboBox.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(TreeViewTest, NodesAreFoundByKey)
{
    TreeView tree;
    ASSERT_NE(tree.addNode({}, u"Root"_s, u"合同分类目录"_s, 14, 14), nullptr);
    ASSERT_NE(tree.addNode(u"Root"_s, u"htlb"_s, u"按合同类别"_s, 18, 18), nullptr);
    ASSERT_NE(tree.addNode(u"htlb"_s, u"htlb_Child70000"_s, u"销售合同"_s, 1, 3), nullptr);
    EXPECT_EQ(tree.addNode(u"Root"_s, u"htlb"_s, u"again"_s), nullptr); // key taken
    EXPECT_EQ(tree.addNode(u"nosuch"_s, u"Child1"_s, u"orphan"_s), nullptr); // no parent
    EXPECT_EQ(tree.nodeCount(), 3);
    EXPECT_EQ(tree.node(u"htlb_Child70000"_s)->parent(), tree.node(u"htlb"_s));
    EXPECT_EQ(tree.node(u"htlb_Child70000"_s)->text(0), u"销售合同"_s);

    // The spy is in place before selectNode, so the single signal counted below shows that
    // selecting a node in code does not report a click.
    QSignalSpy clicks(&tree, &TreeView::NodeClick);
    EXPECT_TRUE(tree.selectNode(u"htlb"_s));
    EXPECT_EQ(tree.selectedKey(), u"htlb"_s);
    emit tree.itemClicked(tree.node(u"htlb"_s), 0);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(TreeView::keyOf(clicks[0][0].value<QTreeWidgetItem *>()), u"htlb"_s);

    tree.clearNodes();
    EXPECT_EQ(tree.nodeCount(), 0);
    EXPECT_EQ(tree.node(u"Root"_s), nullptr);
    // Root can be added again only if clearing the tree has also forgotten its keys.
    EXPECT_NE(tree.addNode({}, u"Root"_s, u"again"_s), nullptr);
}

TEST(ToolBarTest, ButtonsAndMenuItemsByKey)
{
    ToolBar bar;
    bar.addButton(u"xzht"_s, u"新增合同"_s);
    bar.addSeparatorButton();
    bar.addMenuButton(u"tj"_s, u"统计"_s);
    bar.addButtonMenuItem(u"tj"_s, u"tj_1"_s, u"合同统计"_s);
    QSignalSpy clicks(&bar, &ToolBar::ButtonClick);
    QSignalSpy menuClicks(&bar, &ToolBar::ButtonMenuClick);

    bar.click(u"xzht"_s);
    bar.button(u"tj"_s)->menu()->actions().first()->trigger();
    // Still one: the menu item reports through ButtonMenuClick and raises no ButtonClick of its
    // own.
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0][0].toString(), u"xzht"_s);
    ASSERT_EQ(menuClicks.size(), 1);
    EXPECT_EQ(menuClicks[0][1].toString(), u"tj_1"_s);
    EXPECT_EQ(bar.keyAt(1), u"xzht"_s);
    // Positions count from 1 and the separator takes position 2, so tj is the third. Past the last
    // button the key is empty.
    EXPECT_EQ(bar.keyAt(3), u"tj"_s);
    EXPECT_EQ(bar.keyAt(4), u""_s);

    bar.button(u"xzht"_s)->setEnabled(false);
    bar.click(u"xzht"_s);
    EXPECT_EQ(clicks.size(), 1);
    bar.setPressed(u"tj"_s, true);
    EXPECT_TRUE(bar.isPressed(u"tj"_s));
    EXPECT_FALSE(bar.isPressed(u"xzht"_s));
}

TEST(ComboAndStatusTest, ItemDataAndPanels)
{
    ComboBox combo;
    combo.addItemWithData(u"人民币"_s, 201);
    combo.addItemWithData(u"美元"_s, 70000);
    EXPECT_TRUE(combo.selectItemData(70000));
    EXPECT_EQ(combo.currentText(), u"美元"_s);
    EXPECT_EQ(combo.selectedItemData(), 70000);
    EXPECT_FALSE(combo.selectItemData(5));
    // A failed search drops the earlier choice of 70000, and with nothing selected the item data
    // reads 0.
    EXPECT_EQ(combo.selectedItemData(), 0);

    // With four panels, number 9 is out of range: writing to it does nothing and reading it gives
    // an empty text.
    StatusBar status(4);
    status.setPanelText(1, u"完成"_s);
    status.setPanelText(9, u"ignored"_s);
    EXPECT_EQ(status.panelText(1), u"完成"_s);
    EXPECT_EQ(status.panelText(9), u""_s);
}

} // namespace
