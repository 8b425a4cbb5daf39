#include "admin/PurviewTree.h"
#include "core/Globals.h"
#include "core/common/Purview.h"
#include "platform/ui/TreeView.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/Workstation.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(PurviewListTest, MatchingIsExactBetweenCommas)
{
    struct Case {
        const char16_t *list;
        qint32 id;
        bool granted;
    } cases[] = {
        {u",13,", 13, true}, {u",13,", 3, false}, // no id matches inside a longer one
        {u",13,", 1, false}, {u",Root,1,13,14,", 14, true},
        {u",Root,", 1, false}, // the root grants nothing by itself
        {u",", 1, false}, {u"", 1, false},
        {u",013,", 13, false}, // ids are decimal text without leading zeros
        {u",3,5,13,", 5, true}, {u"13,", 13, false}, // no opening comma, no entry
    };
    for (const Case &c : cases)
        EXPECT_EQ(Pub_Common::ListGrants(QString::fromUtf16(c.list), c.id), c.granted)
            << QString::fromUtf16(c.list).toStdString() << " " << c.id;
    EXPECT_TRUE(Pub_Common::ListHolds(u",Root,1,"_s, u"Root"_s));
    EXPECT_FALSE(Pub_Common::ListHolds(u",Root,1,"_s, QString()));
    EXPECT_EQ(Pub_Common::WriteList({}), u","_s);
    EXPECT_EQ(Pub_Common::WriteList({u"Root"_s, u"1"_s, u"13"_s}), u",Root,1,13,"_s);
}

class PurviewTreeTest : public ::testing::Test {
protected:
    Workstation ws;
    ScriptedDesktopGuard desktop;
    TreeView tree;

    // Items 1 (children 13, 14) and 2 (child 18), added out of id order.
    PurviewTreeTest()
    {
        gConn.execute(u"DELETE FROM T_Purview"_s);
        for (const auto &[id, up] : {std::pair {18, 2}, {2, 0}, {14, 1}, {1, 0}, {13, 1}})
            addItem(id, up);
    }
    static void addItem(int id, int up)
    {
        gConn.insert(u"T_Purview"_s, {u"ID"_s, u"UpID"_s, u"MC"_s},
            {id, up, QString(u"项"_s + QString::number(id))});
    }
    // A click on a check box turns the tick over; the window's tick rules follow.
    void click(const QString &entry)
    {
        QTreeWidgetItem *node = tree.node(entry == u"Root"_s ? entry : u"Child"_s + entry);
        ASSERT_NE(node, nullptr) << entry.toStdString();
        node->setCheckState(0, node->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        PurviewTree::SetChildrenChecked(node);
        PurviewTree::UpdateParentChecked(node);
    }
    QStringList order() const
    {
        QStringList keys;
        for (QTreeWidgetItem *node : tree.allNodes())
            keys << TreeView::keyOf(node);
        return keys;
    }
};

TEST_F(PurviewTreeTest, TreeOrderKeysAndTicksFromAList)
{
    PurviewTree::Build(&tree, u",Root,1,13,99,"_s);
    EXPECT_EQ(order(),
        (QStringList {
            u"Root"_s, u"Child1"_s, u"Child13"_s, u"Child14"_s, u"Child2"_s, u"Child18"_s}));
    EXPECT_EQ(tree.node(u"Root"_s)->text(0), u"功能权限结构"_s);
    EXPECT_EQ(tree.selectedKey(), u"Root"_s);
    for (QTreeWidgetItem *node : tree.allNodes())
        EXPECT_TRUE(node->childCount() == 0 || node->isExpanded());
    // Reading a list runs no tick rule, and an entry of an item no longer there is gone.
    EXPECT_EQ(PurviewTree::WriteList(&tree), u",Root,1,13,"_s);
    PurviewTree::Build(&tree, QString());
    EXPECT_EQ(PurviewTree::WriteList(&tree), u","_s);
}

TEST_F(PurviewTreeTest, TickRulesWriteTheListsOfTheExamples)
{
    // Each step starts from the ticks of the step before unless it says "fresh".
    struct Step {
        bool fresh;
        const char16_t *click;
        const char16_t *stored;
    } steps[] = {
        {true, nullptr, u","},
        {true, u"13", u",Root,1,13,"},
        {true, u"1", u",Root,1,13,14,"},
        {true, u"Root", u",Root,1,13,14,2,18,"},
        {false, u"14", u",Root,1,13,2,18,"},
        {false, u"13", u",Root,2,18,"},
        {false, u"18", u","},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.click ? QString::fromUtf16(s.click).toStdString() : "none");
        if (s.fresh)
            PurviewTree::Build(&tree, QString());
        if (s.click)
            click(QString::fromUtf16(s.click));
        EXPECT_EQ(PurviewTree::WriteList(&tree), QString::fromUtf16(s.stored));
    }
}

