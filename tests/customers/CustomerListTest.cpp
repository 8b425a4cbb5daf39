/*
 * Tests the customer list itself: tree conditions, quick search, paging, deletion, permissions,
 * printing, copying and behaviour when the database fails. The tests fill the tables through the
 * fixture, press the window's buttons and compare the grid's IDs, newest record first, with the
 * expected ones. Paging and searching communicate through gCustomerPage and gCustomerFilter, so
 * tests set these globals to stage a situation and read them to see what a click stored.
 * Table-driven cases reset the recorders or globals before each step, so a result can be traced to
 * one action.
 */
#include "tests/customers/CustomerFixture.h"

#include "core/grid/VSFlexGroup.h"
#include "core/loaders/ListLoaders.h"
#include "core/print/frmVSPrintReport.h"
#include "customers/CustomerCommands.h"
#include "customers/CustomerListBinding.h"
#include "customers/frmCustomer.h"
#include "customers/frmSearchCus.h"
#include "platform/ui/StyledButton.h"

#include "documents/DocumentList.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString NoPurview = QString::fromUtf16(Pub_Common::NoPurviewText);

class CustomerListTest : public CustomerFixture {
protected:
    // Runs the condition directly against the table, without the grid or paging. A set is returned
    // because the query has no ordering.
    static QSet<qint64> idsOf(const SqlFilter &condition)
    {
        QSet<qint64> ids;
        QSqlQuery q = gConn.query(
            u"select ID from T_Customer"_s + condition.whereClause(), condition.binds);
        while (q.next())
            ids.insert(q.value(0).toLongLong());
        return ids;
    }
};

// Expected rows are the intersection of what the node selects and what the operator may see. For
// Child1 under "own rows", {a, b} and {a, c, d} leave only a; under "department 5", {a, b} and {a,
// b, d, e} leave both.
TEST_F(CustomerListTest, TreeConditionsUnderEveryScope)
{
    // id: name, category, department, in use, adder
    const qint64 a = addCustomer(u"甲"_s, 1, 5, 0, u"zhang"_s);
    const qint64 b = addCustomer(u"乙"_s, 2, 7, 0, u"li"_s);
    const qint64 c = addCustomer(u"丙"_s, 3, 8, 0, u"zhang"_s);
    const qint64 d = addCustomer(u"丁"_s, 2, 7, 1, u"zhang"_s); // out of use
    const qint64 e = addCustomer(u"戊"_s, 0, 8, 0, u"li"_s); // without category
    const ListBinding binding = CustomerListBinding();
    // No node lists d, because the tree conditions leave out customers that are out of use.
    struct Node {
        const char16_t *key;
        QSet<qint64> rows; // seen by a manager
    };
    const Node nodes[] = {
        {u"Root", {a, b, c, e}},
        {u"Child1", {a, b}}, // with its sub-category 2
        {u"Child2", {b}},
        {u"Child3", {c}},
        {u"", {a, b, c, e}},
    };
    struct Scope {
        const char *name;
        bool manager;
        const char16_t *dept;
        // Membership by scope alone, so d appears here although it is out of use; the intersection
        // with a node's rows removes it again.
        QSet<qint64> visible;
    };
    const Scope scopes[] = {
        {"manager", true, u"-1", {a, b, c, d, e}},
        {"own rows", false, u"0", {a, c, d}},
        // department 5 with 7, or no category
        {"department 5", false, u"5", {a, b, d, e}},
    };
    for (const Scope &scope : scopes) {
        // The login precedes NodeCondition, so the condition is built under the scope being
        // tested.
        logIn(scope.manager, QString::fromUtf16(scope.dept), u"zhang"_s);
        for (const Node &node : nodes) {
            const SqlFilter condition = NodeCondition(binding, QString::fromUtf16(node.key));
            EXPECT_EQ(idsOf(condition), node.rows & scope.visible)
                << scope.name << " " << QString::fromUtf16(node.key).toStdString() << ": "
                << condition.clause.toStdString();
        }
    }
}

