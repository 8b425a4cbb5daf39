// The project list driven as the operator does: tree conditions under each
// scope, quick search, pager, refresh, delete, print, export, import, column
// settings and the permission refusals, with a failing database too.
#include "core/grid/VSFlexGroup.h"
#include "core/loaders/ListLoaders.h"
#include "core/print/frmVSPrintReport.h"
#include "platform/ui/StyledButton.h"
#include "projects/frmProjectList.h"
#include "projects/frmProjectMdy.h"
#include "tests/projects/MasterFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Each test builds on the five projects inserted by the constructor, then opens the window and
// drives it through its buttons and tree. The rows must exist before open(), because the grid
// shows what was stored at the last load. gProjectPage and gProjectFilter live outside the window,
// so the tests read them to see what a command left behind for the next reload.
class ProjectListTest : public MasterFixture {
protected:
    // Owned by the fixture. It stays null until open() runs, and a test whose window deletes
    // itself must set it back to null.
    frmProjectList *list = nullptr;

    ProjectListTest()
    {
        addCategories();
        // 1..4 in categories 1 > 2 and 3; 5 belongs to no category.
        addProject(1, u"XM001"_s, u"滨江道路"_s, 2, 7);
        // zhang and wang are other accounts than the operator's, so OwnRows leaves out projects 2
        // and 5. The rows without an account argument count as the operator's own.
        addProject(2, u"XM002"_s, u"城东管网"_s, 1, 5, 0, u"zhang"_s);
        addProject(3, u"XM003"_s, u"科技楼"_s, 3, 8);
        // The last argument, 1, takes the project out of use. It is in category 2 but must not
        // turn up in any list.
        addProject(4, u"XM004"_s, u"旧桥改造"_s, 2, 7, 1);
        addProject(5, u"XM005"_s, u"公共设施"_s, 0, 8, 0, u"wang"_s);
    }
    // A derived destructor runs before the base one, so the window goes while the fixture beneath
    // it is still whole. Deleting null is harmless for tests that closed the window themselves.
    ~ProjectListTest() override { delete list; }

    // Call it once per test: a second call would overwrite the pointer and leave the first window
    // without an owner.
    frmProjectList &open(const QString &pageSize = u"20"_s)
    {
        list = showList<frmProjectList>(pageSize);
        return *list;
    }
    void nodeClick(const QString &key) { clickNode(list, 3, key, gProjectPage); }
    void addMany(int n)
    {
        // Ids start at 100 to stay clear of the constructor's rows. Numbers are padded (PG000 to
        // PG044) but names are not, so a search for 批量项目1 finds 1 and 10 to 19.
        for (int i = 0; i < n; ++i)
            addProject(100 + i, u"PG%1"_s.arg(i, 3, 10, QChar(u'0')), u"批量项目%1"_s.arg(i), 3, 8);
    }
};

TEST_F(ProjectListTest, TreeConditionsFollowTheScopeAsOneTerm)
{
    // The expected sets follow from the constructor. Department5 takes in department 7 (project 1)
    // but not 8 (project 3); project 5 is also of department 8 and shows under Root only because
    // its category is 0.
    const struct {
        Scope scope;
        const char16_t *key;
        QSet<int> ids;
    } cases[] = {
        {Scope::Manager, u"Root", {1, 2, 3, 5}},
        {Scope::Manager, u"Child1", {1, 2}},
        {Scope::Manager, u"Child3", {3}},
        {Scope::OwnRows, u"Root", {1, 3}},
        {Scope::OwnRows, u"Child1", {1}},
        {Scope::Department5, u"Root", {1, 2, 5}},
        {Scope::Department5, u"Child1", {1, 2}},
        // The department form's "or ClassID=0" never reaches past the category.
        {Scope::Department5, u"Child3", {}},
    };
    open();
    for (const auto &c : cases) {
        // The login comes before the click because the condition is built for the user of that
        // moment; the same window serves all the scopes.
        login(c.scope);
        nodeClick(QString::fromUtf16(c.key));
        EXPECT_EQ(gridIds(list->grid()), c.ids) << QString::fromUtf16(c.key).toStdString();
    }
}

