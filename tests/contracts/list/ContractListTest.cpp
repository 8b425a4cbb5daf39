/*
 * Drives a contract list window with simulated clicks and keys and compares the grid, stored
 * filter, page number, labels and messages with a small set of inserted contracts. The fixture
 * constructor resets the process-wide state (page, filter, user, scopes) and installs a seam that
 * stands in for the tree selection; a test may then change rows or selection before open() creates
 * the window. Searches and pager clicks set gContractPage and gContractFilter during the click,
 * while the text of Label1 is read after Mod_DataManager::FinishListSummaries(). Dialogs and
 * message boxes go to the scripted desktop, so an answer has to be queued before the click that
 * asks for it.
 */
#include "core/loaders/ListLoaders.h"
#include "contracts/list/ContractListBinding.h"
#include "contracts/list/frmContractList.h"
#include "core/Globals.h"
#include "core/Seam.h"
#include "core/StatusPanel.h"
#include "core/common/Purview.h"
#include "core/grid/VSFlexGroup.h"
#include "documents/DocumentList.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/VSFlexGrid.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/Workstation.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QSplitter>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The main window's seam with a chosen node selected in the contract tree.
class NodeSeam : public QuietSeam {
public:
    // Answers for tree 1 alone and reports no selection in any other tree. While key is left empty
    // the list behaves as if the whole tree were chosen, which shows contracts 1, 2 and 3.
    QString selectedNodeKey(int tree) const override { return tree == 1 ? key : QString(); }
    QString key;
};

// Contracts: id, number, name, category, department, archived, adder.
// Categories 1 > 2 and 3; departments 5 > 7 and 8.
struct Row {
    int id;
    const char16_t *bh;
    const char16_t *mc;
    int classId;
    int ssbm;
    int isgd;
    const char16_t *addren;
};
// The rows are spread so that each rule picks a different set: 4 and 5 are archived, 2 and 4 share
// category 2 and department 7, and zhang added 1, 3 and 4. Changing one row changes the expected
// sets in many tests below.
constexpr Row Contracts[] = {
    {1, u"HT001", u"钢材", 1, 5, 0, u"zhang"},
    {2, u"HT002", u"水泥", 2, 7, 0, u"li"},
    {3, u"HT003", u"木材", 3, 8, 0, u"zhang"},
    {4, u"HT004", u"钢管", 2, 7, 1, u"zhang"},
    {5, u"HT005", u"玻璃", 3, 5, 1, u"li"},
};

// Members are built in the order written, so the workstation and the scripted desktop exist before
// the constructor body inserts rows, and they are destroyed after the destructor body has deleted
// the window.
class ContractListTest : public ::testing::Test {
protected:
    Workstation ws;
    ScriptedDesktopGuard desktop;
    // Not owned: it points into the seam handed to Seam::install, so it may be used only while
    // that seam stays installed.
    NodeSeam *seam;
    std::unique_ptr<Seam> previousSeam;