// The typed text is stripped of blanks, dots, commas and apostrophes before matching: "Li's Co.
// Ltd" becomes "LisCoLtd" and finds li by name, and "bj jc" becomes "bjjc" and finds BJJC
// regardless of case.
TEST_F(CustomerListTest, QuickSearchCleansTheTextAndStoresItsCondition)
{
    const qint64 li = addCustomer(u"LisCoLtd贸易"_s, 1, 5, 0, u"Admin"_s, u"LSCLMY"_s);
    const qint64 bj = addCustomer(u"北京建材"_s, 3, 5, 0, u"Admin"_s, u"BJJC"_s);
    const qint64 stopped = addCustomer(u"北京钢铁"_s, 3, 5, 1, u"Admin"_s, u"BJGT"_s);
    const qint64 other = addCustomer(u"A_B公司"_s, 3, 5);
    // This record is there to be absent from the results: it matches "北京" by name but is out of
    // use.
    Q_UNUSED(stopped);
    frmCustomerList &list = open();
    seam->key = u"Child3"_s; // the search ignores the tree's category
    struct Case {
        const char16_t *typed;
        QList<qint64> rows;
    };
    const Case cases[] = {
        {u"Li's Co. Ltd", {li}}, {u"bj jc", {bj}}, // the short name, blanks removed
        {u"北京", {bj}}, // the one out of use stays out
        {u"A_B", {other}}, // "_" is a plain character
        {u"   ", {other, bj, li}}, // blank: every customer in use
        {u".,'", {other, bj, li}}, // only removed characters: the pattern matches all
    };
    for (const Case &c : cases) {
        // Starts from a page other than 1, so the check below proves that a search goes back to
        // the first page.
        gCustomerPage = 3;
        list.Text1->setText(QString::fromUtf16(c.typed));
        QTest::mouseClick(list.CurtButton1, Qt::LeftButton);
        EXPECT_EQ(gridIds(list.grid()), c.rows) << QString::fromUtf16(c.typed).toStdString();
        EXPECT_EQ(gCustomerPage, 1);
        EXPECT_FALSE(gCustomerFilter.isEmpty());
        // The stored filter must select the same customers as the grid shows, since later paging
        // works from it rather than from the text box.
        EXPECT_EQ(idsOf(gCustomerFilter), QSet<qint64>(c.rows.begin(), c.rows.end()));
    }
    EXPECT_TRUE(desktop->messages.isEmpty());

    // Enter in an empty box does nothing.
    gCustomerFilter = {};
    list.Text1->clear();
    QTest::keyClick(list.Text1, Qt::Key_Return);
    EXPECT_TRUE(gCustomerFilter.isEmpty());
}

// With 45 customers in use and 20 per page there are three pages: 20, 20 and 5 rows. The list is
// kept newest first, so page n is all.mid((n - 1) * 20, 20).
TEST_F(CustomerListTest, PagerAndJumpWorkFromTheStoredCondition)
{
    QList<qint64> all;
    // Odd numbers go to category 2 and even ones to 3, giving 22 and 23 customers.
    for (int i = 0; i < 45; ++i)
        all.prepend(addCustomer(u"客商%1"_s.arg(i, 2, 10, QChar(u'0')), i % 2 ? 2 : 3));
    // Were these five counted, the label would say 50 records instead of 45.
    for (int i = 0; i < 5; ++i)
        addCustomer(u"国外%1"_s.arg(i), 3, 5, 1); // out of use
    frmCustomerList &list = open();
    seam->key = u"Root"_s;

    QTest::mouseClick(list.CurtButton2, Qt::LeftButton); // 尾页
    EXPECT_EQ(gCustomerPage, 3);
    EXPECT_EQ(gridIds(list.grid()), all.mid(40));
    EXPECT_EQ(list.Label1->text(), u"当前第3页，共3页,45条记录。"_s);
    QTest::mouseClick(list.CurtButton49, Qt::LeftButton); // 下一页 on the last page
    EXPECT_EQ(gCustomerPage, 3);
    EXPECT_EQ(gridIds(list.grid()), all.mid(40));
    QTest::mouseClick(list.CurtButton45, Qt::LeftButton); // 首页
    EXPECT_EQ(gCustomerPage, 1);
    EXPECT_EQ(gridIds(list.grid()), all.mid(0, 20));
    // Cutting the grid down to its header makes a reload detectable: had the click loaded
    // anything, rows would be back.
    list.grid()->setRows(1); // 上一页 on page 1 loads nothing
    QTest::mouseClick(list.CurtButton47, Qt::LeftButton);
    EXPECT_EQ(list.grid()->Rows(), 1);

    struct Jump {
        const char16_t *typed;
        qint32 page; // 0: nothing happens
    };
    // A number beyond the end is brought back to the last page, so 9 lands on 3. Text that is no
    // number, zero and an empty answer leave both page and grid untouched.
    const Jump jumps[] = {{u"9", 3}, {u"2", 2}, {u"abc", 0}, {u"0", 0}, {u"", 0}};
    for (const Jump &j : jumps) {
        gCustomerPage = 1;
        list.grid()->setRows(1);
        // Queued ahead of the click, because the input prompt is answered while the click is being
        // handled.
        desktop->inputs.enqueue(QString::fromUtf16(j.typed));
        QTest::mouseClick(list.CurtButton3, Qt::LeftButton);
        if (j.page == 0) {
            EXPECT_EQ(list.grid()->Rows(), 1) << QString::fromUtf16(j.typed).toStdString();
            EXPECT_EQ(gCustomerPage, 1);
        } else {
            EXPECT_EQ(gCustomerPage, j.page);
            EXPECT_EQ(gridIds(list.grid()), all.mid((j.page - 1) * 20, 20));
        }
    }

    // After a tree click the first 下一页 stores the selected node's condition.
    gCustomerFilter = {};
    gCustomerPage = 1;
    seam->key = u"Child1"_s; // categories 1 and 2
    QTest::mouseClick(list.CurtButton49, Qt::LeftButton);
    EXPECT_EQ(gCustomerPage, 2);
    // Child1 covers category 2 as well, which holds the 22 odd-numbered customers. Page 2 then has
    // two of them, and the header makes three grid rows.
    EXPECT_EQ(idsOf(gCustomerFilter).size(), 22);
    EXPECT_EQ(list.grid()->Rows(), 3);
}

