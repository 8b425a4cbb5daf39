// The goods and deliveries tabs of the contract list, driven through their
// toolbars and double-clicks.
#include "contracts/list/ContractDeliveriesTab.h"
#include "contracts/list/frmContractList.h"
#include "contracts/records/frmContractFhxx.h"
#include "contracts/records/frmContractShop.h"
#include "core/common/Purview.h"
#include "core/print/frmVSPrintReport.h"
#include "platform/office/XlsxReader.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/VSFlexGrid.h"
#include "tests/contracts/records/PaymentFixture.h"
#include "tests/support/RecordingSeam.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Contract 1 is expected to exist already; the tests add its goods lines and deliveries and reopen
// the tab to load them. The helpers mirror those of the record tab tests, except that open() may
// be called repeatedly.
class GoodsDeliveriesTabTest : public PaymentFixture {
protected:
    SeamGuard seam;
    frmContractList *list = nullptr;

    GoodsDeliveriesTabTest()
    {
        gContractPage = 1;
        gContractFilter = {u"1=1"_s, {}};
        Pub_Common::SetScopes(Pub_Common::BuildScopes(true, u"-1"_s, u"Admin"_s));
        // Goods 5 is what both addGoodsLine() and addDelivery() refer to by Shop_ID, so it has to
        // exist before either row is shown.
        gConn.insert(u"T_ShopList"_s, {u"ID"_s, u"Bh"_s, u"MC"_s, u"Gg"_s, u"Dw"_s, u"Dj"_s},
            {5, u"SP-5"_s, u"阀门"_s, u"DN50"_s, u"套"_s, 12.5});
    }
    ~GoodsDeliveriesTabTest() override { delete list; }

    // Adds a line to contract 1 at a price of 12.5 and returns its ID. A quantity of 2 gives the
    // amount 25 that the goods test looks for.
    static qint64 addGoodsLine(double sl)
    {
        return gConn.insert(u"T_ContractShop"_s, {u"Contract_ID"_s, u"Shop_ID"_s, u"SL"_s, u"DJ"_s},
            {1, 5, sl, 12.5});
    }
    // The caller picks the delivery's ID and the line IDs are derived from it: delivery 2 with two
    // lines gets 20 and 21. More than ten lines would run into the numbers of the next delivery.
    static void addDelivery(int id, bool approved, int lines = 1)
    {
        gConn.insert(u"T_ContractFHXX"_s,
            {u"ID"_s, u"Contract_ID"_s, u"Fhr"_s, u"Shr"_s, u"ISSP"_s},
            {id, 1, u"张三"_s, u"李四"_s, approved ? 1 : 0});
        for (int i = 0; i < lines; ++i) {
            gConn.insert(u"T_FhxxShop"_s, {u"ID"_s, u"Fhxx_ID"_s, u"Shop_ID"_s, u"SL"_s},
                {id * 10 + i, id, 5, 1});
        }
    }
    static int count(const QString &sql) { return gConn.scalar(sql).toInt(); }