TEST_F(ProjectListTest, PagerJumpAndRefreshKeepTheStoredFilter)
{
    addMany(45); // with 1, 2, 3 and 5: 49 projects in use, 5 pages of 10
    open(u"10"_s);
    nodeClick(u"Root"_s);
    // input is the answer queued for the page prompt, or null for buttons that ask nothing. An
    // empty string is therefore a real answer, not a missing one.
    struct Step {
        StyledButton *button;
        const char16_t *input;
        int page;
    };
    // The steps depend on each other, since each starts from the page the previous one left. Too
    // high a number goes to the last page (9 becomes 5), while text, zero and an empty answer keep
    // the current page.
    const Step steps[] = {
        {list->CurtButton49, nullptr, 2},
        {list->CurtButton47, nullptr, 1},
        {list->CurtButton47, nullptr, 1}, // nothing below page 1
        {list->CurtButton2, nullptr, 5},
        {list->CurtButton49, nullptr, 5}, // the last page again
        {list->CurtButton3, u"3", 3},
        {list->CurtButton3, u"9", 5},
        {list->CurtButton3, u"2.5", 2}, // half to even
        {list->CurtButton3, u"abc", 2},
        {list->CurtButton3, u"0", 2},
        {list->CurtButton3, u"", 2},
        {list->CurtButton45, nullptr, 1},
    };
    for (const Step &s : steps) {
        if (s.input)
            desktop->inputs.enqueue(QString::fromUtf16(s.input));
        click(s.button);
        EXPECT_EQ(gProjectPage, s.page);
        // Label1 is filled only when the summary has finished; reading it without this call could
        // still give the text of the previous page.
        Mod_DataManager::FinishListSummaries(); // the count follows the page
        EXPECT_EQ(list->Label1->text(), u"当前第%1页，共5页,49条记录。"_s.arg(s.page));
        EXPECT_TRUE(list->CurtButton49->isEnabled());
    }

    // A quick search from page 3 shows page 1 of its result and keeps page 3.
    desktop->inputs.enqueue(u"3"_s);
    click(list->CurtButton3);
    // Blanks, commas, dots, the quote and the percent sign are dropped, which leaves 批量项目1. That
    // matches 11 names, so two pages of 10.
    list->Text1->setText(u"批量, 项.目'1%"_s);
    click(list->CurtButton1);
    // The global page is still 3 although the grid shows page 1. The next click therefore counts
    // from 3, asks for 4 and is brought back to 2.
    EXPECT_EQ(gProjectPage, 3);
    EXPECT_EQ(gridIds(list->grid()).size(), 10);
    Mod_DataManager::FinishListSummaries();
    EXPECT_EQ(list->Label1->text(), u"当前第1页，共2页,11条记录。"_s); // 批量项目1, 10..19
    click(list->CurtButton49);
    EXPECT_EQ(gProjectPage, 2); // page 4 is beyond the result's last
    // A refresh reloads the same search and the same page rather than going back to the tree's
    // condition.
    clickButton(list->Toolbar1, u"sx"_s);
    Mod_DataManager::FinishListSummaries();
    EXPECT_EQ(list->Label1->text(), u"当前第2页，共2页,11条记录。"_s);

    // Any tree click drops the search.
    nodeClick(u"Child1"_s);
    // Paging after the tree click is the real check: it reloads from the stored filter, so a
    // leftover search would show here. Child1 has one page, so the rows stay 1 and 2.
    click(list->CurtButton49);
    EXPECT_EQ(gridIds(list->grid()), (QSet<int> {1, 2}));
}