// Splits a page change into its two stages. With 25 customers and 20 per page, page 2 holds the
// five oldest, and these must be shown while the total is still unknown.
TEST_F(CustomerListTest, PageIsShownBeforeTheListIsCounted)
{
    QList<qint64> all;
    for (int i = 0; i < 25; ++i)
        all.prepend(addCustomer(u"客商%1"_s.arg(i, 2, 10, QChar(u'0'))));
    frmCustomerList &list = open();
    seam->key = u"Root"_s;

    // The rows are in when the click returns; the label names the page alone
    // until the count arrives from beside the window.
    QTest::mouseClick(list.CurtButton49, Qt::LeftButton); // 下一页
    EXPECT_EQ(gCustomerPage, 2);
    EXPECT_EQ(gridIds(list.grid()), all.mid(20));
    EXPECT_EQ(list.Label1->text(), u"当前第2页"_s);
    // Completes the pending count here and now, so the label can be checked without waiting on
    // timing.
    Mod_DataManager::FinishListSummaries();
    EXPECT_EQ(list.Label1->text(), u"当前第2页，共2页,25条记录。"_s);

    // A page past the last one counts first and shows the last page.
    QTest::mouseClick(list.CurtButton49, Qt::LeftButton);
    EXPECT_EQ(gCustomerPage, 2);
    EXPECT_EQ(gridIds(list.grid()), all.mid(20));
    EXPECT_EQ(list.Label1->text(), u"当前第2页，共2页,25条记录。"_s);
    EXPECT_TRUE(desktop->messages.isEmpty());
}

