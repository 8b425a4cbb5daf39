// The goods list and its panes driven as the operator does: tree conditions,
// quick search, pager, the refresh that shows the tree's category, delete,
// the panes' rows and documents, permissions and a failing database.
#include "core/grid/VSFlexGroup.h"
#include "core/loaders/ListLoaders.h"
#include "core/print/frmVSPrintReport.h"
#include "documents/DocumentList.h"
#include "goods/frmShopKindMdy.h"
#include "goods/frmShopList.h"
#include "projects/RecordPanes.h"
#include "tests/projects/MasterFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStackedWidget>

namespace {

// The constructor only stores rows. Each test opens the list itself, so that its login, page size
// and extra goods are in place before the window is built.
class ShopListTest : public MasterFixture {
protected:
    // Owned by the fixture and deleted in its destructor; null until open() has run, which delete
    // accepts.
    frmShopList *list = nullptr;

    ShopListTest()
    {
        addCategories();
        // Goods 21, 22 in 型钢 (under 钢材), 23 in 钢材, 24 in 水泥, 25 stopped.
        addGoods(21, u"HP001"_s, u"螺纹钢"_s, 32);
        addGoods(22, u"HP002"_s, u"工字钢"_s, 32);
        addGoods(23, u"HP003"_s, u"钢板"_s, 31);
        addGoods(24, u"SN001"_s, u"水泥"_s, 33);
        addGoods(25, u"HP005"_s, u"旧钢"_s, 31, 1);
    }
    ~ShopListTest() override { delete list; }