    ContractListTest()
    {
        // The raw pointer is taken before the move, because s is null afterwards and the tests
        // still need to set key.
        auto s = std::make_unique<NodeSeam>();
        seam = s.get();
        previousSeam = Seam::install(std::move(s));
        // These globals outlive a single test, so each one gets a known starting value here
        // instead of what the previous test left.
        gSysTitle = QString::fromUtf16(SysTitleText);
        gIsManager = true;
        gUserAccount = u"Admin"_s;
        Pub_Common::SetScopes(Pub_Common::BuildScopes(true, u"-1"_s, u"Admin"_s));
        gContractPage = 1;
        gContractFilter = {};
        for (const auto &[id, up, mc] :
            {std::tuple {1, 0, u"销售"_s}, {2, 1, u"华东销售"_s}, {3, 0, u"采购"_s}})
            gConn.insert(u"T_PactKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {id, up, mc});
        for (const auto &[id, up, mc] :
            {std::tuple {5, 0, u"销售部"_s}, {7, 5, u"华东区"_s}, {8, 0, u"采购部"_s}})
            gConn.insert(u"T_PactDeptKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {id, up, mc});
        // The archive flag is written to both ISGD and ISSP, so contracts 4 and 5 have both set.
        // The GUID is built from the ID, "G1" for contract 1, and the documents tab test attaches
        // its file through that value.
        for (const Row &r : Contracts)
            gConn.insert(u"T_Contract"_s,
                {u"ID"_s, u"Bh"_s, u"MC"_s, u"ClassID"_s, u"SSBM"_s, u"ISGD"_s, u"ISSP"_s,
                    u"ADDREN"_s, u"GUID"_s},
                {r.id, QString::fromUtf16(r.bh), QString::fromUtf16(r.mc), r.classId, r.ssbm,
                    r.isgd, r.isgd, QString::fromUtf16(r.addren), u"G%1"_s.arg(r.id)});
    }
    // The window goes first, while the seam it was opened under is still installed; then the
    // earlier seam is put back. A test that opened no window leaves the pointer null, and deleting
    // null does nothing.
    ~ContractListTest() override
    {
        delete window;
        Seam::install(std::move(previousSeam));
    }

    // Runs the condition directly on the table, so a filter can be judged without the grid.
    // Because the result is a set, neither order nor repeated rows are checked.
    static QSet<int> idsOf(const SqlFilter &condition)
    {
        QSet<int> ids;
        QSqlQuery q = gConn.query(
            u"select ID from T_Contract"_s + condition.whereClause(), condition.binds);
        while (q.next())
            ids.insert(q.value(0).toInt());
        return ids;
    }
    // Starts at row 1 because row 0 is the header; a grid without contracts gives the empty set.
    static QSet<int> gridIds(VSFlexGrid *grid)
    {
        QSet<int> ids;
        for (int r = 1; r < grid->Rows(); ++r)
            ids.insert(grid->TextMatrix(r, 0).toInt());
        return ids;
    }

    // Owned by the fixture and deleted in its destructor. A test that lets the window destroy
    // itself must set this to null, or it would be deleted twice.
    frmContractList *window = nullptr;
    // Waits until the window is really on screen, since the simulated clicks depend on its final
    // layout. It asks for no page itself: the tests load one through the pager, a search or a
    // refresh. Call it once per test, because a second call would overwrite the pointer to the
    // first window.
    frmContractList &open(const QString &pageSize = u"20"_s)
    {
        window = new frmContractList;
        window->resize(1200, 800);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        window->txtPageSize->setText(pageSize);
        return *window;
    }
    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }
    // A toolbar button is an action, which cannot be clicked itself, so the click goes to the
    // widget the toolbar shows for it.
    static void clickButton(ToolBar *toolbar, const QString &key)
    {
        QTest::mouseClick(toolbar->widgetForAction(toolbar->button(key)), Qt::LeftButton);
    }
    // Clicks the grid row holding the contract, as the operator would.
    static void clickContract(VSFlexGrid *grid, int id)
    {
        for (int r = 1; r < grid->Rows(); ++r) {
            if (grid->TextMatrix(r, 0).toInt() == id) {
                // Grid rows count the header and model rows do not: with one fixed row, grid row 3
                // is model row 2.
                const QModelIndex index = grid->model()->index(r - grid->FixedRows(), 1);
                // Without the scroll, the rectangle of a row further down could lie outside the
                // viewport and the click would miss it.
                grid->scrollTo(index);
                QTest::mouseClick(
                    grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
                return;
            }
        }
        // Records a failure without ending the test, so later checks still run with the old
        // current row.
        ADD_FAILURE() << "contract " << id << " is not listed";
    }
    void addExec(int contract, const QString &text)
    {
        gConn.insert(u"T_ContractExec"_s, {u"Contract_ID"_s, u"Contract_Exec"_s}, {contract, text});
    }
    void addReminder(int contract)
    {
        gConn.insert(u"T_ContractTx"_s, {u"Contract_ID"_s, u"Swzt"_s}, {contract, u"回款"_s});
    }
};

// Combines twelve tree nodes with three scopes and expects the intersection of what the node holds
// and what the user may see. For instance htlb_Child1 holds 1 and 2, zhang's own rows are 1, 3 and
// 4, so the condition must return contract 1 alone.
TEST_F(ContractListTest, NodeConditionsUnderEveryScopeReturnTheirRows)
{
    const ListBinding binding = ContractListBinding();
    struct Node {
        const char16_t *key;
        QSet<int> rows; // seen by a manager
    };
    // Only the gdht nodes reach archived contracts. Contract 4 is in category 2 as well, yet
    // htlb_Child2 expects just contract 2 because 4 is archived.
    const Node nodes[] = {
        {u"Root", {1, 2, 3}}, {u"htlb", {1, 2, 3}}, {u"htbm", {1, 2, 3}},
        {u"gdht", {1, 2, 3, 4, 5}}, {u"gdht_Child0", {4, 5}}, {u"gdht_Child1", {1, 2, 3}},
        {u"htlb_Child1", {1, 2}}, // with its sub-category 2
        {u"htlb_Child2", {2}}, {u"htlb_Child3", {3}},
        {u"htbm_Child5", {1, 2}}, // with its sub-department 7
        {u"htbm_Child8", {3}}, {u"", {1, 2, 3}}, // nothing selected: the whole tree
    };
    struct Scope {
        const char *name;
        bool manager;
        // With "0" the user sees the rows he added himself; with "7" he sees the rows of
        // department 7 whoever added them, so li's contract 2 is visible to zhang there.
        const char16_t *dept;
        QSet<int> visible;
    };
    const Scope scopes[] = {
        {"manager", true, u"-1", {1, 2, 3, 4, 5}},
        {"own rows", false, u"0", {1, 3, 4}},
        {"department 7", false, u"7", {2, 4}},
    };
    for (const Scope &scope : scopes) {
        // NodeCondition gets no scope as an argument, so the global scopes have to be replaced
        // before the conditions are built.
        Pub_Common::SetScopes(
            Pub_Common::BuildScopes(scope.manager, QString::fromUtf16(scope.dept), u"zhang"_s));
        for (const Node &node : nodes) {
            const SqlFilter condition = NodeCondition(binding, QString::fromUtf16(node.key));
            EXPECT_EQ(idsOf(condition), node.rows & scope.visible)
                << scope.name << " " << QString::fromUtf16(node.key).toStdString() << ": "
                << condition.clause.toStdString();
        }
    }
}

// Each case checks the cleaned text written back to the box, the rows in the grid and the rows the
// stored filter selects. Apostrophes, points and commas are dropped, so "H'T.0,01" becomes
// "HT001". An underscore left as a wildcard would let "HT_01" match HT001, so the empty result
// proves it is taken literally.
TEST_F(ContractListTest, QuickSearchCleansTheTextAndMatchesNumberOrName)
{
    frmContractList &list = open();
    struct Case {
        const char16_t *typed;
        const char16_t *written;
        QSet<int> rows;
    };
    const Case cases[] = {
        {u"H'T.0,01", u"HT001", {1}}, {u"HT%3", u"HT%3", {3}}, // a percent sign matches any run
        {u"钢", u"钢", {1}}, // the archived steel pipe stays out
        {u"HT_01", u"HT_01", {}}, // an underscore is itself
        {u",,'.", u"", {1, 2, 3}}, // empty after the cleanup
    };
    for (const Case &c : cases) {
        list.Text1->setText(QString::fromUtf16(c.typed));
        // Clears the text of the previous case, so the finished message checked below must come
        // from this search.
        StatusPanel::Set({});
        click(list.CurtButton1);
        const std::string typed = QString::fromUtf16(c.typed).toStdString();
        EXPECT_EQ(list.Text1->text(), QString::fromUtf16(c.written)) << typed;
        EXPECT_EQ(gridIds(list.grid()), c.rows) << typed;
        // Paging goes on with the stored filter, so it has to describe the same rows as the grid.
        // The two sets can be compared directly because 20 rows a page hold every result here.
        EXPECT_EQ(idsOf(gContractFilter), c.rows) << typed;
        EXPECT_EQ(StatusPanel::Text(), u"完成"_s);
        EXPECT_TRUE(list.CurtButton45->isEnabled());
    }
    // Enter in the box searches as the button does.
    list.Text1->setText(u"木"_s);
    QTest::keyClick(list.Text1, Qt::Key_Return);
    EXPECT_EQ(gridIds(list.grid()), (QSet<int> {3}));
    EXPECT_TRUE(desktop->messages.isEmpty());
}

// Two searches overlap: the one for HT001 is still waiting when the one for "木" is started and
// completed inside it. When the outer search resumes it must not put its own rows or filter over
// the newer ones, so contract 3 is expected and contract 1 is not.
TEST_F(ContractListTest, ASearchStartedWhileTheIndexIsAskedIsTheOneShown)
{
    frmContractList &list = open();
    list.Text1->setText(u"HT001"_s);
    // Runs while the first search waits for the substring index.
    QTimer::singleShot(0, &list, [&] {
        list.Text1->setText(u"木"_s);
        click(list.CurtButton1);
    });
    click(list.CurtButton1);
    // Outstanding summary work is completed first, so that a late result of the older search would
    // show up in the checks.
    Mod_DataManager::FinishListSummaries();
    EXPECT_EQ(gridIds(list.grid()), (QSet<int> {3}));
    EXPECT_EQ(idsOf(gContractFilter), (QSet<int> {3}));
    EXPECT_TRUE(list.CurtButton45->isEnabled());
}

// With one row a page, "HT" matches three live contracts, so page 2 exists and is kept. "钢"
// matches one, so page 3 is lowered to 1. The page number is checked before the summaries are
// finished, which means the click itself has to settle it.
TEST_F(ContractListTest, QuickSearchKeepsThePageAndLowersItToTheResult)
{
    frmContractList &list = open(u"1"_s);
    gContractPage = 2;
    list.Text1->setText(u"HT"_s);
    click(list.CurtButton1);
    EXPECT_EQ(gContractPage, 2);
    Mod_DataManager::FinishListSummaries();

    EXPECT_EQ(list.Label1->text(), u"当前第2页，共3页,3条记录。"_s);

    gContractPage = 3;
    list.Text1->setText(u"钢"_s);
    click(list.CurtButton1);
    EXPECT_EQ(gContractPage, 1);
    Mod_DataManager::FinishListSummaries();

    EXPECT_EQ(list.Label1->text(), u"当前第1页，共1页,1条记录。"_s);
    EXPECT_EQ(gridIds(list.grid()), (QSet<int> {1}));

    // The pager goes on through the search result.
    click(list.CurtButton49);
    EXPECT_EQ(gContractPage, 1);
    EXPECT_EQ(gridIds(list.grid()), (QSet<int> {1}));
}

// Shows what each pager button does: CurtButton45 loads the first page, 47 steps back, 49 steps
// forward, 2 goes to the last page and 3 asks for a page number. Steps beyond either end leave the
// page where it is.
TEST_F(ContractListTest, PagerAndJumpBox)
{
    seam->key = u"gdht"_s; // five contracts, one a page
    frmContractList &list = open(u"1"_s);
    // The label is complete only once the summaries have arrived, so each reading finishes them
    // first.
    auto label = [&] {
        Mod_DataManager::FinishListSummaries();
        return list.Label1->text();
    };

    click(list.CurtButton45);
    EXPECT_EQ(label(), u"当前第1页，共5页,5条记录。"_s);
    EXPECT_EQ(idsOf(gContractFilter), (QSet<int> {1, 2, 3, 4, 5}));
    click(list.CurtButton47); // already on the first page
    EXPECT_EQ(gContractPage, 1);
    EXPECT_TRUE(list.CurtButton45->isEnabled());
    click(list.CurtButton49);
    EXPECT_EQ(label(), u"当前第2页，共5页,5条记录。"_s);
    click(list.CurtButton2);
    EXPECT_EQ(gContractPage, 5);
    click(list.CurtButton49); // beyond the last
    EXPECT_EQ(gContractPage, 5);
    EXPECT_EQ(label(), u"当前第5页，共5页,5条记录。"_s);
    click(list.CurtButton47);
    EXPECT_EQ(gContractPage, 4);

    // One answer typed into the jump box and the page expected afterwards. The cases run in order
    // and each begins on the page left by the one before, starting from page 4.
    struct Jump {
        QString answer; // null: cancelled
        qint32 page;
    };
    // Text that is no usable page number keeps the current page, here 2. A number that is merely
    // too high goes to the last page, so "99" gives 5, but "99999999999", which does not fit in 32
    // bits, counts as unusable and leaves 2.
    const Jump jumps[] = {
        {u"2.6"_s, 3}, {u"2.5"_s, 2}, // a half goes to the even page
        {u"abc"_s, 2}, {u""_s, 2}, {QString(), 2}, {u"0"_s, 2}, {u"-1"_s, 2}, {u"99999999999"_s, 2},
        {u" 4 "_s, 4}, {u"99"_s, 5}, // beyond the last page: the last one
    };
    for (const Jump &j : jumps) {
        // The box asks during the click, so the answer must already be in the queue.
        desktop->inputs.enqueue(j.answer);
        click(list.CurtButton3);
        EXPECT_EQ(gContractPage, j.page) << j.answer.toStdString();
        EXPECT_EQ(label(), u"当前第%1页，共5页,5条记录。"_s.arg(j.page)) << j.answer.toStdString();
        EXPECT_TRUE(list.CurtButton3->isEnabled());
        EXPECT_TRUE(list.Label1->isVisible());
    }
    // Cancelled and unusable answers are passed over silently, without a message.
    EXPECT_TRUE(desktop->messages.isEmpty());
}

// The letters and the comma of "2a,x.5" are refused while typing, which leaves "2.5"; two
// backspaces make it "2". Enter then loads page 1 although page 2 was set, and three live
// contracts at two a page give two pages.
TEST_F(ContractListTest, PageSizeBoxTakesDigitsAndPointsAndEnterLoadsTheFirstPage)
{
    frmContractList &list = open(u""_s);
    list.txtPageSize->setFocus();
    QTest::keyClicks(list.txtPageSize, u"2a,x.5"_s);
    EXPECT_EQ(list.txtPageSize->text(), u"2.5"_s);
    QTest::keyClick(list.txtPageSize, Qt::Key_Backspace);
    QTest::keyClick(list.txtPageSize, Qt::Key_Backspace);
    EXPECT_EQ(list.txtPageSize->text(), u"2"_s);

    gContractPage = 2;
    QTest::keyClick(list.txtPageSize, Qt::Key_Return);
    EXPECT_EQ(gContractPage, 1);
    EXPECT_EQ(list.txtPageSize->text(), u"2"_s);
    Mod_DataManager::FinishListSummaries();

    EXPECT_EQ(list.Label1->text(), u"当前第1页，共2页,3条记录。"_s);
}

TEST_F(ContractListTest, TabsFollowTheCurrentRowAndTheArchiveFlag)
{
    // The archive node is needed because contract 4, archived, has to appear in the same list as
    // the live ones.
    seam->key = u"gdht"_s;
    addExec(1, u"发货一批"_s);
    addExec(1, u"验收"_s);
    addReminder(2);
    gConn.insert(u"T_ContractSZ"_s, {u"Contract_ID"_s, u"Ysyfje"_s}, {1, 100});
    frmContractList &list = open();
    click(list.CurtButton45);
    // The header and five contracts. Stops the test here if the load went wrong, since the clicks
    // below rely on these rows.
    ASSERT_EQ(list.grid()->Rows(), 6);

    clickContract(list.grid(), 1);
    clickButton(list.Toolbar2, u"zxqk"_s);
    EXPECT_EQ(list.VS2->Rows(), 3);
    // The panels count from 0 and the toolbar buttons from 1: zxqk is button 2 and shows
    // Picture1[1].
    EXPECT_EQ(list.PanelStack->currentWidget(), list.Picture1[1]);
    EXPECT_TRUE(list.Toolbar2->isPressed(u"zxqk"_s));
    EXPECT_FALSE(list.Toolbar2->isPressed(u"sfkx"_s));

    // A new row reloads the pressed tab alone: the reminders of contract 2
    // stay unread until their tab is pressed.
    addExec(2, u"签收"_s);
    clickContract(list.grid(), 2);
    EXPECT_EQ(list.VS2->Rows(), 2);
    EXPECT_EQ(list.VS2->TextMatrix(1, 2), u"签收"_s);
    EXPECT_EQ(list.VS3->Rows(), 1);
    // Only the header may be left here: the payment line belongs to contract 1 and must not stand
    // beside contract 2.
    EXPECT_EQ(list.VS1->Rows(), 1);
    clickButton(list.Toolbar2, u"httx"_s);
    EXPECT_EQ(list.VS3->Rows(), 2);

    for (ToolBar *t : list.PanelToolbars)
        EXPECT_TRUE(t->isEnabled());
    clickContract(list.grid(), 4); // archived
    // An archived contract keeps the chosen tab but turns off the panel toolbars, so its details
    // can be read and not edited from there.
    EXPECT_TRUE(list.Toolbar2->isPressed(u"httx"_s));
    for (ToolBar *t : list.PanelToolbars)
        EXPECT_FALSE(t->isEnabled()) << t->objectName().toStdString();
    clickContract(list.grid(), 1);
    for (ToolBar *t : list.PanelToolbars)
        EXPECT_TRUE(t->isEnabled()) << t->objectName().toStdString();

    // The file row belongs to contract 1 through "G1" and is inserted just before the tab is
    // pressed, so it shows up only if pressing the tab reads the table. The entry joins name and
    // extension with a point.
    gConn.insert(u"T_FileInfo"_s, {u"FileName"_s, u"FileExtName"_s, u"GUID"_s},
        {u"合同正本"_s, u"pdf"_s, u"G1"_s});
    clickButton(list.Toolbar2, u"htwd"_s);
    ASSERT_EQ(list.LSV1->topLevelItemCount(), 1);
    EXPECT_EQ(list.LSV1->topLevelItem(0)->text(0), u"合同正本.pdf"_s);

    // Another window that changed the goods lines presses their tab.
    list.Toolbar2_ButtonClick(6);
    EXPECT_EQ(list.PanelStack->currentWidget(), list.Picture1[5]);
    EXPECT_TRUE(list.Toolbar2->isPressed(u"hthp"_s));
    EXPECT_FALSE(list.Toolbar2->isPressed(u"httx"_s));
    // Column 0 of VS1 holds the payment line's own ID, which is 1 for the single line inserted
    // above.
    list.Toolbar2_ButtonClick(1);
    EXPECT_EQ(list.VS1->TextMatrix(1, 0).toInt(), 1);
    EXPECT_TRUE(desktop->messages.isEmpty());
}

// Uses the row count of VS2 as a detector. After the table is emptied, two rows mean that no
// reload took place and one row means that it did. Unusable cells must leave two; " 3 ", valid
// once trimmed, must give one.
TEST_F(ContractListTest, TabsNeverTakeTheHeaderOrAnUnnumberedCellForAContract)
{
    addExec(1, u"发货一批"_s);
    frmContractList &list = open();
    click(list.CurtButton45);
    clickContract(list.grid(), 1);
    clickButton(list.Toolbar2, u"zxqk"_s);
    ASSERT_EQ(list.VS2->Rows(), 2);

    // From here on any reload of the tab would empty it.
    gConn.execute(u"delete from T_ContractExec"_s);
    VSFlexGrid *grid = list.grid();
    // Remembered because the test later makes the header current and has to come back to this row.
    const int row = grid->Row();
    for (const QString &cell : {u"1.5"_s, u"1 or 1=1"_s, u"3abc"_s, u""_s}) {
        grid->setTextMatrix(row, 0, cell);
        list.Toolbar2_ButtonClick(2);
        EXPECT_EQ(list.VS2->Rows(), 2) << cell.toStdString();
    }
    grid->setTextMatrix(row, 0, u" 3 "_s);
    list.Toolbar2_ButtonClick(2);
    EXPECT_EQ(list.VS2->Rows(), 1);

    // With the header row unfixed (as while printing) it can be current, but
    // is never read as a contract.
    addExec(3, u"x"_s);
    grid->setTextMatrix(0, 0, u"3"_s);
    grid->setFixedRows(0);
    grid->setRow(0);
    list.Toolbar2_ButtonClick(2);
    EXPECT_EQ(list.VS2->Rows(), 1);
    grid->setTextMatrix(0, 0, u"ID"_s);
    grid->setFixedRows(1);

    // A contract deleted by someone else: the documents tab is not switched to.
    grid->setRow(row);
    gConn.execute(u"delete from T_Contract where ID=3"_s);
    clickButton(list.Toolbar2, u"htwd"_s);
    EXPECT_TRUE(list.Toolbar2->isPressed(u"zxqk"_s));
    EXPECT_FALSE(list.Toolbar2->isPressed(u"htwd"_s));
    EXPECT_EQ(list.PanelStack->currentWidget(), list.Picture1[1]);

    // Without a grid there is no current record, and the function has to report that instead of
    // reading the pointer.
    EXPECT_FALSE(CurrentRecordId(nullptr));
    EXPECT_TRUE(desktop->messages.isEmpty());
}

// Tables are dropped one after another, each breaking a later step: the payments tab, then the end
// of a page load, then the load itself. Messages are cleared between the steps so that each count
// belongs to one action.
TEST_F(ContractListTest, FailingDatabaseShowsOneMessageAndLeavesThePagerUsable)
{
    frmContractList &list = open(u"1"_s);
    click(list.CurtButton45);
    clickContract(list.grid(), 3);
    clickButton(list.Toolbar2, u"sfkx"_s);
    ASSERT_TRUE(list.Toolbar2->isPressed(u"sfkx"_s));

    gConn.execute(u"drop table T_ContractSZ"_s);
    clickButton(list.Toolbar2, u"sfkx"_s);
    // An assertion that ends the test is used because the next lines index the list, which would
    // be out of range if it were empty.
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
    EXPECT_EQ(desktop->messages[0].title, gSysTitle);
    EXPECT_TRUE(list.Toolbar2->isPressed(u"sfkx"_s));

    // A load that fails after its rows are in: they are taken away again.
    desktop->messages.clear();
    gConn.execute(u"drop table T_PactKind"_s);
    click(list.CurtButton45);
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(list.grid()->Rows(), 1);
    EXPECT_TRUE(list.Label1->text().isEmpty());

    desktop->messages.clear();
    gConn.execute(u"drop table T_Contract"_s);
    click(list.CurtButton49);
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
    // A failed load must give the pager back, otherwise the operator could not try again.
    for (StyledButton *b : {list.CurtButton45, list.CurtButton47, list.CurtButton49,
             list.CurtButton2, list.CurtButton3})
        EXPECT_TRUE(b->isEnabled());
    // What is left is plainly not a page: no rows, no page label, no summary.
    EXPECT_EQ(list.grid()->Rows(), 1);
    EXPECT_TRUE(list.Label1->text().isEmpty());
    EXPECT_TRUE(list.VSFlexGroup1->Caption().isEmpty());

    desktop->messages.clear();
    list.Text1->setText(u"HT"_s);
    click(list.CurtButton1);
    desktop->inputs.enqueue(u"2"_s);
    click(list.CurtButton3);
    // One message from the search and one from the jump.
    EXPECT_EQ(desktop->messages.size(), 2);
    EXPECT_TRUE(list.CurtButton45->isEnabled());
    // Lets queued events run before checking that the window survived the failures.
    QTest::qWait(10);
    EXPECT_TRUE(list.isVisible());
}

// User li holds permission 15 alone, and that does not cover opening a contract by double-click.
// The scopes are still the manager's from the constructor, so contract 1, added by zhang, is
// listed and can be clicked.
TEST_F(ContractListTest, DoubleClickTestsItsPermission)
{
    gIsManager = false;
    gUserAccount = u"li"_s;
    gConn.insert(u"T_User"_s, {u"Zh"_s, u"UserQX"_s, u"IsUse"_s}, {u"li"_s, u",15,"_s, 0});
    frmContractList &list = open();
    click(list.CurtButton45);
    clickContract(list.grid(), 1);
    const QModelIndex index = list.grid()->currentIndex();
    QTest::mouseDClick(
        list.grid()->viewport(), Qt::LeftButton, {}, list.grid()->visualRect(index).center());
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt, u"对不起，你没有权限(请与系统管理员联系)。"_s);
    EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
}

TEST_F(ContractListTest, WindowControlsAndCommands)
{
    frmContractList &list = open();
    const QStringList keys {u"tj"_s, u"sc"_s, u"xg"_s, u"fz"_s, u"dy"_s, u"sj"_s, u"sp"_s, u"sx"_s,
        u"gd"_s, u"bg"_s, u"gb"_s};
    ASSERT_EQ(list.Toolbar1->buttonCount(), keys.size());
    // Button positions count from 1, hence i + 1 against the list that counts from 0.
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(list.Toolbar1->keyAt(i + 1), keys[i]);
    EXPECT_EQ(list.Toolbar1->button(u"sp"_s)->toolTip(), u"审批/撤审"_s);
    EXPECT_EQ(list.Toolbar2->buttonCount(), 7);
    for (const char16_t *name :
        {u"Picture2", u"Picture5", u"Text1", u"CurtButton1", u"CurtButton4", u"VSFlexGroup1",
            u"picPageList", u"Label2", u"txtPageSize", u"Label3", u"CurtButton45", u"CurtButton47",
            u"CurtButton49", u"CurtButton2", u"CurtButton3", u"Label1", u"imgSplitter", u"Toolbar2",
            u"Picture1_0", u"Picture1_6", u"Toolbar3", u"Toolbar9", u"VS1", u"VS6", u"LSV1"})
        EXPECT_NE(list.findChild<QWidget *>(QString::fromUtf16(name)), nullptr)
            << QString::fromUtf16(name).toStdString();
    EXPECT_EQ(list.CurtButton1->toolTip(), u"按合同编号或名称进行查询"_s);

    click(list.CurtButton4);
    EXPECT_EQ(desktop->modalsShown.size(), 1); // the advanced search

    // Refresh reloads the stored filter's page; close unloads the window.
    gContractFilter = {u"ID=?"_s, {2}};
    clickButton(list.Toolbar1, u"sx"_s);
    EXPECT_EQ(gridIds(list.grid()), (QSet<int> {2}));
    QPointer<frmContractList> alive(&list);
    clickButton(list.Toolbar1, u"gb"_s);
    // The pointer turns null when the window is destroyed, which may take further turns of the
    // event loop, so the check keeps processing events for a while.
    QTRY_VERIFY(alive.isNull());
    window = nullptr;
}

TEST_F(ContractListTest, SplitterStopsShortOfTheEdgesAndAResizeCentresIt)
{
    frmContractList &list = open();
    // Handle 0 of a QSplitter is always hidden; handle 1 is the bar between the first two widgets.
    QSplitterHandle *handle = list.imgSplitter->handle(1);
    auto handleTop = [&] { return handle->mapTo(&list, QPoint(0, 0)).y(); };
    EXPECT_NEAR(handleTop(), list.height() / 2, 5);

    // Dragged up to the window's top edge, it settles 1500 twips below it.
    const QPoint grab(handle->width() / 2, handle->height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, {}, grab);
    // Built by hand so that the move carries the left button as held, as a drag needs. Positions
    // are relative to the handle: with its top at 400, a y of -400 is the window's top edge.
    QMouseEvent move(QEvent::MouseMove, QPointF(grab.x(), -handleTop()),
        handle->mapToGlobal(QPointF(grab.x(), -handleTop())), Qt::NoButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(grab.x(), -handleTop()));
    EXPECT_NEAR(handleTop(), 100, 3);

    list.resize(1000, 700);
    QTRY_COMPARE(list.height(), 700);
    // The resize discards the dragged position: half of 700 is 350, not the 100 set before.
    EXPECT_NEAR(handleTop(), 350, 5);
}

} // namespace
