/*
 * Checks how categories stored as rows that point to their parent become id paths, lists of
 * descendants, written paths and tree nodes. The rows of addCategories serve the look-ups as well
 * as the trees, and include rows whose parent is missing and rows that point in a circle. A filled
 * tree is flattened by dump into strings, so that one comparison covers keys, texts, nesting and
 * order, while shows compares the icons. Each test builds its Workstation before it touches gConn.
 */
#include "core/common/CategoryTree.h"
#include "core/Globals.h"
#include "platform/ui/TreeView.h"
#include "tests/support/Workstation.h"

#include <QPixmap>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Without a memo the default QVariant is stored as NULL, which the look-up of row 5's MemoValue
// relies on.
void addRow(const QString &table, int id, int up, const QVariant &name, const QVariant &memo = {})
{
    gConn.insert(table, {u"ID"_s, u"UpID"_s, u"MC"_s, u"MemoValue"_s}, {id, up, name, memo});
}

// Contract categories: 2 A { 5 B { 7 C, 40000 大 }, 6 D, 8 "" }, the orphans
// 50 { 51 } below the missing 999, and the cycles 20 -> 22 -> 21 -> 20 and 23 -> 23.
void addCategories()
{
    const QString t = u"T_PactKind"_s;
    addRow(t, 2, 0, u"A"_s, u"GC"_s);
    addRow(t, 5, 2, u"B"_s);
    addRow(t, 7, 5, u"C"_s, u"C7"_s);
    addRow(t, 40000, 5, u"大"_s);
    addRow(t, 6, 2, u"D"_s);
    addRow(t, 8, 2, u""_s);
    addRow(t, 50, 999, u"孤"_s);
    addRow(t, 51, 50, u"孤子"_s);
    addRow(t, 20, 22, u"X"_s);
    addRow(t, 21, 20, u"Y"_s);
    addRow(t, 22, 21, u"Z"_s);
    addRow(t, 23, 23, u"S"_s);
}

TEST(CategoryTreeTest, PathsAndDescendantsOnATreeWithOrphansAndCycles)
{
    Workstation ws;
    addCategories();
    const QString t = u"T_PactKind"_s;
    // An id path runs from the top down to the row itself, each id with a comma before it. The
    // descendants leave out the row itself and go depth first: for 2, the children 7 and 40000 of
    // 5 come before its sibling 6. An orphan's path starts at the highest row that exists, so 51
    // gives ",50,51" without 999, and an unknown id gives empty texts.
    struct Case {
        int id;
        QString idPath, childIds, classPath;
    } cases[] = {
        {2, u",2"_s, u"5,7,40000,6,8"_s, u"\\\\A"_s},
        {5, u",2,5"_s, u"7,40000"_s, u"\\\\A\\\\B"_s},
        {7, u",2,5,7"_s, u""_s, u"\\\\A\\\\B\\\\C"_s},
        {40000, u",2,5,40000"_s, u""_s, u"\\\\A\\\\B\\\\大"_s},
        {8, u",2,8"_s, u""_s, u"\\\\A\\\\"_s},
        {51, u",50,51"_s, u""_s, u"\\\\孤\\\\孤子"_s},
        {404, u""_s, u""_s, u""_s},
        // On a cycle every walk ends once each id has been seen.
        {20, u",21,22,20"_s, u"21,22"_s, u"\\\\Y\\\\Z\\\\X"_s},
        {23, u",23"_s, u""_s, u"\\\\S"_s},
    };
    // One cache serves all the cases, so later paths are asked for when earlier ones have been
    // worked out. Its answers must still equal those of GetClassPath.
    Pub_Common::ClassPathCache cache(t);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Pub_Common::GetIDPath(c.id, t), c.idPath);
        EXPECT_EQ(Pub_Common::GetChildIDs(c.id, t), c.childIds);
        EXPECT_EQ(Pub_Common::GetClassPath(c.id, t), c.classPath);
        EXPECT_EQ(cache.path(c.id), c.classPath);
    }
}