    // The default of 20 rows keeps the small sets of goods on one page. A test of the pager passes
    // a smaller size.
    frmShopList &open(const QString &pageSize = u"20"_s)
    {
        list = showList<frmShopList>(pageSize);
        return *list;
    }
    void nodeClick(const QString &key) { clickNode(list, 0, key, gShopPage); }
};

TEST_F(ShopListTest, TreeConditionsAndQuickSearchSeeEveryOperatorsGoods)
{
    login(Scope::OwnRows); // no row-visibility condition on goods
    open();
    const struct {
        const char16_t *key;
        // Goods 25 is missing under Root and Child31 because it is stopped. Child31 also lists 21
        // and 22, which belong to its child category 32.
        QSet<int> ids;
    } nodes[] = {{u"Root", {21, 22, 23, 24}}, {u"Child31", {21, 22, 23}}, {u"Child32", {21, 22}},
        {u"Child33", {24}}};
    for (const auto &n : nodes) {
        nodeClick(QString::fromUtf16(n.key));
        EXPECT_EQ(gridIds(list->grid()), n.ids) << QString::fromUtf16(n.key).toStdString();
    }
    Mod_DataManager::FinishListSummaries(); // the count follows the page
    // Counts the rows of the last node clicked, Child33, which holds goods 24 alone at this point.
    EXPECT_EQ(list->VSFlexGroup1->Caption(), u"共有1条货品信息"_s);

    // These three numbers tell a literal underscore from the SQL wildcard: as a wildcard, a_c
    // would also find abc and abcdef.
    addGoods(26, u"abcdef"_s, u"字母"_s, 33);
    addGoods(27, u"a_c"_s, u"下划线"_s, 33);
    addGoods(28, u"abc"_s, u"短"_s, 33);
    const struct {
        const char16_t *text;
        QSet<int> ids;
    } searches[] = {
        {u"a,b'c.d%e f", {26}},
        {u"  ", {21, 22, 23, 24, 26, 27, 28}},
        {u"a_c", {27}},
        {u"钢", {21, 22, 23}},
        {u"HP", {21, 22, 23}},
    };
    // The tree still stands on Child33, yet 钢 finds 21 to 23 by name and HP finds them by number,
    // so the quick search covers every category. Goods 25 fits both texts and stays out as
    // stopped.
    for (const auto &s : searches) {
        list->Text1->setText(QString::fromUtf16(s.text));
        click(list->CurtButton1);
        EXPECT_EQ(gridIds(list->grid()), s.ids) << QString::fromUtf16(s.text).toStdString();
    }
}

TEST_F(ShopListTest, RefreshShowsTheCategoryWhileThePagerKeepsTheSearch)
{
    // Goods 100 to 124, all in category 33. At 10 rows a page they fill three pages: 10, 10 and 5.
    for (int i = 0; i < 25; ++i)
        addGoods(100 + i, u"PL%1"_s.arg(i, 3, 10, QChar(u'0')), u"批量%1"_s.arg(i), 33);
    open(u"10"_s);
    nodeClick(u"Child32"_s);
    click(list->CurtButton49); // page 2 of a one-page list stays page 1
    EXPECT_EQ(gShopPage, 1);
    list->Text1->setText(u"批量"_s);
    click(list->CurtButton1);
    Mod_DataManager::FinishListSummaries();
    EXPECT_EQ(list->Label1->text(), u"当前第1页，共3页,25条记录。"_s);
    // The refresh shows the two goods of Child32 but leaves the search in force, so the next click
    // on the pager turns to page 2 of its 25 rows.
    clickButton(list->Toolbar1, u"sx"_s);
    EXPECT_EQ(gridIds(list->grid()), (QSet<int> {21, 22}));
    click(list->CurtButton49);
    EXPECT_EQ(gShopPage, 2);
    Mod_DataManager::FinishListSummaries();
    EXPECT_EQ(list->Label1->text(), u"当前第2页，共3页,25条记录。"_s);
    // Queued before the click, which asks for the page number. 999 lies past the end and is
    // brought down to the last page, 3.
    desktop->inputs.enqueue(u"999"_s);
    click(list->CurtButton3);
    EXPECT_EQ(gShopPage, 3);
    // The heading row and the five goods left after two pages of ten.
    EXPECT_EQ(list->grid()->Rows(), 6);
}

TEST_F(ShopListTest, DeleteKeepsGoodsOnContractOrDeliveryLinesAndTakesTheOthersDocuments)
{
    // Goods 21 is held by a contract line and 22 by a delivery line, one for each kind of
    // reference that prevents a delete. Nothing refers to 23 and 24.
    addContract(1, 0, 0, 0, 5, 0);
    addLine(1, 21);
    gConn.insert(u"T_FhxxShop"_s, {u"ID"_s, u"Fhxx_ID"_s, u"Shop_ID"_s, u"SL"_s}, {1, 1, 22, 1});
    // A document belongs to its goods through the GUID, the letter S followed by the goods' ID.
    storeDocument(u"说明.pdf"_s, u"S21"_s);
    storeDocument(u"检测.pdf"_s, u"S23"_s);
    storeDocument(u"合格证.pdf"_s, u"S24"_s);
    grantOnly(u",54,"_s);
    open();
    nodeClick(u"Root"_s);
    selectRows(list->grid(), 24, 21); // 24, 23, 22, 21
    // The answer must be queued before the click, because the question is asked while the click is
    // being handled.
    desktop->answers.enqueue(vbYes);
    clickButton(list->Toolbar1, u"sc"_s);
    EXPECT_EQ(prompts(),
        (QStringList {u"确定删除此记录吗?"_s,
            u"已删除2个货品；2个货品已被合同货品或发货记录引用，未删除。"_s}));
    EXPECT_EQ(gridIds(list->grid()), (QSet<int> {21, 22}));
    // The documents of 23 and 24 went with their goods; the one of 21 stays because its goods
    // stayed.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo WHERE GUID='S21'"_s), 1);

    // A failure midway leaves every goods row and document.
    gConn.execute(u"CREATE TRIGGER keep_goods BEFORE DELETE ON T_ShopList "
                  u"BEGIN SELECT RAISE(ABORT, 'goods are locked'); END"_s);
    addGoods(30, u"X1"_s, u"新货"_s, 33);
    storeDocument(u"新.pdf"_s, u"S30"_s);
    // Goods 30 was added behind the list's back, so the grid has no row for it until it is
    // refreshed.
    clickButton(list->Toolbar1, u"sx"_s);
    clickRow(list->grid(), 30);
    desktop->messages.clear();
    desktop->answers.enqueue(vbYes);
    clickButton(list->Toolbar1, u"sc"_s);
    // The question comes first and the error second. ASSERT stops here if the second is absent,
    // since the next line reads it.
    ASSERT_EQ(desktop->messages.size(), 2);
    EXPECT_TRUE(desktop->messages[1].prompt.contains(u"goods are locked"_s));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_ShopList WHERE ID=30"_s), 1);
    // RAISE(ABORT) undoes only the failing statement, so a document deleted earlier in the same
    // command comes back only if the whole transaction is rolled back.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo WHERE GUID='S30'"_s), 1);
}

TEST_F(ShopListTest, EachCommandTestsItsPermissionFirst)
{
    open();
    nodeClick(u"Root"_s);
    expectGuarded(list->Toolbar1,
        {{u"tj", u"53"}, {u"sc", u"54"}, {u"xg", u"55"}, {u"fz", u"53"}, {u"dy", u"59"},
            {u"dc", u"56"}, {u"dr", u"57"}});
    EXPECT_EQ(seam->dataInputs, QList<int> {3});
    // Permission 53 lets the operator add and copy but does not cover the double click, which is
    // refused.
    grantOnly(u",53,"_s);
    desktop->messages.clear();
    list->VSFlexGroup1_DblClick();
    EXPECT_EQ(prompts(), QStringList {u"对不起，你没有权限(请与系统管理员联系)。"_s});
    // Documents: 58 for every button of the pane.
    for (const char16_t *key : {u"dr", u"xz", u"sc"}) {
        // Emptied for each button, so that every refusal is seen on its own.
        desktop->messages.clear();
        clickButton(list->Toolbar7, QString::fromUtf16(key));
        EXPECT_EQ(prompts(), QStringList {u"对不起，你没有权限(请与系统管理员联系)。"_s});
    }
}

TEST_F(ShopListTest, NewModifyAndCopyFromTheListRefreshIt)
{
    seam->keys[0] = u"Child33"_s;
    open();
    nodeClick(u"Child33"_s);
    bool continuousHidden = false;
    QString nameAfterSave;
    // One handler serves the three dialogs opened below, for new, modify and copy, and tells them
    // apart by Tag, SaveID and the number box.
    desktop->onModal = [&](QDialog *dialog) {
        auto *d = qobject_cast<frmShopKindMdy *>(dialog);
        if (!d)
            return 0;
        continuousHidden = d->Check1->isHidden();
        // A copy is tagged Add as well, but it arrives with the number of its source; the empty
        // box marks new goods.
        if (d->Tag == u"Add"_s && d->SaveID->text() == u"0"_s && d->Text2->text().isEmpty()) {
            EXPECT_EQ(d->windowTitle(), u"新增货品"_s);
            EXPECT_EQ(d->Text1->text(), u"\\\\水泥"_s);
            // With continuous add off, the save ends this dialog instead of emptying it for the
            // next goods.
            d->Check1->setChecked(false);
        }
        // Numbers may not repeat, so the copy of SN001 is saved as SN001-N, while the new goods
        // get -N alone.
        if (d->Tag == u"Add"_s)
            d->Text2->setText(d->Text2->text() + u"-N"_s);
        d->Text3->setText(u"改"_s + d->Text3->text());
        d->Text6->setText(u"9.9"_s);
        click(d->Command2);
        nameAfterSave = d->Text3->text();
        return 1;
    };
    clickButton(list->Toolbar1, u"tj"_s);
    EXPECT_EQ(list->grid()->Rows(), 3);
    clickRow(list->grid(), 24);
    clickButton(list->Toolbar1, u"xg"_s);
    // The newest goods stand first, so 24 is in row 2 below the one just added. Column 3 is the
    // name.
    EXPECT_EQ(list->grid()->TextMatrix(2, 3), u"改水泥"_s);
    // Holds the value from the latest dialog, here the modify, so it must be read before the copy
    // opens another.
    EXPECT_TRUE(continuousHidden);
    // The copy's dialog stays open emptied after its save, and the list shows it.
    clickRow(list->grid(), 24);
    clickButton(list->Toolbar1, u"fz"_s);
    EXPECT_EQ(list->grid()->Rows(), 4);
    EXPECT_TRUE(nameAfterSave.isEmpty());
}

// Goods 21 stands on three contracts, 22 on one without a project, and 23 on none, so the panes
// can be compared for full, partial and empty results.
class ShopPanesTest : public ShopListTest {
protected:
    ShopPanesTest()
    {
        addProject(1, u"XM001"_s, u"滨江道路"_s, 2, 5);
        addProject(2, u"XM002"_s, u"城东管网"_s, 1, 8);
        addCustomer(11, u"甲方公司"_s, 5);
        addCustomer(12, u"乙方公司"_s, 5);
        addCustomer(13, u"外部公司"_s, 8);
        addContract(1, 1, 11, 12, 5, 0);
        addContract(2, 2, 13, 12, 8, 1); // archived, department 8
        addContract(3, 0, 12, 11, 5, 0); // no project
        addLine(1, 21);
        addLine(1, 21); // the same goods twice on one contract
        addLine(2, 21);
        addLine(3, 21);
        addLine(3, 22);
    }
};

TEST_F(ShopPanesTest, EachPaneListsTheRowsOfTheGoodsWithinTheScope)
{
    const struct {
        Scope scope;
        int goods;
        QSet<int> contracts, customers, projects;
    } cases[] = {
        {Scope::Manager, 21, {1, 2, 3}, {11, 12, 13}, {1, 2}},
        {Scope::Department5, 21, {1, 3}, {11, 12}, {1}},
        {Scope::Manager, 22, {3}, {11, 12}, {}},
        {Scope::Manager, 23, {}, {}, {}},
    };
    for (const auto &c : cases) {
        login(c.scope);
        // Each case gets a new window opened under its own login. In the first round list is still
        // null.
        delete list;
        open();
        nodeClick(u"Root"_s);
        clickRow(list->grid(), c.goods);
        clickButton(list->Toolbar2, u"glht"_s);
        EXPECT_EQ(gridIds(list->VS2), c.contracts);
        // A set hides repeated rows, so the rows are counted as well: goods 21 is twice on
        // contract 1, and one row per line would give 4 instead of 3.
        EXPECT_EQ(list->VS2->Rows() - 1, c.contracts.size());
        clickButton(list->Toolbar2, u"glks"_s);
        EXPECT_EQ(gridIds(list->VsFwjl), c.customers);
        clickButton(list->Toolbar2, u"glxm"_s);
        EXPECT_EQ(gridIds(list->VSFlexGrid1), c.projects);
        EXPECT_EQ(list->VSFlexGrid1->Rows() - 1, c.projects.size());
    }
}

TEST_F(ShopPanesTest, PrintTitlesAndTheDocumentsDoubleClick)
{
    open();
    nodeClick(u"Root"_s);
    clickRow(list->grid(), 21);
    QStringList titles;
    desktop->onModal = [&](QDialog *dialog) {
        if (auto *preview = qobject_cast<frmVSPrintReport *>(dialog))
            titles << preview->strReportTitle1 + u'|' + preview->strReportTitle2;
        return 0;
    };
    // Every pane has a print button on its own toolbar, so its tab is opened first. The titles are
    // collected in the order of these clicks.
    for (const auto &[tab, toolbar] : {std::pair {u"glht"_s, list->Toolbar3},
             {u"glks"_s, list->Toolbar4}, {u"glxm"_s, list->Toolbar5}}) {
        clickButton(list->Toolbar2, tab);
        clickButton(toolbar, u"dy"_s);
    }
    EXPECT_EQ(titles,
        (QStringList {u"货品关联合同信息列表|货品名称:螺纹钢"_s,
            u"货品关联客商信息列表|货品名称:螺纹钢"_s, u"货品关联项目信息列表|货品名称:螺纹钢"_s}));

    // An empty documents list ends before the permission test.
    grantOnly(u",1,"_s);
    clickButton(list->Toolbar2, u"xgwd"_s);
    desktop->messages.clear();
    list->Panes->LSV1_DblClick();
    EXPECT_TRUE(desktop->messages.isEmpty());
    storeDocument(u"说明.pdf"_s, u"S21"_s);
    // The tab is clicked again because the document was stored after the pane was filled.
    clickButton(list->Toolbar2, u"xgwd"_s);
    ASSERT_EQ(list->LSV1->itemCount(), 1);
    list->Panes->LSV1_DblClick();
    EXPECT_EQ(prompts(), QStringList {u"对不起，你没有权限(请与系统管理员联系)。"_s});
}

TEST_F(ShopPanesTest, CommandsOnAFailingDatabaseShowOneErrorEach)
{
    open();
    nodeClick(u"Root"_s);
    clickRow(list->grid(), 21);
    // Dropped only after the list is loaded and a row chosen, so the error comes from the pane and
    // not from opening the list.
    gConn.execute(u"DROP TABLE T_ContractShop"_s);
    desktop->messages.clear();
    clickButton(list->Toolbar2, u"glks"_s);
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
    gConn.execute(u"DROP TABLE T_ShopList"_s);
    for (const char16_t *key : {u"xg", u"fz", u"sx"}) {
        desktop->messages.clear();
        clickButton(list->Toolbar1, QString::fromUtf16(key));
        // Exactly one message also rules out a second error from a step that runs on after the
        // first has failed.
        ASSERT_EQ(desktop->messages.size(), 1) << QString::fromUtf16(key).toStdString();
        EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
    }
}

} // namespace
