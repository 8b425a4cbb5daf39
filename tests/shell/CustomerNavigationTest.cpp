/*
 * Checks how the main window's customer tree leads to other windows: a click on a category opens
 * the customer list for it and its subcategories, and the new-customer key opens a dialog filled
 * in with the category selected in the tree. The fixture inserts categories and customers before
 * the main window is first asked for, since the tree is expected to contain them. Page and filter
 * of the list are globals, so the click has to reset them.
 */
#include "core/common/Purview.h"
#include "customers/frmCustomer.h"
#include "customers/frmCustomerList.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VSFlexGrid.h"
#include "tests/shell/ShellFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class CustomerNavigationTest : public ShellTest {
protected:
    // Category 7 lies under 5, and 9 stands apart. Customer 丁 is in category 7 like 乙 but has
    // IsUse 1, which keeps it out of the list.
    CustomerNavigationTest()
    {
        gIsManager = true;
        gUserAccount = u"Admin"_s;
        Pub_Common::SetScopes(Pub_Common::BuildScopes(true, u"-1"_s, u"Admin"_s));
        for (const auto &[id, up, mc] :
            {std::tuple {5, 0, u"国内"_s}, {7, 5, u"华东"_s}, {9, 0, u"国外"_s}})
            gConn.insert(u"T_CustomerKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {id, up, mc});
        for (const auto &[name, classId, isUse] :
            {std::tuple {u"甲"_s, 5, 0}, {u"乙"_s, 7, 0}, {u"丙"_s, 9, 0}, {u"丁"_s, 7, 1}})
            gConn.insert(u"T_Customer"_s, {u"Customer_Name"_s, u"ClassID"_s, u"IsUse"_s},
                {name, classId, isUse});
    }
    // The list is a single shared window; deleting it lets the next test start with none loaded.
    ~CustomerNavigationTest() override
    {
        if (frmCustomerList::isLoaded())
            delete &frmCustomerList::instance();
    }
    frmMDIForm &shown()
    {
        frmMDIForm &main = frmMDIForm::instance();
        main.resize(1280, 800);
        main.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
        return main;
    }
};

TEST_F(CustomerNavigationTest, CustomerTreeOpensTheListOfTheCategoryAndItsSubtree)
{
    frmMDIForm &main = shown();
    // Leftovers of an earlier search: page 4 and a condition no row meets. Unless the click resets
    // both, the list stays empty.
    gCustomerPage = 4;
    gCustomerFilter = {u"1=0"_s, {}};
    QTreeWidgetItem *node = main.TreeView1[2]->node(u"Child5"_s);
    ASSERT_NE(node, nullptr);
    main.TreeView1[2]->setCurrentItem(node);
    main.TreeView1_NodeClick(2, node);
    ASSERT_TRUE(frmCustomerList::isLoaded());
    frmCustomerList &list = frmCustomerList::instance();
    QStringList names;
    // Row 0 is the header, so the customers start at 1.
    for (int r = 1; r < list.grid()->Rows(); ++r)
        names << list.grid()->TextMatrix(r, 1);
    EXPECT_EQ(names, (QStringList {u"乙"_s, u"甲"_s}));
    EXPECT_EQ(gCustomerPage, 1);
    EXPECT_TRUE(gCustomerFilter.isEmpty());
    EXPECT_EQ(list.windowTitle(), u"客商管理"_s);
    EXPECT_TRUE(list.Toolbar2->isPressed(u"glht"_s));
    ASSERT_NE(main.MDIClient->activeSubWindow(), nullptr);
    EXPECT_EQ(main.MDIClient->activeSubWindow()->widget(), &list);
    EXPECT_TRUE(desktop->messages.isEmpty());
}

TEST_F(CustomerNavigationTest, NewCustomerKeyOpensTheDialogWithTheTreeCategory)
{
    frmMDIForm &main = shown();
    main.TreeView1[2]->setCurrentItem(main.TreeView1[2]->node(u"Child7"_s));
    QStringList seen;
    // Reads the fields while the dialog is up, as they cannot be relied on after the modal call
    // has ended.
    desktop->onModal = [&](QDialog *dialog) {
        if (auto *d = qobject_cast<frmCustomer *>(dialog))
            seen << d->windowTitle() << d->ClassID->text() << d->Text14->text()
                 << d->labShowList->text() << d->labfrom->text();
        return 0;
    };
    main.Toolbar1_ButtonClick(u"xzkh"_s);
    // The path is put together from the top category down, with two backslashes before each name.
    EXPECT_EQ(seen, (QStringList {u"客户"_s, u"7"_s, u"\\\\国内\\\\华东"_s, u"0"_s, u"0"_s}));
}

} // namespace