TEST_F(PurviewTreeTest, OrphansAndAnEmptyTable)
{
    addItem(40, 77); // its parent is not in the table
    PurviewTree::Build(&tree, u",40,"_s);
    EXPECT_EQ(tree.node(u"Child40"_s), nullptr);
    EXPECT_EQ(PurviewTree::WriteList(&tree), u","_s);

    gConn.execute(u"DELETE FROM T_Purview"_s);
    PurviewTree::Build(&tree, QString());
    EXPECT_EQ(tree.nodeCount(), 1);
    EXPECT_EQ(PurviewTree::WriteList(&tree), u","_s);
    click(u"Root"_s);
    EXPECT_EQ(PurviewTree::WriteList(&tree), u",Root,"_s);
}

// An operator who holds 1 and 13 edits a row that held 2 and 18: he may tick
// or untick only 1, 13 and the root; the rest stays as the row held it.
TEST_F(PurviewTreeTest, AnOperatorWhoIsNoManagerChangesOnlyWhatHeHolds)
{
    const QString held = u",Root,1,13,"_s;
    const QString stored = u",Root,2,18,"_s;
    PurviewTree::Build(&tree, stored);
    PurviewTree::LockItemsNotHeld(&tree, held);
    EXPECT_FALSE(PurviewTree::IsLocked(tree.node(u"Root"_s)));
    EXPECT_FALSE(PurviewTree::IsLocked(tree.node(u"Child13"_s)));
    for (const char16_t *key : {u"Child14", u"Child2", u"Child18"}) {
        QTreeWidgetItem *node = tree.node(QString::fromUtf16(key));
        EXPECT_TRUE(PurviewTree::IsLocked(node));
        EXPECT_FALSE(node->flags() & Qt::ItemIsUserCheckable);
    }

    // Ticking item 1 reaches only the children he holds; unticking 18 is not his to do.
    click(u"1"_s);
    EXPECT_EQ(tree.node(u"Child13"_s)->checkState(0), Qt::Checked);
    EXPECT_EQ(tree.node(u"Child14"_s)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(PurviewTree::LimitedList(&tree, stored, held), u",Root,1,13,2,18,"_s);

    // Whatever the ticks say of the locked items, the stored list decides them.
    tree.node(u"Child14"_s)->setCheckState(0, Qt::Checked);
    tree.node(u"Child18"_s)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(PurviewTree::LimitedList(&tree, stored, held), u",Root,1,13,2,18,"_s);
    click(u"1"_s);
    EXPECT_EQ(PurviewTree::LimitedList(&tree, stored, held), u",Root,2,18,"_s);
}

TEST_F(PurviewTreeTest, TheTestOfAManagerReadsNothing)
{
    gConn.execute(u"INSERT INTO T_User (Zh, UserQX) VALUES ('clerk', ',Root,13,')"_s);
    gIsManager = false;
    EXPECT_TRUE(Pub_Common::HasPurview(u"clerk"_s, 13));
    EXPECT_FALSE(Pub_Common::HasPurview(u"clerk"_s, 3));
    EXPECT_FALSE(Pub_Common::HasPurview(u"clerk"_s, 1));

    gConn.execute(u"DROP TABLE T_User"_s);
    gIsManager = true;
    EXPECT_TRUE(Pub_Common::HasPurview(u"clerk"_s, 1));
    EXPECT_TRUE(Pub_Common::HasPurview(u"gone"_s, 32767));
    gIsManager = false;
}

} // namespace
