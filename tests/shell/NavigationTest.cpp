/*
 * Drives the contract tree of the main window and checks which contracts the list window then
 * shows, along with the page, filters, title and pager it leaves behind. The fixture seeds four
 * contracts over nested kinds, and the tests compare their ids with what each node should list.
 * One test uses real mouse clicks on a shown window; the others call the node handler directly.
 * The last drops tables to see that a failing load ends in a single message and leaves the windows
 * standing.
 */
#include "core/loaders/ListLoaders.h"
#include "contracts/list/frmContractList.h"
#include "core/common/Purview.h"
#include "core/grid/VSFlexGroup.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VSFlexGrid.h"
#include "shell/frmTest.h"
#include "tests/shell/ShellFixture.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStackedWidget>
#include <QTest>
#include <QToolBox>

using namespace Qt::StringLiterals;

namespace {

class NavigationTest : public ShellTest {
protected:
    NavigationTest()
    {
        gIsManager = true;
        gUserAccount = u"Admin"_s;
        Pub_Common::SetScopes(Pub_Common::BuildScopes(true, u"-1"_s, u"Admin"_s));
        gConn.insert(u"T_PactKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {3, 0, u"销售合同"_s});
        gConn.insert(u"T_PactKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {4, 3, u"钢材"_s});
        struct C {
            int classId, isgd;
        };
        // The rows get ids 1 to 4 in this order, and the number joins both values: kind 4 with
        // ISGD 1 becomes HT41. Kind 9 has no row in the kind table, so contract 3 can't appear
        // under a kind node.
        for (const C &c : {C {3, 0}, C {4, 0}, C {9, 0}, C {4, 1}})
            gConn.insert(u"T_Contract"_s, {u"Bh"_s, u"ClassID"_s, u"ISGD"_s, u"ISSP"_s},
                {QString(u"HT"_s + QString::number(c.classId * 10 + c.isgd)), c.classId, c.isgd,
                    c.isgd});
        // The only plan line belongs to contract 2, the one expected at the top of the Child3
        // list, so it shows in the lower grid without a further click.
        gConn.insert(u"T_ContractSZ"_s, {u"Contract_ID"_s, u"Ysyfje"_s}, {2, 50});
    }
    ~NavigationTest() override
    {
        if (frmContractList::isLoaded())
            delete &frmContractList::instance();
    }
    // Clicks the node as the operator does.
    static void clickNode(TreeView *tree, const QString &key)
    {
        QTreeWidgetItem *node = tree->node(key);
        // A failed assertion here leaves only this helper; the calling test runs on and fails at
        // its own checks.
        ASSERT_NE(node, nullptr);
        // A node under a collapsed parent has no visible rectangle to click, so every ancestor is
        // opened first. Scrolling comes next, because the rectangle is measured in viewport
        // coordinates.
        for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
            up->setExpanded(true);
        tree->scrollToItem(node);
        QTest::mouseClick(
            tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    }
    static QList<int> listed()
    {
        // Column 0 holds the contract id; the header row is skipped.
        QList<int> ids;
        VSFlexGrid *grid = frmContractList::instance().grid();
        for (int r = 1; r < grid->Rows(); ++r)
            ids << grid->TextMatrix(r, 0).toInt();
        return ids;
    }
};

TEST_F(NavigationTest, ContractTreeOpensTheListWithItsFirstTab)
{
    frmMDIForm &main = frmMDIForm::instance();
    main.resize(1280, 800);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.PanelControl1->setCurrentIndex(0);

    // Counted before the first click, so that the later check can prove two nodes added just one
    // window between them.
    const qsizetype windows = main.MDIClient->subWindowList().size();
    // A stale page and a leftover goods filter are planted to show that the click resets them.
    gContractPage = 7;
    gShopFilter = {u"1=1"_s, {}};
    clickNode(main.TreeView1[1], u"htlb_Child3"_s);
    ASSERT_TRUE(frmContractList::isLoaded());
    frmContractList &list = frmContractList::instance();
    // Kind 3 takes in its child kind 4, which gives contracts 1 and 2, newest first. Contract 4 is
    // also of kind 4 but has ISGD 1 and stays out.
    EXPECT_EQ(listed(), (QList<int> {2, 1}));
    EXPECT_EQ(gContractPage, 1);
    EXPECT_TRUE(gContractFilter.isEmpty());
    EXPECT_TRUE(gShopFilter.isEmpty());
    EXPECT_EQ(list.windowTitle(), u"合同管理"_s);
    EXPECT_TRUE(list.Toolbar2->isPressed(u"sfkx"_s));
    EXPECT_EQ(list.VS1->TextMatrix(1, 0), u"1"_s); // the plan line of contract 2
    ASSERT_NE(main.MDIClient->activeSubWindow(), nullptr);
    EXPECT_EQ(main.MDIClient->activeSubWindow()->widget(), &list);
    EXPECT_TRUE(list.isVisible());
    // The pager text is checked only once the summaries are finished.
    Mod_DataManager::FinishListSummaries();

    EXPECT_EQ(list.Label1->text(), u"当前第1页，共1页,2条记录。"_s);

    // The same window again for another node; the pager follows that node.
    clickNode(main.TreeView1[1], u"gdht"_s);
    EXPECT_EQ(&frmContractList::instance(), &list);
    EXPECT_EQ(listed(), (QList<int> {4, 3, 2, 1}));
    EXPECT_EQ(main.MDIClient->subWindowList().size(), windows + 1);
    // Paging must reuse the node clicked last: four rows again, where the Child3 node would give
    // two.
    QTest::mouseClick(list.CurtButton2, Qt::LeftButton);
    EXPECT_EQ(listed(), (QList<int> {4, 3, 2, 1}));
    clickNode(main.TreeView1[1], u"gdht_Child0"_s);
    // Contract 4 is the only row with ISGD 1.
    EXPECT_EQ(listed(), (QList<int> {4}));
    EXPECT_TRUE(desktop->messages.isEmpty());
}

TEST_F(NavigationTest, OtherTreesResetTheListsAndOpenNothingYet)
{
    frmMDIForm &main = frmMDIForm::instance();
    const int windows = int(main.MDIClient->subWindowList().size());
    for (int tree : {4}) {
        // Page and filter are set to values the click has to undo, while the window count and the
        // unloaded list show that nothing opened.
        gContractPage = 4;
        gContractFilter = {u"1=1"_s, {}};
        QTreeWidgetItem *node = main.TreeView1[tree]->topLevelItem(0);
        ASSERT_NE(node, nullptr);
        main.TreeView1_NodeClick(tree, node);
        EXPECT_EQ(gContractPage, 1) << tree;
        EXPECT_TRUE(gContractFilter.isEmpty()) << tree;
    }
    EXPECT_FALSE(frmContractList::isLoaded());
    EXPECT_EQ(main.MDIClient->subWindowList().size(), windows);
    EXPECT_TRUE(desktop->messages.isEmpty());
}

TEST_F(NavigationTest, FailingDatabaseEndsTheClickWithOneMessage)
{
    frmMDIForm &main = frmMDIForm::instance();
    main.show();
    // The desktop counts beside the window as it opens; those counts are done
    // before the tables go, so that the one message is the list's.
    frmTest::Open().FinishCounts();
    desktop->messages.clear();
    // Only the plan lines' table is missing at first, so this failure comes from the detail part
    // of the load.
    gConn.execute(u"drop table T_ContractSZ"_s);
    main.TreeView1_NodeClick(1, main.TreeView1[1]->node(u"Root"_s));
    ASSERT_EQ(desktop->messages.size(), 1) << prompts().join(u'|').toStdString();
    EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
    EXPECT_EQ(desktop->messages[0].title, gSysTitle);

    desktop->messages.clear();
    // Now both tables are gone, yet the click must still give one message, not one for each
    // failing query.
    gConn.execute(u"drop table T_Contract"_s);
    main.TreeView1_NodeClick(1, main.TreeView1[1]->node(u"Root"_s));
    ASSERT_EQ(desktop->messages.size(), 1) << prompts().join(u'|').toStdString();
    frmContractList &list = frmContractList::instance();
    // The failed load must leave the button usable and the pager blank, with no count from an
    // earlier list.
    EXPECT_TRUE(list.CurtButton45->isEnabled());
    EXPECT_TRUE(list.Label1->text().isEmpty());
    EXPECT_TRUE(frmMDIForm::isLoaded());
}

} // namespace
