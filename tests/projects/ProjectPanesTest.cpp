// The project list's detail panes: the rows of each pane under each scope,
// the pane toolbars and the documents of the current project.
#include "core/grid/VSFlexGroup.h"
#include "core/print/frmVSPrintReport.h"
#include "documents/DocumentList.h"
#include "documents/frmOpenFile.h"
#include "documents/frmWddy.h"
#include "projects/RecordPanes.h"
#include "projects/frmProjectList.h"
#include "tests/projects/MasterFixture.h"

#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>

namespace {

// The contracts link everything here: customers reach a project as a contract's parties, goods
// through its lines. Numbers in addContract are id, project, the two parties, department and the
// archived flag.
class ProjectPanesTest : public MasterFixture {
protected:
    frmProjectList *list = nullptr;

    ProjectPanesTest()
    {
        addCategories();
        addProject(1, u"XM001"_s, u"滨江道路"_s, 2, 5);
        addProject(2, u"XM002"_s, u"城东管网"_s, 1, 5);
        addProject(3, u"XM003"_s, u"科技楼"_s, 3, 5);
        // Customers 11, 12, 14 of department 5, 13 of department 8.
        addCustomer(11, u"甲方公司"_s, 5);
        addCustomer(12, u"乙方公司"_s, 5);
        addCustomer(13, u"外部公司"_s, 8);
        addCustomer(14, u"丙方公司"_s, 5);
        addGoods(21, u"HP001"_s, u"螺纹钢"_s, 32);
        addGoods(22, u"HP002"_s, u"水泥"_s, 33);
        // Project 1: contract 1 (11 and 12), archived contract 2 of department 8 (12 and 13).
        addContract(1, 1, 11, 12, 5, 0);
        addContract(2, 1, 12, 13, 8, 1);
        addContract(3, 2, 11, 14, 5, 0);
        // Both parties are repeats: 11 also stands in contract 1 and 13 in contract 2. A pane that
        // joined without removing duplicates would list them twice.
        addContract(4, 1, 13, 11, 5, 0); // 11 once more, as party B
        addLine(1, 21);
        addLine(2, 22);
        addLine(3, 21);
    }
    ~ProjectPanesTest() override { delete list; }

    // Any earlier window must be deleted first, since the pointer is simply replaced. The click at
    // the end loads the list, which showProject needs to find its row.
    frmProjectList &open()
    {
        list = new frmProjectList;
        list->resize(1200, 800);
        list->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(list));
        click(list->CurtButton45);
        return *list;
    }
    // The row is clicked before the tab, because a pane loads for the project that is current at
    // that moment.
    void showProject(int id, const QString &tab)
    {
        clickRow(list->grid(), id);
        clickButton(list->Toolbar2, tab);
        EXPECT_TRUE(list->Toolbar2->isPressed(tab));
    }
    // In this grid the goods id is in column 1, so the set tells which goods are listed and not
    // which lines.
    QSet<int> goodsOfLines() const { return gridIds(list->VSFlexGrid1, 1); }
};

TEST_F(ProjectPanesTest, EachPaneListsTheRowsOfTheProjectWithinTheScope)
{
    // For department 5, customer 13 drops out although contract 4 is visible, as 13 is of
    // department 8. Goods 22 drop out with contract 2, their only line in project 1.
    const struct {
        Scope scope;
        QSet<int> contracts, customers, goods;
    } cases[] = {
        // The archived contract 2 is left out of the contracts pane only.
        {Scope::Manager, {1, 4}, {11, 12, 13}, {21, 22}},
        // Department 5 sees neither contract 2 nor customer 13.
        {Scope::Department5, {1, 4}, {11, 12}, {21}},
    };
    for (const auto &c : cases) {
        login(c.scope);
        // A new window for each scope, so nothing loaded for the previous user can pass for a
        // result. In the first round the pointer is null and the delete does nothing.
        delete list;
        open();
        showProject(1, u"glht"_s);
        EXPECT_EQ(gridIds(list->VS2), c.contracts);
        showProject(1, u"glks"_s);
        EXPECT_EQ(gridIds(list->VsFwjl), c.customers);
        // gridIds returns a set, which would hide a repeated row; the row count shows it.
        EXPECT_EQ(list->VsFwjl->Rows() - 1, c.customers.size()); // each customer once
        showProject(1, u"glhp"_s);
        EXPECT_EQ(goodsOfLines(), c.goods);
    }
    // A project without contracts: header rows only; the pane follows the row.
    showProject(3, u"glht"_s);
    EXPECT_EQ(list->VS2->Rows(), 1);
    // Only the row is clicked, not the tab: the open pane reloads by itself for project 2.
    clickRow(list->grid(), 2);
    EXPECT_EQ(gridIds(list->VS2), QSet<int> {3});
}

