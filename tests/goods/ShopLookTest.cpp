// The goods list with a pane open and the goods dialog as the operator sees
// them.
#include "goods/frmShopKindMdy.h"
#include "goods/frmShopList.h"
#include "tests/projects/MasterFixture.h"

namespace {

class ShopLookTest : public MasterFixture { };

TEST_F(ShopLookTest, ListWithItsProjectsPaneAndTheDialog)
{
    addCategories();
    const char16_t *names[] = {u"螺纹钢", u"工字钢", u"钢板", u"角钢", u"槽钢"};
    for (int i = 0; i < 5; ++i)
        addGoods(
            21 + i, u"HP2024%1"_s.arg(i + 1, 4, 10, QChar(u'0')), QString::fromUtf16(names[i]), 32);
    // Goods 22 is stopped so that the picture shows a stopped row among the others.
    gConn.execute(u"UPDATE T_ShopList SET IsUse=1 WHERE ID=22"_s);
    addProject(1, u"XM001"_s, u"滨江道路"_s, 2, 5);
    addProject(2, u"XM002"_s, u"城东管网"_s, 1, 5);
    addContract(1, 1, 0, 0, 5, 0);
    addContract(2, 2, 0, 0, 5, 0);
    addLine(1, 21);
    addLine(2, 21);
    frmShopList list;
    list.setWindowTitle(u"货品管理"_s);
    list.resize(1280, 760);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // A condition that holds for every row brings the stopped goods into the list, which the
    // tree's categories leave out.
    gShopFilter = {u"1=1"_s, {}};
    click(list.CurtButton45);
    clickRow(list.grid(), 21);
    clickButton(list.Toolbar2, u"glxm"_s);
    // The heading row and projects 1 and 2. ASSERT ends the test before a picture of a wrongly
    // filled pane is taken.
    ASSERT_EQ(list.VSFlexGrid1->Rows(), 3);
    look(list, u"frmShopList_projects"_s);

    frmShopKindMdy dialog;
    // With true the dialog is prepared as a copy of goods 21; false would prepare a modify.
    ASSERT_TRUE(dialog.PrepareFrom(21, true));
    look(dialog, u"frmShopKindMdy_copy"_s);
}

} // namespace
