// The goods dialog: its checks in order, the numbering by button and at
// save, continuous add and the record picker's add.
#include "categories/frmDataIndex.h"
#include "core/grid/VSFlexGroup.h"
#include "goods/frmShopKindMdy.h"
#include "platform/ui/TreeView.h"
#include "tests/projects/MasterFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class ShopKindMdyTest : public MasterFixture {
protected:
    ShopKindMdyTest()
    {
        addCategories();
        addGoods(21, u"HP001"_s, u"螺纹钢"_s, 32);
        addGoods(22, u"HP002"_s, u"工字钢"_s, 32);
    }
    static void setRule(const QString &memo) { MasterFixture::setRule(u"货品编号"_s, memo); }
};

TEST_F(ShopKindMdyTest, ChecksRunInOrderWithTheirMessages)
{
    frmShopKindMdy d;
    d.PrepareNew(u"Root"_s);
    const struct {
        std::function<void()> before;
        const char16_t *message;
        int icon;
    } steps[] = {
        {[] {}, u"请选择类别。", vbQuestion},
        {[&] { d.ClassID->setText(u"32"_s); }, u"请输入编号。", vbQuestion},
        {[&] { d.Text2->setText(u"HP001"_s); }, u"请输入名称。", vbQuestion},
        {[&] { d.Text3->setText(u"新钢"_s); }, u"请输入单价。", vbQuestion},
        {[&] { d.Text6->setText(u"abc"_s); }, u"单价必须为数值型。", vbQuestion},
        {[&] { d.Text6->setText(u"12.5"_s); }, u"货品编号不能重复。", vbCritical},
    };
    for (const auto &s : steps) {
        s.before();
        desktop->messages.clear();
        click(d.Command2);
        ASSERT_EQ(desktop->messages.size(), 1) << QString::fromUtf16(s.message).toStdString();
        EXPECT_EQ(desktop->messages[0].prompt, QString::fromUtf16(s.message));
        EXPECT_EQ(desktop->messages[0].icon(), s.icon);
    }
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_ShopList"_s), 2);

    // A modify keeps its own number and refuses another's.
    frmShopKindMdy m;
    ASSERT_TRUE(m.PrepareFrom(21, false));
    EXPECT_EQ(m.windowTitle(), u"修改货品信息"_s);
    EXPECT_TRUE(m.Check1->isHidden());
    m.Text2->setText(u"HP002"_s);
    desktop->messages.clear();
    click(m.Command2);
    EXPECT_EQ(prompts(), QStringList {u"货品编号不能重复。"_s});
    m.Text2->setText(u" HP001 "_s);
    m.Text6->setText(u"1,234.5"_s);
    desktop->messages.clear();
    click(m.Command2);
    EXPECT_EQ(prompts(), QStringList {u"修改成功。"_s});
    EXPECT_DOUBLE_EQ(gConn.scalar(u"SELECT Dj FROM T_ShopList WHERE ID=21"_s).toDouble(), 1234.5);
}

TEST_F(ShopKindMdyTest, APresetTemplateIsNumberedAsTheButtonNumbersAfterDeletions)
{
    setRule(u"1:{cpcode}{YY}{R,3,1,R}"_s);
    // Three numbers stored, the first deleted: a sequence from the row count
    // would give XG24003 again.
    addGoods(23, u"XG24001"_s, u"旧"_s, 32);
    addGoods(24, u"XG24002"_s, u"旧"_s, 32);
    addGoods(25, u"XG24003"_s, u"旧"_s, 32);
    gConn.execute(u"DELETE FROM T_ShopList WHERE ID IN (21, 22, 23)"_s);

    frmShopKindMdy button;
    button.PrepareNew(u"Child32"_s);
    click(button.Command4);
    EXPECT_EQ(button.Text2->text(), u"XG24004"_s);
    EXPECT_TRUE(button.Text2->isEnabled());

    // From the record picker: the template preset, expanded at save with the
    // category code and the largest stored sequence, never a row count.
    frmShopKindMdy d;
    d.PrepareFromPicker(u"Child32"_s);
    EXPECT_EQ(d.Text2->text(), u"{cpcode}{YY}{R,3,1,R}"_s);
    EXPECT_FALSE(d.Text2->isEnabled());
    for (const char16_t *name : {u"甲", u"乙"}) {
        d.Text3->setText(QString::fromUtf16(name));
        d.Text6->setText(u"1"_s);
        click(d.Command2);
        // Continuous add leaves the template in the box for the next goods.
        EXPECT_EQ(d.Text2->text(), u"{cpcode}{YY}{R,3,1,R}"_s);
        EXPECT_TRUE(d.Text3->text().isEmpty());
    }
    EXPECT_EQ(numbers(u"T_ShopList"_s, 23),
        (QStringList {u"XG24002"_s, u"XG24003"_s, u"XG24004"_s, u"XG24005"_s}));
    EXPECT_TRUE(desktop->messages.isEmpty()); // the picker's add says nothing

    // A rule switched off: the button says so and leaves the box.
    setRule(u"0:HP{YYYY}{R,4,1,R}"_s);
    click(button.Command4);
    frmShopKindMdy none;
    none.PrepareNew(u"Root"_s);
    click(none.Command4);
    EXPECT_EQ(prompts(),
        (QStringList {u"暂未开启自动编号。请在设置》参数》编号设置中进行修改"_s,
            u"自动生成编号需要先选择好信息所属分类。"_s}));
    EXPECT_EQ(button.Text2->text(), u"XG24004"_s);
}

TEST_F(ShopKindMdyTest, ThePickersAddReloadsThePickerWithoutAMessage)
{
    setRule(u"1:HP{YYYY}{M}{D}{R,4,1,R}"_s);
    int rowsAfter = 0;
    desktop->onModal = [&](QDialog *dialog) {
        if (auto *picker = qobject_cast<frmDataIndex *>(dialog)) {
            picker->TreeView1->setCurrentItem(picker->TreeView1->node(u"Child33"_s));
            frmShopKindMdy::OpenFromPicker();
            rowsAfter = picker->VSFlexGroup1->FlexGrid()->Rows();
            return 0;
        }
        auto *d = qobject_cast<frmShopKindMdy *>(dialog);
        EXPECT_EQ(d->windowTitle(), u"新增货品信息"_s);
        EXPECT_EQ(d->Text1->text(), u"\\\\水泥"_s);
        EXPECT_EQ(d->labfrom->text(), u"1"_s);
        d->Check1->setChecked(false);
        d->Text3->setText(u"新水泥"_s);
        d->Text6->setText(u"3"_s);
        click(d->Command2);
        return 1;
    };
    frmDataIndex::Pick(nullptr, 4);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_ShopList WHERE Bh='HP202403050001'"_s), 1);
    EXPECT_EQ(rowsAfter, 4);
    EXPECT_TRUE(desktop->messages.isEmpty());
}

TEST_F(ShopKindMdyTest, PriceBoxTakesDigitsAndDotsOnly)
{
    frmShopKindMdy d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTest::keyClicks(d.Text6, u"-1a2.5x"_s);
    EXPECT_EQ(d.Text6->text(), u"12.5"_s);
}

} // namespace