// Deletion works customer by customer for the contract check: a and c go with their documents and
// contacts, while b stays complete and is reported in a single closing message.
TEST_F(CustomerListTest, DeleteKeepsContractPartiesAndTakesDocumentsAndContacts)
{
    const qint64 a = addCustomer(u"甲公司"_s);
    const qint64 b = addCustomer(u"乙公司"_s);
    const qint64 c = addCustomer(u"丙公司"_s);
    addContract(u"HT1"_s, 0, b); // b is party B
    // These texts equal the GUIDs that addCustomer derives from the names, which is what ties each
    // document to its customer.
    for (const QString &guid : {u"G-甲公司"_s, u"G-乙公司"_s, u"G-丙公司"_s})
        addDocument(guid, guid);
    for (qint64 id : {a, b, c})
        gConn.insert(u"T_CustomerJL"_s, {u"Customer_ID"_s, u"JLContent"_s}, {id, u"电话"_s});
    // A document without an owner must survive the deletion. It gets no T_FileData row, so the
    // totals below are two for T_FileInfo but one for T_FileData.
    gConn.insert(u"T_FileInfo"_s, {u"FileName"_s, u"GUID"_s}, {u"无主"_s, u""_s});

    frmCustomerList &list = open();
    list.Refresh();
    // Row and RowSel together span rows 1 to 3, so the one command covers all three customers.
    list.grid()->setRow(1);
    list.grid()->setRowSel(3);
    // One answer is enough, since the question is asked once for the whole selection.
    desktop->answers.enqueue(vbYes);
    clickButton(list.Toolbar1, u"sc"_s);

    ASSERT_EQ(desktop->messages.size(), 2);
    EXPECT_EQ(desktop->messages[0].prompt, u"确定删除此记录吗?"_s);
    EXPECT_EQ(desktop->messages[0].style, vbQuestion | vbYesNo);
    EXPECT_EQ(desktop->messages[1].prompt, u"有1个客商是合同的甲方或乙方，未删除。"_s);
    EXPECT_EQ(gridIds(list.grid()), QList<qint64> {b});
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo WHERE GUID=?"_s, {u"G-乙公司"_s}), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo"_s), 2); // b's and the ownerless one
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileData"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_CustomerJL"_s), 1);

    // A failure midway leaves every customer whole.
    const qint64 d = addCustomer(u"丁公司"_s);
    addDocument(u"G-丁公司"_s, u"丁"_s);
    // The trigger makes the customer's own DELETE fail. RAISE(ABORT) undoes only that statement,
    // so document rows removed earlier in the operation would stay lost unless the whole operation
    // is rolled back.
    gConn.execute(u"CREATE TRIGGER refuse BEFORE DELETE ON T_Customer BEGIN "
                  "SELECT RAISE(ABORT, 'refused'); END"_s);
    desktop->messages.clear();
    list.Refresh();
    list.grid()->setRow(1);
    list.grid()->setRowSel(1);
    // The newest customer is listed first, so row 1 must be d; otherwise the checks below would
    // concern b.
    ASSERT_EQ(list.grid()->TextMatrix(1, 0).toLongLong(), d);
    desktop->answers.enqueue(vbYes);
    clickButton(list.Toolbar1, u"sc"_s);
    ASSERT_EQ(desktop->messages.size(), 2);
    EXPECT_TRUE(desktop->messages[1].prompt.contains(u"refused"_s));
    EXPECT_EQ(desktop->messages[1].icon(), vbCritical);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_Customer WHERE ID=?"_s, {d}), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo WHERE GUID=?"_s, {u"G-丁公司"_s}), 1);
    // One data row belongs to b from the first half and one to d, whose deletion failed.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileData"_s), 2);
}

TEST_F(CustomerListTest, AnswerNoOrNoRowDeletesNothing)
{
    addCustomer(u"甲公司"_s);
    frmCustomerList &list = open();
    clickButton(list.Toolbar1, u"sc"_s); // empty grid: not even the question
    EXPECT_TRUE(desktop->messages.isEmpty());
    list.Refresh();
    desktop->answers.enqueue(vbNo);
    clickButton(list.Toolbar1, u"sc"_s);
    // Only the question itself was recorded; a refusal produces no further message.
    EXPECT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_Customer"_s), 1);
}