TEST_F(ProjectPanesTest, NoCurrentProjectLeavesPanesAndTabAsTheyWere)
{
    open();
    showProject(1, u"glht"_s);
    // An empty id, plain text and a number with a tail. 12x must not be read as 12.
    const struct {
        const char16_t *cell;
    } cases[] = {{u""}, {u"abc"}, {u"12x"}};
    for (const auto &c : cases) {
        list->grid()->setTextMatrix(list->grid()->Row(), 0, QString::fromUtf16(c.cell));
        clickButton(list->Toolbar2, u"glks"_s);
        // The refused tab springs back, so the pressed button still matches the pane and rows on
        // show.
        EXPECT_TRUE(list->Toolbar2->isPressed(u"glht"_s));
        EXPECT_EQ(list->PanelStack->currentIndex(), 0);
        EXPECT_EQ(gridIds(list->VS2), (QSet<int> {1, 4}));
    }
}

TEST_F(ProjectPanesTest, PrintNamesTheProjectAndAnEmptyPaneSaysSo)
{
    open();
    QStringList titles;
    desktop->onModal = [&](QDialog *dialog) {
        if (auto *preview = qobject_cast<frmVSPrintReport *>(dialog))
            titles << preview->strReportTitle1 + u'|' + preview->strReportTitle2;
        return 0;
    };
    showProject(1, u"glks"_s);
    clickButton(list->Toolbar4, u"dy"_s);
    showProject(1, u"glhp"_s);
    // The goods pane is already loaded, so there is something to print. The name is looked up at
    // printing, which leaves the title without one.
    gConn.execute(u"DELETE FROM T_Project WHERE ID=1"_s);
    clickButton(list->Toolbar5, u"dy"_s);
    EXPECT_EQ(titles,
        (QStringList {u"项目关联客商列表|项目名称:滨江道路"_s, u"项目关联货品列表|项目名称:"_s}));

    showProject(3, u"glht"_s);
    clickButton(list->Toolbar3, u"dy"_s);
    EXPECT_EQ(prompts(), QStringList {u"没有要输出的内容。"_s});
}

TEST_F(ProjectPanesTest, DocumentsAreThoseOfTheProjectAndOnlyTheyAreDeleted)
{
    grantOnly(u",44,"_s);
    const qint64 own = storeDocument(u"图纸.pdf"_s, u"P1"_s);
    const qint64 other = storeDocument(u"合同.pdf"_s, u"P2"_s);
    open();
    showProject(1, u"xgwd"_s);
    ASSERT_EQ(list->LSV1->itemCount(), 1);

    // The list still shows project 2's document while project 1 is current.
    showProject(2, u"xgwd"_s);
    list->LSV1->topLevelItem(0)->setSelected(true);
    {
        // Project 3 (newest first) becomes current without a reload of the pane.
        const QSignalBlocker quiet(list->VSFlexGroup1);
        list->grid()->setRow(1);
    }
    ASSERT_EQ(list->grid()->TextMatrix(1, 0), u"3"_s);
    desktop->answers.enqueue(vbYes);
    clickButton(list->Toolbar7, u"sc"_s);
    // The selected document is project 2's while project 3 is current, so it survives, and no
    // success message follows the confirmation.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo WHERE ID=?"_s, {other}), 1);
    EXPECT_EQ(prompts(), QStringList {u"确定删除吗？删除后将不可恢复。"_s});

    showProject(1, u"xgwd"_s);
    list->LSV1->topLevelItem(0)->setSelected(true);
    desktop->messages.clear();
    desktop->answers.enqueue(vbYes);
    clickButton(list->Toolbar7, u"sc"_s);
    ASSERT_EQ(desktop->messages.size(), 2);
    EXPECT_EQ(desktop->messages[0].prompt, u"确定删除吗？删除后将不可恢复。"_s);
    // The second button is the default, so pressing Enter without reading does not delete.
    EXPECT_EQ(desktop->messages[0].style & MsgBoxDefaultMask, vbDefaultButton2);
    EXPECT_EQ(desktop->messages[1].prompt, u"删除成功。"_s);
    EXPECT_EQ(desktop->messages[1].icon(), vbInformation);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo WHERE ID=?"_s, {own}), 0);
    // The stored content has to go with the entry, or it would stay behind without an owner.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileData WHERE FileID=?"_s, {own}), 0);
    EXPECT_EQ(list->LSV1->itemCount(), 0);
    EXPECT_TRUE(list->Toolbar2->isPressed(u"xgwd"_s));
}