TEST(CategoryTreeTest, LookUpsByIdAndTheirChecks)
{
    Workstation ws;
    addCategories();
    gConn.insert(u"T_ShopList"_s, {u"Bh"_s, u"MC"_s, u"Gg"_s}, {u"HP1"_s, u"钢管"_s, u"DN50"_s});
    // The goods row was inserted without an ID, so the one it was given is read back.
    const int shop = gConn.scalar(u"SELECT ID FROM T_ShopList"_s).toInt();

    EXPECT_EQ(Pub_Common::GetMC(40000, u"T_PactKind"_s), u"大"_s);
    EXPECT_EQ(Pub_Common::GetMC(404, u"T_PactKind"_s), u""_s);
    EXPECT_EQ(Pub_Common::GetFieldByID(7, u"T_PactKind"_s, u"MemoValue"_s), u"C7"_s);
    EXPECT_EQ(Pub_Common::GetFieldByID(5, u"T_PactKind"_s, u"MemoValue"_s), u""_s); // NULL
    EXPECT_EQ(Pub_Common::GetFieldByID(shop, u"T_ShopList"_s, u"Gg"_s), u"DN50"_s);
    // Table and column names are matched whatever their case.
    EXPECT_EQ(Pub_Common::GetFieldByID(shop, u"t_shoplist"_s, u"bh"_s), u"HP1"_s);
    EXPECT_EQ(Pub_Common::GetFieldByID(404, u"T_ShopList"_s, u"Gg"_s), u""_s);

    // Names that are not the schema's never reach a statement.
    EXPECT_THROW(Pub_Common::GetMC(1, u"T_Nothing"_s), DbError);
    // The table is a known one here, so it is the column's text that has to be refused.
    EXPECT_THROW(Pub_Common::GetFieldByID(1, u"T_PactKind"_s, u"MC FROM T_User--"_s), DbError);
    EXPECT_THROW(Pub_Common::GetFieldByID(1, u"T_FileData"_s, u"FileName"_s), DbError);
    EXPECT_THROW(Pub_Common::GetIDPath(1, u"T_Contract"_s), DbError);
    EXPECT_THROW(Pub_Common::GetClassPath(1, u"T_PactKind;"_s), DbError);
}

// Each node as "parent>key:text", parents before children, siblings in order.
QStringList dump(const TreeView &tree)
{
    // The recursion goes through a std::function because a lambda cannot call itself by name. A
    // top node has an empty parent key, hence the lines that begin with ">".
    QStringList out;
    std::function<void(QTreeWidgetItem *, const QString &)> walk
        = [&](QTreeWidgetItem *item, const QString &parent) {
              const QString key = TreeView::keyOf(item);
              out << parent + u'>' + key + u':' + item->text(0);
              for (int i = 0; i < item->childCount(); ++i)
                  walk(item->child(i), key);
          };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i), QString());
    return out;
}

// One distinct icon per picture number, so the icon a node shows tells its picture.
const QHash<int, QIcon> &pictures()
{
    // The icons are built once and kept, because a QIcon built anew gets another cache key and
    // would no longer equal the one the tree was given.
    static const QHash<int, QIcon> images = [] {
        QHash<int, QIcon> out;
        for (int n : {1, 3, 14, 18}) {
            QPixmap p(4, 4);
            p.fill(QColor::fromRgb(n * 10, 0, 0));
            out.insert(n, QIcon(p));
        }
        return out;
    }();
    return images;
}

// The node must exist, since its pointer is used unchecked; the tests compare the dump before they
// ask for icons.
bool shows(const TreeView &tree, const QString &key, int picture)
{
    return tree.node(key)->icon(0).cacheKey() == pictures().value(picture).cacheKey();
}