// Runs each command as a clerk who holds the other permissions but not the required one. The
// command has to stop with exactly one message, before opening a window, a file or a main-window
// function.
TEST_F(CustomerListTest, EveryCommandRefusesWithoutItsPermission)
{
    const qint64 id = addCustomer(u"甲公司"_s);
    const qint64 contract = addContract(u"HT1"_s, id, 0);
    gConn.insert(u"T_CustomerJL"_s, {u"Customer_ID"_s, u"JLContent"_s}, {id, u"电话"_s});
    addDocument(u"G-甲公司"_s, u"合同扫描件"_s);
    frmCustomerList &list = open();
    list.Refresh();
    // Done while still logged in as manager: the tabs are filled and the documents selected, so a
    // refusal later cannot be put down to missing rows or an empty selection.
    for (int tab = 1; tab <= 5; ++tab)
        list.Toolbar2_ButtonClick(tab);
    list.LSV1->selectAll();
    Q_UNUSED(contract);

    struct Case {
        const char *name;
        int item;
        std::function<void()> press;
    };
    // Captures the pointers by value, so the returned action stays usable after this call; the
    // keys are string literals and live for the whole program.
    auto on = [](ToolBar *toolbar, const char16_t *key) {
        return [toolbar, key] { clickButton(toolbar, QString::fromUtf16(key)); };
    };
    // Several commands share an item: copying needs 19 just as adding does, and the contact
    // commands all need 35. The double-click cases call the handlers directly instead of going
    // through the mouse.
    const Case cases[] = {
        {"add", 19, on(list.Toolbar1, u"tj")},
        {"delete", 20, on(list.Toolbar1, u"sc")},
        {"modify", 25, on(list.Toolbar1, u"xg")},
        {"copy", 19, on(list.Toolbar1, u"fz")},
        {"print", 21, on(list.Toolbar1, u"dy")},
        {"export", 22, on(list.Toolbar1, u"dc")},
        {"import", 24, on(list.Toolbar1, u"dr")},
        {"columns", 98, on(list.Toolbar1, u"bg")},
        {"grid double-click", 25, [&] { list.VSFlexGroup1_DblClick(); }},
        {"contracts export", 22, on(list.Toolbar3, u"dc")},
        {"contracts print", 21, on(list.Toolbar3, u"dy")},
        {"contract modify", 16, on(list.Toolbar3, u"xg")},
        {"goods export", 22, on(list.Toolbar4, u"dc")},
        {"goods print", 21, on(list.Toolbar4, u"dy")},
        {"projects export", 22, on(list.Toolbar5, u"dc")},
        {"projects print", 21, on(list.Toolbar5, u"dy")},
        {"contact add", 35, on(list.Toolbar6, u"xz")},
        {"contact delete", 35, on(list.Toolbar6, u"sc")},
        {"contact modify", 35, on(list.Toolbar6, u"xg")},
        {"contact print", 35, on(list.Toolbar6, u"dy")},
        {"contact export", 35, on(list.Toolbar6, u"dc")},
        {"contact double-click", 35, [&] { list.VS4_DblClick(); }},
        {"document import", 36, on(list.Toolbar7, u"dr")},
        {"document download", 36, on(list.Toolbar7, u"xz")},
        {"document delete", 36, on(list.Toolbar7, u"sc")},
        {"document double-click", 36, [&] { list.LSV1_DblClick(); }},
    };
    // Every other item the commands use, so each case lacks only its own.
    const QList<int> items {16, 19, 20, 21, 22, 24, 25, 35, 36, 98};
    for (const Case &c : cases) {
        // For "add", item 19 is taken out and the clerk's rights read
        // ",16,20,21,22,24,25,35,36,98,". A command that checked a wrong item from this list would
        // pass its check and be noticed.
        QList<int> held = items;
        held.removeAll(c.item);
        logInClerk(held);
        desktop->messages.clear();
        desktop->modalsShown.clear();
        seam->dataInputs.clear();
        seam->columnSettings.clear();
        desktop->opened.clear();
        c.press();
        // Fatal on purpose: the next lines index the first message, which must exist.
        ASSERT_EQ(desktop->messages.size(), 1) << c.name;
        EXPECT_EQ(desktop->messages[0].prompt, NoPurview) << c.name;
        EXPECT_EQ(desktop->messages[0].icon(), vbCritical) << c.name;
        EXPECT_EQ(desktop->messages[0].title, gSysTitle) << c.name;
        EXPECT_TRUE(desktop->modalsShown.isEmpty()) << c.name;
        EXPECT_TRUE(desktop->opened.isEmpty()) << c.name;
        EXPECT_TRUE(seam->dataInputs.isEmpty() && seam->columnSettings.isEmpty()) << c.name;
    }
    // Checked after the last case, so a deletion by whichever command would show up here.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_Customer"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_CustomerJL"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_FileInfo"_s), 1);
}

// The seam stands in for the main window, so the test sees only which requests arrive and with
// which arguments.
TEST_F(CustomerListTest, ImportAndColumnSettingsGoThroughTheMainWindow)
{
    frmCustomerList &list = open();
    clickButton(list.Toolbar1, u"dr"_s);
    clickButton(list.Toolbar1, u"bg"_s);
    EXPECT_EQ(seam->dataInputs, QList<int> {0});
    EXPECT_EQ(seam->columnSettings, QStringList {u"Customer_list"_s});
}