TEST_F(ProjectListTest, QuickSearchTakesTheTextLiterallyAndIgnoresTheCategory)
{
    // 6 and 7 differ only in the middle character. A search for A_B that treated the underscore as
    // a wildcard would find both.
    addProject(6, u"A_B"_s, u"编号带下划线"_s, 3, 8);
    addProject(7, u"AXB"_s, u"编号带字母"_s, 3, 8);
    // Left as a pattern, [Z] would stand for the single letter Z and miss the brackets.
    addProject(8, u"[Z]"_s, u"方括号"_s, 3, 8);
    open();
    nodeClick(u"Child1"_s);
    const struct {
        const char16_t *text;
        QSet<int> ids;
    } cases[] = {
        {u"   ", {1, 2, 3, 5, 6, 7, 8}}, // every project in use, every category
        {u"A_B", {6}}, {u"[Z]", {8}}, {u"滨 江,道.路", {1}}, {u",.", {1, 2, 3, 5, 6, 7, 8}},
        {u"旧桥", {}}, // out of use
    };
    for (const auto &c : cases) {
        list->Text1->setText(QString::fromUtf16(c.text));
        click(list->CurtButton1);
        EXPECT_EQ(gridIds(list->grid()), c.ids) << QString::fromUtf16(c.text).toStdString();
        // Even a text that comes down to nothing stores a condition, so the filter is never empty
        // after a search.
        EXPECT_FALSE(gProjectFilter.isEmpty());
    }
    // Enter in the box searches too.
    list->Text1->setText(u"科技"_s);
    QTest::keyClick(list->Text1, Qt::Key_Return);
    EXPECT_EQ(gridIds(list->grid()), (QSet<int> {3}));
}

TEST_F(ProjectListTest, DeleteKeepsProjectsThatContractsUseAndTakesTheOthersDocuments)
{
    // The contract refers to project 2, which is what makes that project undeletable.
    addContract(1, 2, 0, 0, 5, 0);
    // The owner key is P followed by the project id. Only the document of the kept project may
    // survive, so its id is remembered for the counts below.
    const qint64 kept = storeDocument(u"图纸.pdf"_s, u"P2"_s);
    storeDocument(u"报告.docx"_s, u"P3"_s);
    storeDocument(u"照片.jpg"_s, u"P5"_s);
    open();
    nodeClick(u"Root"_s);
    // The two numbers are project ids, not grid rows. The range from 5 to 2 spans three rows and
    // leaves project 1 unselected.
    selectRows(list->grid(), 5, 2); // newest first: 5, 3, 2
    desktop->answers.enqueue(vbYes);
    clickButton(list->Toolbar1, u"sc"_s);

    EXPECT_EQ(prompts(),
        (QStringList {u"确定删除此记录吗?"_s, u"已删除2个项目；1个项目已被合同引用，未删除。"_s}));
    EXPECT_EQ(gridIds(list->grid()), (QSet<int> {1, 2}));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo WHERE ID=?"_s, {kept}), 1);
    // The content is stored apart from the document's entry, so it is counted separately: no
    // content of projects 3 and 5 may stay behind.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileData WHERE FileID<>?"_s, {kept}), 0);
}

TEST_F(ProjectListTest, DeleteThatFailsMidwayChangesNothing)
{
    storeDocument(u"报告.docx"_s, u"P3"_s);
    // The trigger lets everything up to the project's own DELETE succeed and then aborts. Any
    // document removed before that point has to come back with the rollback.
    gConn.execute(u"CREATE TRIGGER keep_projects BEFORE DELETE ON T_Project "
                  u"BEGIN SELECT RAISE(ABORT, 'projects are locked'); END"_s);
    open();
    nodeClick(u"Root"_s);
    selectRows(list->grid(), 5, 3);
    desktop->answers.enqueue(vbYes);
    clickButton(list->Toolbar1, u"sc"_s);
    // The first message is the confirmation, the second the error with the database's own text.
    ASSERT_EQ(desktop->messages.size(), 2);
    EXPECT_TRUE(desktop->messages.last().prompt.contains(u"projects are locked"_s));
    EXPECT_EQ(desktop->messages.last().icon(), vbCritical);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_Project"_s), 5);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileData"_s), 1);
}

