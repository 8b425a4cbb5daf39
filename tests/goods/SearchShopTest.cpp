// The advanced goods search opened from the goods list.
#include "goods/frmSearchShop.h"
#include "goods/frmShopList.h"
#include "platform/ui/ComboBox.h"
#include "tests/projects/MasterFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Goods 21 to 23 are in use and 24 is stopped, spread over three categories, so a result shows
// both whether a search crosses categories and whether it honours the stopped box.
class SearchShopTest : public MasterFixture {
protected:
    frmShopList list;

    SearchShopTest()
    {
        addCategories();
        addGoods(21, u"HP2024-01"_s, u"螺纹钢"_s, 32, 0, u"进口"_s);
        addGoods(22, u"HP2023-02"_s, u"工字钢"_s, 32);
        addGoods(23, u"SN[1]"_s, u"水泥"_s, 33, 0, u"国产"_s);
        addGoods(24, u"HP2024-09"_s, u"旧钢"_s, 31, 1, u"进口"_s);
        list.resize(1000, 700);
        list.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&list));
        // Child33 holds goods 23 alone, so a search that finds 21 or 22 has gone beyond this
        // category.
        seam->keys[0] = u"Child33"_s;
        click(list.CurtButton45);
        // Set after the click that fills the list, so that the tests can tell a search leaves the
        // number as it is.
        gShopPage = 3;
    }
    void search(const std::function<void(frmSearchShop &)> &choose)
    {
        // Set before the click below, because the handler runs while that click has the dialog
        // open. It uses EXPECT, since ASSERT cannot stand in a lambda that returns a value.
        desktop->onModal = [&](QDialog *dialog) {
            auto *d = qobject_cast<frmSearchShop *>(dialog);
            EXPECT_NE(d, nullptr);
            if (d) {
                EXPECT_EQ(d->List1, (QStringList {u"MC"_s, u"Bh"_s, u"BZ"_s}));
                choose(*d);
                click(d->Command2);
            }
            return d ? d->result() : 0;
        };
        click(list.CurtButton4);
    }
};

TEST_F(SearchShopTest, AllGoodsOrOneFieldOverEveryCategory)
{
    const struct {
        const char16_t *name;
        bool all;
        // Index in Combo1, used when all is false: 1 searches Bh and 2 searches BZ, as they stand
        // in List1.
        int field;
        const char16_t *text;
        bool stopped;
        QSet<int> ids;
    } cases[] = {
        {u"all in use", true, 0, nullptr, false, {21, 22, 23}},
        {u"every row", true, 0, nullptr, true, {21, 22, 23, 24}},
        {u"number with a blank", false, 1, u"HP 2024", false, {21}},
        {u"stopped too", false, 1, u"HP 2024", true, {21, 24}},
        {u"bracket literally", false, 1, u"N[1", false, {23}},
        {u"note", false, 2, u"进口", false, {21}},
        {u"dots and commas only", false, 2, u".,", false, {21, 23}}, // rows with a note
    };
    for (const auto &c : cases) {
        search([&](frmSearchShop &d) {
            if (c.all)
                d.Option1[0]->click();
            else
                d.Combo1->setCurrentIndex(c.field);
            // setText would fill a disabled box too; the check keeps the test to what an operator
            // could type.
            if (d.Text1->isEnabled())
                d.Text1->setText(c.text ? QString::fromUtf16(c.text) : QString());
            d.Check1->setChecked(c.stopped);
        });
        EXPECT_EQ(gridIds(list.grid()), c.ids) << QString::fromUtf16(c.name).toStdString();
        EXPECT_EQ(gShopPage, 3);
    }
    // Every row is a filter of its own: the pager keeps going through it.
    search([&](frmSearchShop &d) {
        d.Option1[0]->click();
        d.Check1->setChecked(true);
    });
    EXPECT_FALSE(gShopFilter.isEmpty());
    click(list.CurtButton45);
    // The stopped 24 is still listed, so the pager repeated the search and did not fall back to
    // the tree's category.
    EXPECT_EQ(gridIds(list.grid()), (QSet<int> {21, 22, 23, 24}));
    // The stopped row is painted as stopped.
    for (int r = 1; r < list.grid()->Rows(); ++r) {
        if (list.grid()->TextMatrix(r, 0) == u"24"_s) {
            EXPECT_EQ(list.grid()->TextMatrix(r, 8), u"是"_s);
        }
    }

    desktop->messages.clear();
    search([&](frmSearchShop &d) { d.Text1->clear(); });
    EXPECT_EQ(prompts(), QStringList {u"查询内容不能为空。"_s});
}

} // namespace
