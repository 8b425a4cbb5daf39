// The project and goods trees open their lists; the new-project key and the
// record picker's 增加 open the project dialog.
#include "categories/frmDataIndex.h"
#include "core/Mod_Main.h"
#include "core/common/Purview.h"
#include "goods/frmShopList.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VSFlexGrid.h"
#include "projects/frmProjectList.h"
#include "projects/frmProjectMdy.h"
#include "tests/shell/ShellFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Seeds kinds and rows for both master lists before the test body first asks for the main window,
// so its trees can be filled from them. The first test clicks kind nodes and root nodes and
// compares the listed numbers; the second drives the new-project key and reads the dialog while it
// is up.
class MasterListNavigationTest : public ShellTest {
protected:
    MasterListNavigationTest()
    {
        // The base constructor has already set the user to a non-manager with no account, so these
        // have to come after it, and the scopes are built for the same manager.
        gIsManager = true;
        gUserAccount = u"Admin"_s;
        Pub_Common::SetScopes(Pub_Common::BuildScopes(true, u"-1"_s, u"Admin"_s));
        gConn.insert(u"T_ProjectKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {3, 0, u"市政"_s});
        gConn.insert(u"T_ShopKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {5, 0, u"钢材"_s});
        // XM1 belongs to kind 3 and XM2 to kind 0, which no kind row has. Child3 should therefore
        // list XM1 alone, while Root lists both; the goods below follow the same plan with kind 5.
        for (const auto &[bh, classId] : {std::pair {u"XM1"_s, 3}, {u"XM2"_s, 0}})
            gConn.insert(u"T_Project"_s, {u"Bh"_s, u"XMMC"_s, u"ClassID"_s, u"ISUSE"_s},
                {bh, bh, classId, 0});
        for (const auto &[bh, classId] : {std::pair {u"HP1"_s, 5}, {u"HP2"_s, 0}})
            gConn.insert(u"T_ShopList"_s, {u"Bh"_s, u"MC"_s, u"ClassID"_s, u"IsUse"_s},
                {bh, bh, classId, 0});
    }
    // Runs before the base destructor, so the list windows are gone before the main window is
    // unloaded. A test need not have opened either list, hence the question first.
    ~MasterListNavigationTest() override
    {
        if (frmProjectList::isLoaded())
            delete &frmProjectList::instance();
        if (frmShopList::isLoaded())
            delete &frmShopList::instance();
    }
    static QStringList numbersIn(const VSFlexGrid *grid, int column)
    {
        // Row 0 is the header, so a grid without data gives an empty list.
        QStringList out;
        for (int r = 1; r < grid->Rows(); ++r)
            out << grid->TextMatrix(r, column);
        return out;
    }
};

TEST_F(MasterListNavigationTest, ProjectAndGoodsTreesOpenTheirListsOnTheFirstPane)
{
    frmMDIForm &main = frmMDIForm::instance();
    main.resize(1280, 800);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Each case gives a tree index, a node key and the numbers expected from top to bottom. The
    // row inserted later comes first, so Root gives XM2 before XM1.
    const struct {
        int tree;
        const char16_t *key;
        QStringList numbers;
    } cases[] = {{3, u"Child3", {u"XM1"_s}}, {3, u"Root", {u"XM2"_s, u"XM1"_s}},
        {0, u"Child5", {u"HP1"_s}}, {0, u"Root", {u"HP2"_s, u"HP1"_s}}};
    for (const auto &c : cases) {
        // Both filters start out filled in every round, so finding them empty afterwards proves
        // that this click cleared them.
        gProjectFilter = gShopFilter = {u"1=1"_s, {}};
        main.TreeView1[c.tree]->setCurrentItem(
            main.TreeView1[c.tree]->node(QString::fromUtf16(c.key)));
        main.TreeView1_NodeClick(c.tree, main.TreeView1[c.tree]->currentItem());
        EXPECT_TRUE(gProjectFilter.isEmpty());
        EXPECT_TRUE(gShopFilter.isEmpty());
        // The two branches have unrelated pointer types, so one is cast to the shared base to give
        // the conditional a common type.
        ListFrame *list = c.tree == 3 ? static_cast<ListFrame *>(&frmProjectList::instance())
                                      : &frmShopList::instance();
        // Column 1 is the number in both lists' columns.
        EXPECT_EQ(numbersIn(list->grid(), 1), c.numbers);
        EXPECT_EQ(list->windowTitle(), c.tree == 3 ? u"项目管理"_s : u"货品管理"_s);
        EXPECT_TRUE(list->Toolbar2->isPressed(u"glht"_s));
        ASSERT_NE(main.MDIClient->activeSubWindow(), nullptr);
        EXPECT_EQ(main.MDIClient->activeSubWindow()->widget(), list);
    }
    EXPECT_TRUE(desktop->messages.isEmpty());
}

TEST_F(MasterListNavigationTest, NewProjectKeyOpensTheDialogOnTodayWithThePresetNumber)
{
    // The UPDATE below changes only rows that exist, so the numbering rows must be seeded first.
    Mod_Main::SeedNumberingRows();
    gConn.execute(u"UPDATE T_DataDictionary SET MemoValue=? WHERE MC=?"_s,
        {u"1:XM{YYYY}{R,3,1,R}"_s, u"项目编号"_s});
    frmMDIForm &main = frmMDIForm::instance();
    main.TreeView1[3]->setCurrentItem(main.TreeView1[3]->node(u"Child3"_s));
    QStringList seen;
    // The fields are read inside the callback because that is when the dialog is up. Returning 0
    // ends it as rejected.
    desktop->onModal = [&](QDialog *dialog) {
        if (auto *d = qobject_cast<frmProjectMdy *>(dialog)) {
            seen << d->Text1->text() << d->Text3->text()
                 << d->DTPicker1->value().toString(Qt::ISODate)
                 << (d->Text1->isEnabled() ? u"enabled"_s : u"disabled"_s);
        }
        return 0;
    };
    main.Toolbar1_ButtonClick(u"xzxm"_s);
    // The number is the stored value without its leading 1: and with its braces still unfilled, in
    // a disabled field. The kind comes from the selected Child3 node, and the date is the scripted
    // clock's day.
    EXPECT_EQ(seen,
        (QStringList {u"XM{YYYY}{R,3,1,R}"_s, u"\\\\市政"_s, u"2024-03-05"_s, u"disabled"_s}));
}

} // namespace