// Covers the windows opened from the toolbar: printing refuses an empty grid and otherwise
// previews it, and copying stores a second customer through the edit dialog.
TEST_F(CustomerListTest, PrintAndCopyOpenTheirWindows)
{
    const qint64 id = addCustomer(u"甲公司"_s, 2, 7);
    frmCustomerList &list = open();
    clickButton(list.Toolbar1, u"dy"_s); // only the header row
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt, u"没有要输出的内容。"_s);
    EXPECT_EQ(desktop->messages[0].style, vbQuestion | vbOKOnly);

    list.Refresh();
    QString title;
    // Starts at -1 so that a hook that never ran cannot be mistaken for the expected 0.
    int fixedWhilePrinting = -1;
    desktop->onModal = [&](QDialog *dialog) {
        if (auto *preview = qobject_cast<frmVSPrintReport *>(dialog)) {
            title = preview->strReportTitle1;
            // Read while the preview is open: the header row is then an ordinary row, and
            // FixedRows must be back at 1 once printing ends.
            fixedWhilePrinting = list.grid()->FixedRows();
        }
        return 0;
    };
    clickButton(list.Toolbar1, u"dy"_s);
    EXPECT_EQ(title, u"客商资料清单"_s);
    EXPECT_EQ(fixedWhilePrinting, 0);
    EXPECT_EQ(list.grid()->FixedRows(), 1);
    EXPECT_EQ(list.grid()->Row(), 1); // the current customer stays

    // Copy opens the dialog with the row's fields as a new record, without 连续新增.
    desktop->onModal = [&](QDialog *dialog) {
        auto *d = qobject_cast<frmCustomer *>(dialog);
        // A fatal ASSERT cannot be used in a lambda that returns a value, so a failed cast is
        // recorded here and the hook leaves by the return below.
        EXPECT_NE(d, nullptr);
        if (!d)
            return 0;
        EXPECT_EQ(d->Tag, u"Add"_s);
        EXPECT_EQ(d->SaveID->text(), u"0"_s);
        EXPECT_EQ(d->windowTitle(), u"新增客商信息"_s);
        EXPECT_TRUE(d->Check1->isHidden());
        EXPECT_EQ(d->Text1->text(), u"甲公司"_s);
        // Category 2 is shown by its path from the root, with two backslashes before each level: 1
        // is 国内 and 2, beneath it, is 华东.
        EXPECT_EQ(d->Text14->text(), u"\\\\国内\\\\华东"_s);
        EXPECT_EQ(d->Text15->property("Tag").toString(), u"7"_s);
        // Pressed from inside the hook, while the dialog exists; this stores the copy and makes
        // the customer count two.
        QTest::mouseClick(d->Command2, Qt::LeftButton);
        return 0;
    };
    clickButton(list.Toolbar1, u"fz"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_Customer"_s), 2);
    // The copy needs a GUID of its own, since documents are attached by GUID and would otherwise
    // belong to both customers.
    EXPECT_EQ(count(u"SELECT COUNT(DISTINCT GUID) FROM T_Customer"_s), 2);
    EXPECT_EQ(gridIds(list.grid()), QList<qint64> {id}); // the list waits for 刷新
}

TEST_F(CustomerListTest, AFailingDatabaseIsReportedAndTheListStaysUsable)
{
    addCustomer(u"甲公司"_s);
    frmCustomerList &list = open();
    list.Refresh();
    ASSERT_EQ(list.grid()->Rows(), 2);
    // With the table renamed, each query on customers fails from here on, while the window and the
    // rows already loaded remain.
    gConn.execute(u"ALTER TABLE T_Customer RENAME TO T_Customer_gone"_s);
    // Takes three ways of loading the list: first page, next page and search. Each must report one
    // error, leave only the header row and keep the first-page button enabled for another try.
    for (StyledButton *b : {list.CurtButton45, list.CurtButton49, list.CurtButton1}) {
        desktop->messages.clear();
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_EQ(desktop->messages.size(), 1) << b->objectName().toStdString();
        EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
        EXPECT_EQ(list.grid()->Rows(), 1);
        EXPECT_TRUE(list.CurtButton45->isEnabled());
    }
    desktop->messages.clear();
    // The failed loads have emptied the grid, so a row is made by hand; without a current row the
    // delete command would not even ask.
    list.grid()->setRows(2);
    list.grid()->setTextMatrix(1, 0, u"1"_s);
    list.grid()->setRow(1);
    desktop->answers.enqueue(vbYes);
    clickButton(list.Toolbar1, u"sc"_s);
    // The question comes first and the database error second.
    EXPECT_EQ(desktop->messages.size(), 2);
    EXPECT_EQ(desktop->messages.last().icon(), vbCritical);
}

} // namespace