    // Opens the list with contract 1 current and the tab of the key pressed.
    void open(const QString &tab)
    {
        // The window is built once per test; later calls just refresh it.
        if (!list) {
            list = new frmContractList;
            list->resize(1200, 800);
            list->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
            list->txtPageSize->setText(u"20"_s);
        }
        // Reloads the list and then clicks the tab again, which is how rows changed directly in
        // the database get into the grid.
        list->Refresh();
        list->grid()->setRow(1);
        QTest::mouseClick(
            list->Toolbar2->widgetForAction(list->Toolbar2->button(tab)), Qt::LeftButton);
    }
    static void press(ToolBar *bar, const QString &key)
    {
        QTest::mouseClick(bar->widgetForAction(bar->button(key)), Qt::LeftButton);
    }
    static void doubleClickRow(VSFlexGrid *grid, int row)
    {
        // An empty grid has no row to aim at, so the double-click goes to a point near the top
        // left corner of the viewport instead.
        if (row >= grid->Rows()) {
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
            return;
        }
        // Model rows don't count the header, so grid row 1 is model row 0. There is no scrolling
        // here, so the row has to be in view already.
        const QModelIndex index = grid->model()->index(row - grid->FixedRows(), 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    }
    QStringList prompts() const
    {
        QStringList texts;
        for (const auto &m : desktop->messages)
            texts << m.prompt;
        return texts;
    }
    // Clears messages, dialogs and unused answers before queuing the new ones. Opened files are
    // not cleared, so the export test does that itself.
    void answer(std::initializer_list<int> answers)
    {
        desktop->messages.clear();
        desktop->modalsShown.clear();
        desktop->answers.clear();
        for (int a : answers)
            desktop->answers.enqueue(a);
    }
    // Takes the rights text ready made, with a comma on both sides of each item, as in ",86,32,";
    // a lone comma means no rights.
    void operatorHolds(const QString &items)
    {
        gIsManager = false;
        gUserAccount = u"op"_s;
        if (!gConn.scalar(u"select Zh from T_User where Zh='op'"_s).isValid())
            gConn.insert(u"T_User"_s, {u"Zh"_s, u"UserQX"_s}, {u"op"_s, items});
        gConn.execute(u"update T_User set UserQX=? where Zh='op'"_s, {items});
    }
};

TEST_F(GoodsDeliveriesTabTest, EachCommandAsksItsPermission)
{
    // One row on each tab is enough, because neither the refused commands nor the rejected dialogs
    // remove it.
    addGoodsLine(2);
    addDelivery(3, false);
    struct Case {
        const char16_t *tab;
        const char16_t *key; // empty: a double-click on the first row
        const char16_t *holds;
        bool refused;
    };
    // Goods: xg needs 86 and 32 together, while the double-click is content with 32. Deliveries:
    // xg and the double-click both need just 91. The other commands are tried without their own
    // item and must be refused.
    const Case cases[] = {
        {u"hthp", u"xz", u",86,87,88,89,32,", true},
        {u"hthp", u"xg", u",32,", true},
        {u"hthp", u"xg", u",86,", true},
        {u"hthp", u"", u",86,", true},
        {u"hthp", u"", u",32,", false},
        {u"hthp", u"xg", u",86,32,", false},
        {u"hthp", u"sc", u",85,", true},
        {u"hthp", u"dc", u",85,", true},
        {u"hthp", u"dy", u",85,", true},
        {u"fhjl", u"xz", u",91,", true},
        {u"fhjl", u"xg", u",90,", true},
        {u"fhjl", u"", u",90,", true},
        {u"fhjl", u"", u",91,", false},
        {u"fhjl", u"xg", u",91,", false},
        {u"fhjl", u"sc", u",90,", true},
        {u"fhjl", u"dc", u",90,", true},
        {u"fhjl", u"sp", u",90,", true},
        {u"fhjl", u"dy", u",90,", true},
    };
    for (const Case &c : cases) {
        operatorHolds(QString::fromUtf16(c.holds));
        const QString tab = QString::fromUtf16(c.tab);
        open(tab);
        const bool goods = tab == u"hthp"_s;
        VSFlexGrid *grid = goods ? list->VS5 : list->VS6;
        // If a delete or an approval got past its check, this No would keep the row for the cases
        // after it.
        answer({vbNo});
        desktop->onModal = [](QDialog *) { return int(QDialog::Rejected); };
        grid->setRow(1);
        if (*c.key)
            press(goods ? list->Toolbar8 : list->Toolbar9, QString::fromUtf16(c.key));
        else
            doubleClickRow(grid, 1);
        const std::string name
            = QString(tab + u' ' + QString::fromUtf16(c.key) + u' ' + QString::fromUtf16(c.holds))
                  .toStdString();
        if (c.refused) {
            EXPECT_EQ(prompts(), QStringList {QString::fromUtf16(Pub_Common::NoPurviewText)})
                << name;
            EXPECT_TRUE(desktop->modalsShown.isEmpty()) << name;
        } else {
            EXPECT_TRUE(prompts().isEmpty()) << name;
            // The cases not refused are all xg or double-clicks, so exactly one dialog is
            // expected; it is rejected and changes nothing.
            EXPECT_EQ(desktop->modalsShown.size(), 1) << name;
        }
    }
    // Without 32 an empty goods grid takes the double-click silently.
    gConn.execute(u"delete from T_ContractShop"_s);
    operatorHolds(u",86,"_s);
    open(u"hthp"_s);
    answer({});
    // Row 1 doesn't exist now, so the helper clicks into the blank grid. The goods tab looks for a
    // row before it looks at the permission; with a row present the same rights were refused
    // above.
    doubleClickRow(list->VS5, 1);
    EXPECT_TRUE(prompts().isEmpty());
    // Delivery 3 has survived the delete attempts made without permission.
    EXPECT_EQ(count(u"select count(*) from T_ContractFHXX"_s), 1);
}

TEST_F(GoodsDeliveriesTabTest, NoContractNoCommand)
{
    gConn.execute(u"delete from T_Contract"_s);
    // With no rights at all, a command that checked permissions first would show the refusal, so
    // silence means that the contract is looked for first.
    operatorHolds(u","_s);
    open(u"fhjl"_s);
    for (const QString &key : {u"xz"_s, u"sc"_s, u"dc"_s, u"sp"_s, u"dy"_s}) {
        answer({});
        press(list->Toolbar9, key);
        // The goods toolbar gets xg in the round where the deliveries toolbar gets sp, so approval
        // is tried on the deliveries alone.
        press(list->Toolbar8, key == u"sp"_s ? u"xg"_s : key);
        EXPECT_TRUE(prompts().isEmpty()) << key.toStdString();
        EXPECT_TRUE(desktop->modalsShown.isEmpty());
    }
}

TEST_F(GoodsDeliveriesTabTest, GoodsTabAddsModifiesAndDeletes)
{
    const qint64 a = addGoodsLine(1);
    const qint64 b = addGoodsLine(2);
    open(u"hthp"_s);
    ASSERT_EQ(list->VS5->Rows(), 3);
    // Row 1 is the newest line, b: 2 times 12.5 is 25.
    EXPECT_EQ(list->VS5->TextMatrix(1, 5), u"25"_s);

    answer({});
    desktop->onModal = [](QDialog *d) {
        auto *shop = qobject_cast<frmContractShop *>(d);
        shop->Text8->setText(u"SP-5"_s);
        // The goods' ID travels in the Tag property beside the visible code. Setting both from the
        // test replaces picking the goods from a list.
        shop->Text8->setProperty("Tag", u"5"_s);
        shop->Text6->setText(u"3"_s);
        shop->Text1->setText(u"4"_s);
        shop->Check1->setChecked(false);
        QTest::mouseClick(shop->Command2, Qt::LeftButton);
        return shop->result();
    };
    press(list->Toolbar8, u"xz"_s);
    EXPECT_EQ(list->VS5->Rows(), 4);
    // The new line moves to row 1 with 4 times 3, so the amount follows the price typed in the
    // dialog and not the 12.5 of the goods.
    EXPECT_EQ(list->VS5->TextMatrix(1, 5), u"12"_s);

    desktop->onModal = [](QDialog *d) {
        auto *shop = qobject_cast<frmContractShop *>(d);
        EXPECT_EQ(d->windowTitle(), u"修改合同货品"_s);
        shop->Text1->setText(u"10"_s);
        QTest::mouseClick(shop->Command2, Qt::LeftButton);
        return shop->result();
    };
    doubleClickRow(list->VS5, 3); // line a, the oldest
    EXPECT_EQ(gConn.scalar(u"select SL from T_ContractShop where ID=?"_s, {a}).toDouble(), 10);

    // Row 1 is the line just added, so rows 2 and 3 are b and a, and the new line must survive the
    // delete.
    list->VS5->setRow(2);
    list->VS5->setRowSel(3);
    answer({vbNo});
    press(list->Toolbar8, u"sc"_s);
    EXPECT_EQ(count(u"select count(*) from T_ContractShop"_s), 3);
    answer({vbYes});
    // Uses the selection that was made before the No, so declining must leave it as it was.
    press(list->Toolbar8, u"sc"_s);
    EXPECT_EQ(prompts().value(0), u"确定删除此记录吗?"_s);
    EXPECT_EQ(count(u"select count(*) from T_ContractShop"_s), 1);
    EXPECT_EQ(
        gConn.scalar(u"select count(*) from T_ContractShop where ID in (?,?)"_s, {a, b}).toInt(),
        0);
    EXPECT_EQ(list->VS5->Rows(), 2);
}

// An approved delivery inside the selection is passed over without a message, and the others go
// together with their lines.
TEST_F(GoodsDeliveriesTabTest, DeletingSkipsApprovedDeliveriesAndTheirLines)
{
    addDelivery(1, false, 2);
    addDelivery(2, true, 2);
    addDelivery(3, false, 1);
    open(u"fhjl"_s);
    ASSERT_EQ(list->VS6->Rows(), 4);
    // Selected from the bottom up, with the approved delivery in the middle, so the skip has to
    // work between two deletions.
    list->VS6->setRow(3);
    list->VS6->setRowSel(1);
    answer({vbYes});
    press(list->Toolbar9, u"sc"_s);
    EXPECT_EQ(prompts(), QStringList {u"确定删除此记录吗?"_s});
    EXPECT_EQ(count(u"select count(*) from T_ContractFHXX"_s), 1);
    EXPECT_EQ(count(u"select count(*) from T_FhxxShop where Fhxx_ID=2"_s), 2);
    // Two lines in total and two for delivery 2 mean that no line of the deleted deliveries is
    // left behind.
    EXPECT_EQ(count(u"select count(*) from T_FhxxShop"_s), 2);
    EXPECT_EQ(list->VS6->Rows(), 2);
}

TEST_F(GoodsDeliveriesTabTest, ADeliveryApprovedMeanwhileOrAFailingDeleteLeavesAllInPlace)
{
    addDelivery(1, false, 2);
    addDelivery(2, false, 2);
    open(u"fhjl"_s);
    // Another workstation approves delivery 2 after the grid was loaded.
    gConn.execute(u"update T_ContractFHXX set ISSP=1 where ID=2"_s);
    // Calls the delete directly, without grid or question. The result counts what was really
    // deleted: delivery 2 is approved by now, so 1 of the 2 goes, and delivery 2 keeps both its
    // lines.
    EXPECT_EQ(ContractDeliveriesTab::DeleteDeliveries({2, 1}), 1);
    EXPECT_EQ(count(u"select count(*) from T_FhxxShop where Fhxx_ID=2"_s), 2);
    EXPECT_EQ(count(u"select count(*) from T_FhxxShop where Fhxx_ID=1"_s), 0);

    addDelivery(4, false, 2);
    addDelivery(5, false, 2);
    // Fails for delivery 5 alone, so the selection mixes a delivery that could be deleted with one
    // that can't.
    gConn.execute(u"create trigger fail_delete before delete on T_ContractFHXX when old.ID=5 "
                  u"begin select raise(abort, 'delete refused'); end"_s);
    // Loads deliveries 4 and 5 into the grid. With 2 still there, rows 1 to 3 cover the three that
    // are left.
    open(u"fhjl"_s);
    list->VS6->setRow(1);
    list->VS6->setRowSel(3);
    answer({vbYes});
    press(list->Toolbar9, u"sc"_s);
    EXPECT_TRUE(prompts().value(1).contains(u"delete refused"_s));
    // The delete is all or nothing: 2, 4 and 5 remain with two lines each, six in total, although
    // 4 on its own could have gone.
    EXPECT_EQ(count(u"select count(*) from T_ContractFHXX"_s), 3);
    EXPECT_EQ(count(u"select count(*) from T_FhxxShop"_s), 6);
}

// The same button approves and revokes, and the question depends on the current state. ISSP goes
// from 0 to 1 and back to 0, while No leaves it untouched.
TEST_F(GoodsDeliveriesTabTest, ApprovalToggles)
{
    addDelivery(1, false);
    open(u"fhjl"_s);
    list->VS6->setRow(1);
    answer({vbNo});
    press(list->Toolbar9, u"sp"_s);
    EXPECT_EQ(prompts(), QStringList {u"确定审批吗？"_s});
    EXPECT_EQ(count(u"select ISSP from T_ContractFHXX where ID=1"_s), 0);
    answer({vbYes});
    press(list->Toolbar9, u"sp"_s);
    EXPECT_EQ(count(u"select ISSP from T_ContractFHXX where ID=1"_s), 1);
    EXPECT_EQ(list->VS6->TextMatrix(1, 11), u"是"_s);
    // Selects the delivery again, since the grid's content has changed with the approval.
    list->VS6->setRow(1);
    answer({vbYes});
    press(list->Toolbar9, u"sp"_s);
    EXPECT_EQ(prompts(), QStringList {u"确定撤消审批吗？"_s});
    EXPECT_EQ(count(u"select ISSP from T_ContractFHXX where ID=1"_s), 0);
}

TEST_F(GoodsDeliveriesTabTest, NewDeliveryIsSavedWithItsLinesAndShown)
{
    open(u"fhjl"_s);
    answer({});
    desktop->onModal = [this](QDialog *d) {
        auto *delivery = qobject_cast<frmContractFhxx *>(d);
        // One handler serves two nested dialogs. A null cast means the goods line dialog, and the
        // static_cast below relies on no other dialog opening on this path.
        if (!delivery) { // the goods line dialog
            auto *line = static_cast<GoodsLineDialog *>(d);
            line->Text8->setText(u"SP-5"_s);
            line->Text8->setProperty("Tag", u"5"_s);
            line->Text6->setText(u"2"_s);
            line->Text1->setText(u"3"_s);
            line->Check1->setChecked(false);
            QTest::mouseClick(line->Command2, Qt::LeftButton);
            return line->result();
        }
        EXPECT_EQ(d->windowTitle(), u"发货记录"_s);
        // This toolbar belongs to the dialog. The click opens the line dialog and runs this same
        // handler again before it returns, so the line is in the grid at the next check.
        delivery->Toolbar9->click(u"xz"_s);
        EXPECT_EQ(delivery->VS6->Rows(), 2);
        delivery->Combo1->setEditText(u"张三"_s);
        delivery->Text1->setText(u"李四"_s);
        delivery->Check2->setChecked(false);
        QTest::mouseClick(delivery->Command2, Qt::LeftButton);
        return delivery->result();
    };
    press(list->Toolbar9, u"xz"_s);
    EXPECT_EQ(list->VS6->Rows(), 2);
    // The first delivery in an empty table gets ID 1, so this shows that the line was stored under
    // the delivery it was entered with.
    EXPECT_EQ(count(u"select count(*) from T_FhxxShop where Fhxx_ID=1"_s), 1);
}

TEST_F(GoodsDeliveriesTabTest, PrintsOfEmptyGridsAreRefusedAndExportsReadBack)
{
    // No goods line or delivery has been added yet, so both tabs must refuse to print with a
    // question icon and open no preview.
    for (const QString &tab : {u"hthp"_s, u"fhjl"_s}) {
        open(tab);
        ToolBar *bar = tab == u"hthp"_s ? list->Toolbar8 : list->Toolbar9;
        answer({});
        press(bar, u"dy"_s);
        EXPECT_EQ(prompts(), QStringList {u"没有要输出的内容。"_s});
        EXPECT_EQ(desktop->messages.value(0).icon(), vbQuestion);
        EXPECT_TRUE(desktop->modalsShown.isEmpty());
    }
    addDelivery(1, false);
    addDelivery(2, true);
    open(u"fhjl"_s);
    desktop->opened.clear();
    press(list->Toolbar9, u"dc"_s);
    ASSERT_EQ(desktop->opened.size(), 1);
    const XlsxReader::Sheet sheet = XlsxReader::ReadFirstSheet(desktop->opened.first());
    ASSERT_TRUE(sheet.ok()) << sheet.error.toStdString();
    ASSERT_EQ(sheet.rows.size(), 3);
    EXPECT_EQ(sheet.rows[0].size(), 12);
    EXPECT_EQ(sheet.rows[0].value(0), u"ID"_s);
    EXPECT_EQ(sheet.rows[0].value(11), u"审批"_s);
    // Delivery 2 comes first because the newest is on top, and it is the approved one, which
    // column 11 shows as text and not as 1.
    EXPECT_EQ(sheet.rows[1].value(0), u"2"_s);
    EXPECT_EQ(sheet.rows[1].value(11), u"是"_s);

    open(u"hthp"_s);
    desktop->opened.clear();
    press(list->Toolbar8, u"dc"_s);
    ASSERT_EQ(desktop->opened.size(), 1);
    const XlsxReader::Sheet goods = XlsxReader::ReadFirstSheet(desktop->opened.first());
    // An empty grid can still be exported, unlike printed: the file holds the header row alone,
    // nine columns wide.
    ASSERT_EQ(goods.rows.size(), 1);
    EXPECT_EQ(goods.rows[0].size(), 9);
}

} // namespace