TEST_F(ProjectListTest, DeleteAnsweredNoOrOnAnEmptyListDoesNothing)
{
    open();
    nodeClick(u"Root"_s);
    desktop->answers.enqueue(vbNo);
    clickButton(list->Toolbar1, u"sc"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_Project"_s), 5);
    nodeClick(u"Child3"_s);
    // Project 3 is of department 8, so the same node is empty for this user. Delete then asks
    // nothing at all, not even for confirmation.
    login(Scope::Department5);
    nodeClick(u"Child3"_s);
    desktop->messages.clear();
    clickButton(list->Toolbar1, u"sc"_s);
    EXPECT_TRUE(desktop->messages.isEmpty());
}

TEST_F(ProjectListTest, EachCommandTestsItsPermissionFirst)
{
    open();
    nodeClick(u"Root"_s);
    // A current row is needed so that commands working on a record get past their own check and
    // really depend on the permission.
    list->grid()->setRow(1);
    expectGuarded(list->Toolbar1,
        {{u"tj", u"41"}, {u"sc", u"42"}, {u"xg", u"43"}, {u"fz", u"41"}, {u"dy", u"47"},
            {u"dc", u"46"}, {u"dr", u"45"}, {u"bg", u"99"}});
    // Exactly one entry in each list shows that the refused clicks never reached the import or the
    // column settings.
    EXPECT_EQ(seam->dataInputs, QList<int> {1});
    EXPECT_EQ(seam->columnSettings, QStringList {u"Project_list"_s});

    // The grid's double-click asks for 43.
    grantOnly(u",41,"_s);
    // 41 covers adding and copying but not modifying, so the double-click must be refused.
    desktop->messages.clear();
    list->VSFlexGroup1_DblClick();
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt, u"对不起，你没有权限(请与系统管理员联系)。"_s);
}

TEST_F(ProjectListTest, PrintOfAnEmptyListSaysSoAndAFullOneGoesToThePreview)
{
    open();
    login(Scope::Department5);
    grantOnly(u",47,"_s);
    nodeClick(u"Child3"_s);
    clickButton(list->Toolbar1, u"dy"_s);
    EXPECT_EQ(prompts(), QStringList {u"没有要输出的内容。"_s});
    EXPECT_EQ(desktop->messages[0].icon(), vbQuestion);

    login(Scope::Manager);
    nodeClick(u"Root"_s);
    // The handler stands in for the operator while the preview is modal; the preview can be
    // inspected only in here.
    desktop->onModal = [](QDialog *dialog) {
        auto *preview = qobject_cast<frmVSPrintReport *>(dialog);
        EXPECT_NE(preview, nullptr);
        if (preview) {
            EXPECT_EQ(preview->strReportTitle1, u"项目资料列表"_s);
            EXPECT_EQ(preview->VsGrid->FixedRows(), 0);
        }
        return 0;
    };
    clickButton(list->Toolbar1, u"dy"_s);
    // One dialog in the whole test means that the empty print above opened none.
    EXPECT_EQ(desktop->modalsShown.size(), 1);
    // The preview works with no fixed rows, but the list's own grid must keep its fixed header.
    EXPECT_EQ(list->grid()->FixedRows(), 1);
}

TEST_F(ProjectListTest, CommandsOnAFailingDatabaseShowOneErrorEach)
{
    open();
    nodeClick(u"Root"_s);
    list->grid()->setRow(1);
    // Dropping the table after the load leaves valid rows on the screen, so the commands get as
    // far as their query before they fail.
    gConn.execute(u"DROP TABLE T_Project"_s);
    // The refresh comes last because its failure empties the list, which the delete below relies
    // on.
    for (const char16_t *key : {u"xg", u"fz", u"sx"}) {
        desktop->messages.clear();
        clickButton(list->Toolbar1, QString::fromUtf16(key));
        ASSERT_EQ(desktop->messages.size(), 1) << QString::fromUtf16(key).toStdString();
        EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
        EXPECT_EQ(desktop->messages[0].title, gSysTitle);
    }
    // The failed load leaves no record to delete.
    desktop->messages.clear();
    clickButton(list->Toolbar1, u"sc"_s);
    EXPECT_TRUE(desktop->messages.isEmpty());
}

TEST_F(ProjectListTest, CloseUnloadsTheWindowAndKeepsTheListState)
{
    open();
    nodeClick(u"Root"_s);
    gProjectPage = 1;
    // QPointer turns null when the window is destroyed, so it can be watched without touching
    // freed memory. The waiting check gives the event loop time to do the deletion.
    QPointer<frmProjectList> window(list);
    clickButton(list->Toolbar1, u"gb"_s);
    QTRY_VERIFY(window.isNull());
    // Without this the destructor would delete the window a second time.
    list = nullptr;
    EXPECT_EQ(gProjectPage, 1);
}

} // namespace