TEST(CategoryTreeTest, KindTreeKeysEveryRowReachedFromTheTop)
{
    Workstation ws;
    addCategories();
    TreeView tree;
    tree.setImageList(pictures());
    // A node from before the fill, which must be gone from the dump afterwards.
    tree.addNode(QString(), u"Old"_s, u"旧"_s);

    Pub_Common::FillKindTree(&tree, u"T_PactKind"_s, u"合同分类"_s, 0);
    // The orphans 50 and 51 and the cycles 20 to 23 are missing here, since no chain of parents
    // leads from them to 0.
    EXPECT_EQ(dump(tree),
        (QStringList {u">Root:合同分类"_s, u"Root>Child2:A"_s, u"Child2>Child5:B"_s,
            u"Child5>Child7:C"_s, u"Child5>Child40000:大"_s, u"Child2>Child6:D"_s,
            u"Child2>Child8:"_s}));
    EXPECT_EQ(tree.selectedKey(), u"Root"_s);
    EXPECT_TRUE(tree.node(u"Root"_s)->isExpanded());
    EXPECT_FALSE(tree.node(u"Child2"_s)->isExpanded());
    EXPECT_TRUE(shows(tree, u"Root"_s, 14));
    EXPECT_TRUE(shows(tree, u"Child7"_s, 1));
    // Selecting a node swaps its picture, here from 1 to 3.
    tree.selectNode(u"Child7"_s);
    EXPECT_TRUE(shows(tree, u"Child7"_s, 3));

    // Below a row of the table; and below a row on a cycle, where the loop is cut.
    Pub_Common::FillKindTree(&tree, u"T_PactKind"_s, u"B"_s, 5);
    // The starting row is the root itself, with the key Root and the caller's text, and its
    // children hang directly below it.
    EXPECT_EQ(
        dump(tree), (QStringList {u">Root:B"_s, u"Root>Child7:C"_s, u"Root>Child40000:大"_s}));
    // From 20 the walk reaches 21, 22 and then 20 again. That last one still gets a node, as the
    // start is keyed Root and not Child20, but 21 is not entered a second time.
    Pub_Common::FillKindTree(&tree, u"T_PactKind"_s, u"X"_s, 20);
    EXPECT_EQ(dump(tree),
        (QStringList {
            u">Root:X"_s, u"Root>Child21:Y"_s, u"Child21>Child22:Z"_s, u"Child22>Child20:X"_s}));

    // No rows were added to this table, and the root must still be there, selected and expanded.
    Pub_Common::FillKindTree(&tree, u"T_ShopKind"_s, u"货品分类"_s, 0);
    EXPECT_EQ(dump(tree), QStringList {u">Root:货品分类"_s});
    EXPECT_EQ(tree.selectedKey(), u"Root"_s);
    EXPECT_TRUE(tree.node(u"Root"_s)->isExpanded());
}

TEST(CategoryTreeTest, ContractTreeGroupsCategoriesDepartmentsAndArchive)
{
    Workstation ws;
    TreeView tree;
    tree.setImageList(pictures());
    const QStringList groups {u">Root:合同分类目录"_s, u"Root>htlb:按合同类别"_s,
        u"Root>htbm:按合同部门"_s, u"Root>gdht:按合同归档"_s};
    const QStringList archive {u"gdht>gdht_Child0:已归档"_s, u"gdht>gdht_Child1:未归档"_s};

    // With no categories or departments added, the three groups and the two archive nodes are
    // there all the same.
    Pub_Common::FillContractTree(&tree);
    EXPECT_EQ(dump(tree), groups + archive);

    addCategories();
    addRow(u"T_PactDeptKind"_s, 3, 0, u"销售部"_s);
    addRow(u"T_PactDeptKind"_s, 70000, 3, u"一组"_s);
    // The parent 77 does not exist, so this department must not appear.
    addRow(u"T_PactDeptKind"_s, 9, 77, u"孤"_s);
    // The same tree is filled a second time, so nodes left from the first fill would show up twice
    // in the dump. The prefixes htlb_ and htbm_ keep ids of the two tables apart within one tree.
    Pub_Common::FillContractTree(&tree);
    EXPECT_EQ(dump(tree),
        QStringList({u">Root:合同分类目录"_s, u"Root>htlb:按合同类别"_s, u"htlb>htlb_Child2:A"_s,
            u"htlb_Child2>htlb_Child5:B"_s, u"htlb_Child5>htlb_Child7:C"_s,
            u"htlb_Child5>htlb_Child40000:大"_s, u"htlb_Child2>htlb_Child6:D"_s,
            u"htlb_Child2>htlb_Child8:"_s, u"Root>htbm:按合同部门"_s, u"htbm>htbm_Child3:销售部"_s,
            u"htbm_Child3>htbm_Child70000:一组"_s, u"Root>gdht:按合同归档"_s})
            + archive);
    EXPECT_EQ(tree.selectedKey(), u"Root"_s);
    EXPECT_TRUE(tree.node(u"Root"_s)->isExpanded());
    for (const QString &group : {u"htlb"_s, u"htbm"_s, u"gdht"_s}) {
        EXPECT_FALSE(tree.node(group)->isExpanded());
        EXPECT_TRUE(shows(tree, group, 18));
    }
    EXPECT_TRUE(shows(tree, u"Root"_s, 14));
    EXPECT_TRUE(shows(tree, u"htbm_Child70000"_s, 1));
    EXPECT_TRUE(shows(tree, u"gdht_Child1"_s, 1));
}

} // namespace