TEST_F(ProjectPanesTest, ImportAndDownloadGoThroughTheirDialogs)
{
    grantOnly(u",44,"_s);
    storeDocument(u"图纸.pdf"_s, u"P1"_s);
    storeDocument(u"说明.docx"_s, u"P1"_s);
    open();
    showProject(1, u"xgwd"_s);
    QStringList shown;
    desktop->onModal = [&](QDialog *dialog) {
        // The class name is noted for every dialog, so the lists below also prove the order and
        // that nothing else opened.
        shown << QString::fromLatin1(dialog->metaObject()->className());
        if (auto *download = qobject_cast<frmOpenFile *>(dialog)) {
            // Two documents are selected when this dialog opens; Option1 is then disabled and
            // Option2 preselected.
            EXPECT_FALSE(download->Option1->isEnabled());
            EXPECT_TRUE(download->Option2->isChecked());
        }
        return 0;
    };
    clickButton(list->Toolbar7, u"dr"_s);
    EXPECT_EQ(shown, QStringList {u"frmWddy"_s});
    for (int i = 0; i < list->LSV1->itemCount(); ++i)
        list->LSV1->topLevelItem(i)->setSelected(true);
    clickButton(list->Toolbar7, u"xz"_s);
    EXPECT_EQ(shown, (QStringList {u"frmWddy"_s, u"frmOpenFile"_s}));
}

TEST_F(ProjectPanesTest, DocumentsDoubleClickAsksThePermissionEvenOnAnEmptyList)
{
    // Any right but 44, which the document commands ask for.
    grantOnly(u",1,"_s);
    open();
    showProject(3, u"xgwd"_s);
    // Project 3 has no documents, so the refusal must come before the check for a selected one.
    list->Panes->LSV1_DblClick();
    EXPECT_EQ(prompts(), QStringList {u"对不起，你没有权限(请与系统管理员联系)。"_s});
    for (const char16_t *key : {u"dr", u"xz", u"sc"}) {
        desktop->messages.clear();
        clickButton(list->Toolbar7, QString::fromUtf16(key));
        EXPECT_EQ(prompts(), QStringList {u"对不起，你没有权限(请与系统管理员联系)。"_s});
    }
    grantOnly(u",44,"_s);
    desktop->messages.clear();
    // With the permission the same double-click finds nothing to open and stays silent.
    list->Panes->LSV1_DblClick();
    EXPECT_TRUE(desktop->messages.isEmpty());
    EXPECT_TRUE(desktop->modalsShown.isEmpty());
}

TEST_F(ProjectPanesTest, APaneLoadOnAFailingDatabaseShowsTheError)
{
    open();
    showProject(1, u"glht"_s);
    // The customers are found through the contracts, so this table is enough to make the next pane
    // fail.
    gConn.execute(u"DROP TABLE T_Contract"_s);
    desktop->messages.clear();
    clickButton(list->Toolbar2, u"glks"_s);
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
    // After the error the tab returns to the pane that was loaded last.
    EXPECT_TRUE(list->Toolbar2->isPressed(u"glht"_s));
}

} // namespace
