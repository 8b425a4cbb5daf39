/*
 * Drives the zxqk, httx and htbg record tabs of the contract list, mostly by mouse clicks, and
 * checks the outcome in the database, in the tab's grid and in what desktop has logged of
 * messages, dialogs and opened files. Records are inserted first, then open() builds the window on
 * a contract, showTab() brings up a tab and press() or doubleClickRow() gives the command. Dialogs
 * are handled by desktop->onModal and questions by the queue that answer() fills, so both have to
 * be set before the click. The last test also takes in the goods and deliveries tabs.
 */
#include "contracts/list/ContractRecordTab.h"
#include "contracts/list/frmContractList.h"
#include "contracts/records/frmContractFhxx.h"
#include "contracts/records/frmContractHTBG.h"
#include "contracts/records/frmContractShop.h"
#include "contracts/records/frmPactExec.h"
#include "contracts/records/frmPacthttx.h"
#include "core/common/Purview.h"
#include "core/print/frmVSPrintReport.h"
#include "platform/office/XlsxReader.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/VSFlexGrid.h"
#include "tests/contracts/records/PaymentFixture.h"
#include "tests/support/RecordingSeam.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What the tests need to know of each record tab.
struct TabCase {
    const char16_t *tabKey;
    // Serves both as the number passed to Toolbar2_ButtonClick and as the selector in toolbar()
    // and grid(): 2, 3 and 4 lead to VS2, VS3 and VS4.
    int tabButton;
    const char16_t *table;
    const char16_t *printTitle;
    int add, modify, dblClick, remove, exportItem, print;
};

// The order counts: the permission cases name a tab by its index here, and other tests pick
// Tabs[0] or Tabs[1] for that particular table. A new tab therefore belongs at the end.
const TabCase Tabs[] = {
    {u"zxqk", 2, u"T_ContractExec", u"合同执行情况", 68, 69, 28, 70, 71, 72},
    {u"httx", 3, u"T_ContractTx", u"合同提醒列表", 73, 74, 29, 75, 76, 77},
    {u"htbg", 4, u"T_ContractBG", u"合同变更情况", 78, 95, 0, 79, 80, 81},
};

// A test inserts its records, calls open() once and then repeats answer(), a command and the
// checks. The destructor body deletes the window while seam and the base fixture still exist,
// since C++ destroys members and bases after that body has run.
class ContractRecordTabTest : public PaymentFixture {
protected:
    SeamGuard seam;
    // Null until open() has run; a test that loops over the tabs checks it to open the window just
    // once.
    frmContractList *list = nullptr;

    ContractRecordTabTest()
    {
        // Page and filter are globals that outlive a single test. Setting them here, with a
        // condition that is true for any row and has no bound values, keeps an earlier test from
        // narrowing the list.
        gContractPage = 1;
        gContractFilter = {u"1=1"_s, {}};
        Pub_Common::SetScopes(Pub_Common::BuildScopes(true, u"-1"_s, u"Admin"_s));
        gConn.insert(u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {501, 104, u"付款"_s});
        gConn.insert(u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {502, 104, u"交货"_s});
    }
    ~ContractRecordTabTest() override { delete list; }

    // Fills just a few columns and returns the new row's ID. The text goes into Contract_Exec,
    // Swzt or bgh, depending on the table; a table that is neither of the first two is taken to be
    // the one with the bgh column.
    static qint64 addRecord(const TabCase &tab, int contract, const QString &text)
    {
        const QString table = QString::fromUtf16(tab.table);
        if (table == u"T_ContractExec"_s)
            return gConn.insert(table, {u"Contract_ID"_s, u"Contract_Exec"_s, u"Contract_Fzr"_s},
                {contract, text, u"张三"_s});
        if (table == u"T_ContractTx"_s)
            return gConn.insert(
                table, {u"Contract_ID"_s, u"Swzt"_s, u"Xxms"_s}, {contract, text, u"说明"_s});
        return gConn.insert(
            table, {u"Contract_ID"_s, u"BgfiledName"_s, u"bgh"_s}, {contract, u"合同名称"_s, text});
    }
    // Counts the whole table, not the rows of one contract, so an expected number has to include
    // whatever a test added for other contracts.
    static int count(const TabCase &tab)
    {
        return gConn.scalar(u"select count(*) from %1"_s.arg(QString::fromUtf16(tab.table)))
            .toInt();
    }

    // Makes a new window on each call without looking at list, so a test may call it once. If the
    // contract isn't found, the current row stays as Refresh left it.
    void open(int contract)
    {
        list = new frmContractList;
        list->resize(1200, 800);
        list->show();
        // An ASSERT in a helper leaves this helper, not the calling test, which would go on with a
        // window that has not been filled.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
        // The page size has to be in the box before Refresh reads the page, so that the few
        // contracts of a test fit on it.
        list->txtPageSize->setText(u"20"_s);
        list->Refresh();
        VSFlexGrid *grid = list->grid();
        for (int r = 1; r < grid->Rows(); ++r) {
            if (grid->TextMatrix(r, 0).toInt() == contract)
                grid->setRow(r);
        }
    }
    // Clicks the button's widget instead of calling the slot, so the test passes through the same
    // path as a user, including the button's enabled state.
    void showTab(const TabCase &tab)
    {
        QTest::mouseClick(
            list->Toolbar2->widgetForAction(list->Toolbar2->button(QString::fromUtf16(tab.tabKey))),
            Qt::LeftButton);
    }
    // Toolbar numbers run two ahead of tabButton: 2 gives Toolbar4, 3 gives Toolbar5, and anything
    // else falls through to Toolbar6.
    ToolBar *toolbar(const TabCase &tab) const
    {
        return tab.tabButton == 2 ? list->Toolbar4
            : tab.tabButton == 3  ? list->Toolbar5
                                  : list->Toolbar6;
    }
    VSFlexGrid *grid(const TabCase &tab) const
    {
        return tab.tabButton == 2 ? list->VS2 : tab.tabButton == 3 ? list->VS3 : list->VS4;
    }
    void press(const TabCase &tab, const QString &key)
    {
        ToolBar *bar = toolbar(tab);
        QTest::mouseClick(bar->widgetForAction(bar->button(key)), Qt::LeftButton);
    }
    void doubleClickRow(VSFlexGrid *g, int row)
    {
        // The model leaves out the fixed rows, so with one header row grid row 1 is model row 0.
        // While FixedRows is 0 the two numbers would be equal.
        const QModelIndex index = g->model()->index(row - g->FixedRows(), 1);
        // visualRect is given in viewport coordinates and is useful for a click only when the row
        // is in view, hence the scrolling first.
        g->scrollTo(index);
        // The plain click comes first, as it does with a real mouse, so the row is current by the
        // time the double-click is handled.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(index).center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(index).center());
    }
    // Looks a record up by the ID text in column 0, because row positions shift when records are
    // added or deleted. The header row is skipped and -1 means that the grid doesn't show the
    // record.
    int rowOf(const TabCase &tab, qint64 id) const
    {
        for (int r = 1; r < grid(tab)->Rows(); ++r) {
            if (grid(tab)->TextMatrix(r, 0) == QString::number(id))
                return r;
        }
        return -1;
    }
    // Gives the message texts in the order they appeared. Comparing the whole list checks the
    // wording and also that no further message came up.
    QStringList prompts() const
    {
        QStringList texts;
        for (const auto &m : desktop->messages)
            texts << m.prompt;
        return texts;
    }
    // Starts a new step: forgets the logged messages and dialogs, drops answers left over from the
    // step before and queues the new ones in order. It leaves onModal and the list of opened files
    // alone, so tests reset those themselves.
    void answer(std::initializer_list<int> answers)
    {
        desktop->messages.clear();
        desktop->answers.clear();
        desktop->modalsShown.clear();
        for (int a : answers)
            desktop->answers.enqueue(a);
    }
    // Switches from manager to the account op with exactly these items. The rights text has a
    // comma at both ends, so {69, 28} becomes ",69,28," and an empty list becomes ",". The row is
    // inserted on the first call and updated on later ones, so rights can change within a test.
    void operatorHolding(const QList<int> &items)
    {
        gIsManager = false;
        gUserAccount = u"op"_s;
        QString rights = u","_s;
        for (int item : items)
            rights += QString::number(item) + u","_s;
        if (!gConn.scalar(u"select Zh from T_User where Zh='op'"_s).isValid())
            gConn.insert(u"T_User"_s, {u"Zh"_s, u"UserQX"_s}, {u"op"_s, rights});
        gConn.execute(u"update T_User set UserQX=? where Zh='op'"_s, {rights});
    }
};

// Each command and the double-click with one item missing: refused, nothing
// opened. The double-click and 修改 have their own pairs of items.
TEST_F(ContractRecordTabTest, PermissionsOfEachCommand)
{
    // One attempt at a command with a given set of items. A case with both refused and opens false
    // expects silence: no message and no dialog.
    struct Case {
        int tab;
        const char16_t *key; // empty: a double-click on the first record
        QList<int> held;
        bool refused;
        bool opens;
    };
    // On the first two tabs xg needs two items while the double-click needs one of them: with {69}
    // alone both are refused, with {28} the double-click opens, and xg opens with {69, 28}. On the
    // third tab xg needs 95 alone, and the double-click does nothing even with all five items
    // held.
    const Case cases[] = {
        {0, u"xz", {69, 28, 70, 71, 72}, true, false},
        {0, u"xg", {68, 28}, true, false},
        {0, u"xg", {69}, true, false},
        {0, u"xg", {69, 28}, false, true},
        {0, u"", {69}, true, false},
        {0, u"", {28}, false, true},
        {0, u"sc", {68, 69, 28, 71, 72}, true, false},
        {0, u"dc", {70}, true, false},
        {0, u"dy", {71}, true, false},
        {1, u"xz", {74, 29}, true, false},
        {1, u"xg", {29}, true, false},
        {1, u"xg", {74}, true, false},
        {1, u"xg", {74, 29}, false, true},
        {1, u"", {74}, true, false},
        {1, u"", {29}, false, true},
        {1, u"sc", {73}, true, false},
        {1, u"dc", {75}, true, false},
        {1, u"dy", {76}, true, false},
        {2, u"xz", {95}, true, false},
        {2, u"xg", {78}, true, false},
        {2, u"xg", {95}, false, true},
        {2, u"", {78, 95, 79, 80, 81}, false, false},
        {2, u"sc", {78}, true, false},
        {2, u"dc", {81}, true, false},
        {2, u"dy", {80}, true, false},
    };
    for (const TabCase &tab : Tabs)
        addRecord(tab, 1, u"记录"_s);
    open(1);
    // Returning 0, the value of QDialog::Rejected, closes the dialog unsaved, so the single record
    // of each tab is there for the next case.
    desktop->onModal = [](QDialog *) { return 0; };
    for (const Case &c : cases) {
        const TabCase &tab = Tabs[c.tab];
        showTab(tab);
        // The rights change after the tab is shown, in a window that stays open, so a command has
        // to look them up when it is pressed to pass.
        operatorHolding(c.held);
        // Should a delete get past the permission check, its question is answered with No and the
        // record is kept for the cases that follow.
        answer({vbNo});
        grid(tab)->setRow(1);
        // The first character of an empty string is the terminating zero, so this is false for the
        // double-click cases.
        if (*c.key)
            press(tab, QString::fromUtf16(c.key));
        else
            doubleClickRow(grid(tab), 1);
        const std::string label = QString::fromUtf16(tab.tabKey).toStdString() + " "
            + QString::fromUtf16(c.key).toStdString();
        if (c.refused) {
            EXPECT_EQ(prompts(), QStringList {QString::fromUtf16(Pub_Common::NoPurviewText)})
                << label;
            EXPECT_EQ(desktop->messages.value(0).icon(), vbCritical) << label;
        } else {
            EXPECT_TRUE(desktop->messages.isEmpty()) << label;
        }
        EXPECT_EQ(desktop->modalsShown.size(), c.opens ? 1 : 0) << label;
        // Holds for the cases that open a dialog too, because the dialog is rejected.
        EXPECT_EQ(count(tab), 1) << label;
    }
}

// The operator holds no items here, so a command that looked at permissions first would show the
// refusal. Silence proves that the missing contract is noticed before that.
TEST_F(ContractRecordTabTest, WithoutAContractNothingHappensNotEvenARefusal)
{
    gConn.execute(u"delete from T_Contract"_s);
    open(1);
    operatorHolding({});
    for (const TabCase &tab : Tabs) {
        for (const char16_t *key : {u"xz", u"xg", u"sc", u"dc", u"dy"}) {
            answer({});
            list->Toolbar2_ButtonClick(tab.tabButton);
            // A disabled toolbar would swallow the click and the test would pass without reaching
            // the command, so it is enabled by force.
            toolbar(tab)->setEnabled(true);
            press(tab, QString::fromUtf16(key));
            EXPECT_TRUE(desktop->messages.isEmpty());
            EXPECT_TRUE(desktop->modalsShown.isEmpty());
        }
    }
    // The double-click tests its item before it looks at the rows.
    answer({});
    // Called directly, as there is no record row to double-click. Unlike the toolbar commands, it
    // does refuse although no contract is current.
    list->VS2_DblClick();
    EXPECT_EQ(prompts(), QStringList {QString::fromUtf16(Pub_Common::NoPurviewText)});
}

// Add through the tab's dialog, modify the new row, then delete two rows with
// one question; the tab shows each result.
TEST_F(ContractRecordTabTest, AddModifyAndDeleteOnEachTab)
{
    for (const TabCase &tab : Tabs) {
        SCOPED_TRACE(QString::fromUtf16(tab.tabKey).toStdString());
        // Inserted before the tab is shown, so the record is there when the tab loads. It later
        // shows that the new row is placed above it and that deleting takes both.
        const qint64 older = addRecord(tab, 1, u"旧"_s);
        // Carries the field picked while adding over to the modify step, which expects to find it
        // selected again.
        QString chosenField;
        if (!list)
            open(1);
        showTab(tab);
        // Plays the user for whichever of the three dialogs opens: qobject_cast gives null for the
        // wrong types, so one branch runs. The references it captures are good for this round, and
        // the handler is replaced before the modify step.
        desktop->onModal = [&](QDialog *d) {
            if (auto *exec = qobject_cast<frmPactExec *>(d)) {
                exec->Check1->setChecked(false);
                exec->Text2->setPlainText(u"新"_s);
                QTest::mouseClick(exec->Command1, Qt::LeftButton);
            } else if (auto *tx = qobject_cast<frmPacthttx *>(d)) {
                tx->Combo1->setEditText(u"新"_s);
                QTest::mouseClick(tx->Command1, Qt::LeftButton);
            } else if (auto *bg = qobject_cast<frmContractHTBG *>(d)) {
                // Index 1 is chosen below, which needs at least two entries in the box.
                EXPECT_GT(bg->Combo1->count(), 1);
                bg->Combo1->setCurrentIndex(1);
                chosenField = bg->Combo1->currentText();
                bg->Text2->setPlainText(u"新"_s);
                QTest::mouseClick(bg->Command2, Qt::LeftButton);
            }
            return d->result();
        };
        answer({});
        press(tab, u"xz"_s);
        ASSERT_EQ(count(tab), 2);
        EXPECT_TRUE(desktop->messages.isEmpty());
        // The header, the older record and the new one make three rows. The new one is expected in
        // row 1, so the newest comes first.
        ASSERT_EQ(grid(tab)->Rows(), 3);
        // The entered text is in column 2 on the first two tabs and in column 3 on the third.
        EXPECT_EQ(grid(tab)->TextMatrix(1, tab.tabButton == 4 ? 3 : 2), u"新"_s);

        // 修改 opens the current row with its stored text.
        desktop->onModal = [&](QDialog *d) {
            if (auto *exec = qobject_cast<frmPactExec *>(d)) {
                EXPECT_EQ(exec->Text2->toPlainText(), u"新"_s);
                exec->Text2->setPlainText(u"改"_s);
                QTest::mouseClick(exec->Command1, Qt::LeftButton);
            } else if (auto *tx = qobject_cast<frmPacthttx *>(d)) {
                EXPECT_EQ(tx->Combo1->currentText(), u"新"_s);
                tx->Combo1->setEditText(u"改"_s);
                QTest::mouseClick(tx->Command1, Qt::LeftButton);
            } else if (auto *bg = qobject_cast<frmContractHTBG *>(d)) {
                EXPECT_EQ(bg->Combo1->currentText(), chosenField);
                EXPECT_EQ(bg->Text2->toPlainText(), u"新"_s);
                bg->Text2->setPlainText(u"改"_s);
                QTest::mouseClick(bg->Command2, Qt::LeftButton);
            }
            // OK has to close the dialog itself; a dialog still visible would mean that saving was
            // turned down.
            EXPECT_FALSE(d->isVisible());
            return d->result();
        };
        grid(tab)->setRow(1);
        answer({});
        press(tab, u"xg"_s);
        EXPECT_EQ(desktop->modalsShown.size(), 1);
        // Still two rows: modifying updates the record in place and doesn't add one.
        EXPECT_EQ(count(tab), 2);
        EXPECT_EQ(grid(tab)->TextMatrix(1, tab.tabButton == 4 ? 3 : 2), u"改"_s);

        // Both rows selected from the bottom up: one question, no success message.
        grid(tab)->setRow(2);
        // The selection runs from row 2 up to row 1, so its end lies above its start. Code that
        // loops from Row to RowSel without ordering them would delete nothing.
        grid(tab)->setRowSel(1);
        answer({vbYes});
        press(tab, u"sc"_s);
        EXPECT_EQ(prompts(), (QStringList {u"确定删除此记录吗?"_s}));
        EXPECT_EQ(desktop->messages.value(0).buttons(), vbYesNo);
        EXPECT_EQ(count(tab), 0);
        EXPECT_EQ(grid(tab)->Rows(), 1);
        EXPECT_EQ(rowOf(tab, older), -1);
    }
}

// Deleting asks first and leaves all three records on No. On Yes, a selected record that no longer
// exists must neither stop the others from being deleted nor raise a message.
TEST_F(ContractRecordTabTest, DeleteAnsweredNoOrOfRowsGoneMeanwhile)
{
    const TabCase &tab = Tabs[1];
    const qint64 a = addRecord(tab, 1, u"甲"_s);
    const qint64 b = addRecord(tab, 1, u"乙"_s);
    const qint64 c = addRecord(tab, 1, u"丙"_s);
    open(1);
    showTab(tab);
    grid(tab)->setRow(rowOf(tab, a));
    // The rows are found by ID, so the range from a to c takes in b between them whether the grid
    // sorts up or down.
    grid(tab)->setRowSel(rowOf(tab, c));
    answer({vbNo});
    press(tab, u"sc"_s);
    EXPECT_EQ(count(tab), 3);
    EXPECT_EQ(grid(tab)->Rows(), 4);

    // Another workstation removed one of them after the tab was loaded.
    gConn.execute(u"delete from T_ContractTx where ID=?"_s, {b});
    // The grid still lists b, and the selection made before the first question is used again. Two
    // of the three IDs now match a row, and the table ends up empty.
    answer({vbYes});
    press(tab, u"sc"_s);
    EXPECT_EQ(prompts(), (QStringList {u"确定删除此记录吗?"_s}));
    EXPECT_EQ(count(tab), 0);
}

TEST_F(ContractRecordTabTest, AFailingDatabaseGivesOneMessageAndKeepsTheRows)
{
    const TabCase &tab = Tabs[0];
    addRecord(tab, 1, u"甲"_s);
    addRecord(tab, 1, u"乙"_s);
    open(1);
    showTab(tab);
    // Makes the delete fail inside the database: the trigger aborts the statement with a text that
    // can be recognised in the message.
    gConn.execute(u"create trigger fail_del before delete on T_ContractExec "
                  u"begin select raise(abort, 'disk full'); end"_s);
    grid(tab)->setRow(1);
    grid(tab)->setRowSel(2);
    answer({vbYes});
    press(tab, u"sc"_s);
    // The question comes first and the error second. ASSERT is needed because the next lines index
    // the list directly.
    ASSERT_EQ(desktop->messages.size(), 2);
    EXPECT_TRUE(desktop->messages[1].prompt.contains(u"disk full"_s));
    EXPECT_EQ(desktop->messages[1].icon(), vbCritical);
    EXPECT_EQ(count(tab), 2);

    // Reading the record for modification fails the same way.
    gConn.execute(u"alter table T_ContractExec rename to T_Gone"_s);
    answer({});
    press(tab, u"xg"_s);
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
    EXPECT_TRUE(desktop->modalsShown.isEmpty());
    // Gives the table its name back before the fixture is torn down.
    gConn.execute(u"alter table T_Gone rename to T_ContractExec"_s);
}

TEST_F(ContractRecordTabTest, ExportAndPrintEachTab)
{
    for (const TabCase &tab : Tabs)
        addRecord(tab, 1, u"记录"_s);
    // Contract 2 gets no records and is used further down for the empty tabs. It has to exist
    // before open() loads the list.
    addContract(2, 100);
    open(1);
    for (const TabCase &tab : Tabs) {
        SCOPED_TRACE(QString::fromUtf16(tab.tabKey).toStdString());
        showTab(tab);
        // answer() doesn't clear this list, so files from the previous tab would otherwise be
        // counted.
        desktop->opened.clear();
        press(tab, u"dc"_s);
        ASSERT_EQ(desktop->opened.size(), 1);
        const XlsxReader::Sheet sheet = XlsxReader::ReadFirstSheet(desktop->opened[0]);
        ASSERT_TRUE(sheet.ok()) << sheet.error.toStdString();
        // One header row and one record. The width must equal the grid's column count, so the ID
        // column is exported as well.
        ASSERT_EQ(sheet.rows.size(), 2);
        EXPECT_EQ(sheet.rows[0].size(), grid(tab)->Cols());
        EXPECT_EQ(sheet.rows[0].value(0), u"ID"_s);
        EXPECT_EQ(sheet.rows[1].value(0), grid(tab)->TextMatrix(1, 0));

        QString title;
        // Starts at a value the grid can't have, so the check for 0 fails if no preview was shown.
        int fixedWhilePreviewed = -1;
        desktop->onModal = [&](QDialog *d) {
            title = qobject_cast<frmVSPrintReport *>(d)->strReportTitle1;
            // Printing sets the fixed rows to 0 while the preview is open and back to 1
            // afterwards; row arithmetic such as that in doubleClickRow() depends on the restored
            // value.
            fixedWhilePreviewed = grid(tab)->FixedRows();
            return 0;
        };
        press(tab, u"dy"_s);
        EXPECT_EQ(title, QString::fromUtf16(tab.printTitle));
        EXPECT_EQ(fixedWhilePreviewed, 0);
        EXPECT_EQ(grid(tab)->FixedRows(), 1);
    }

    // A contract without records: the header row alone is exported, the print refused.
    for (int r = 1; r < list->grid()->Rows(); ++r) {
        if (list->grid()->TextMatrix(r, 0) == u"2"_s)
            list->grid()->setRow(r);
    }
    for (const TabCase &tab : Tabs) {
        showTab(tab);
        desktop->opened.clear();
        press(tab, u"dc"_s);
        ASSERT_EQ(desktop->opened.size(), 1);
        EXPECT_EQ(XlsxReader::ReadFirstSheet(desktop->opened[0]).rows.size(), 1);
        answer({});
        press(tab, u"dy"_s);
        EXPECT_EQ(prompts(), QStringList {u"没有要输出的内容。"_s});
        EXPECT_EQ(desktop->messages.value(0).icon(), vbQuestion);
        EXPECT_TRUE(desktop->modalsShown.isEmpty());
    }
}

// Every tab opens the records of an archived contract to be seen, not changed;
// a contract archived on another workstation while its record is open gets
// nothing written by the dialog's OK.
TEST_F(ContractRecordTabTest, ArchivedContractsRecordsOpenReadOnlyAndSaveNothing)
{
    gConn.insert(
        u"T_ShopList"_s, {u"ID"_s, u"Bh"_s, u"MC"_s, u"Dj"_s}, {5, u"SP-5"_s, u"阀门"_s, 12.5});
    addContract(2, 100, true, false, true);
    // Contract 2 is the one opened as archived, contract 1 the one archived halfway. Both get a
    // record on each of the four tabs, so double-clicking row 1 finds one either way.
    for (int contract : {1, 2}) {
        addRecord(Tabs[0], contract, u"甲"_s);
        addRecord(Tabs[1], contract, u"乙"_s);
        gConn.insert(u"T_ContractShop"_s, {u"Contract_ID"_s, u"Shop_ID"_s, u"SL"_s, u"DJ"_s},
            {contract, 5, 2, 12.5});
        gConn.insert(u"T_ContractFHXX"_s,
            {u"ID"_s, u"Contract_ID"_s, u"Fhr"_s, u"Shr"_s, u"ISSP"_s},
            {contract, contract, u"张三"_s, u"李四"_s, 0});
    }
    struct Case {
        const char16_t *tab;
        const char16_t *table;
        // A pointer to member, because the window doesn't exist yet when the cases are built; it
        // is applied to list once open() has run.
        VSFlexGrid *frmContractList::*grid;
        // Changes a field of the open dialog and returns its OK button.
        std::function<QPushButton *(QDialog *)> edit;
    };
    const Case cases[] = {
        {u"zxqk", u"T_ContractExec", &frmContractList::VS2,
            [](QDialog *d) {
                auto *exec = qobject_cast<frmPactExec *>(d);
                exec->Text2->setPlainText(u"改"_s);
                return exec->Command1;
            }},
        {u"httx", u"T_ContractTx", &frmContractList::VS3,
            [](QDialog *d) {
                auto *tx = qobject_cast<frmPacthttx *>(d);
                tx->Combo1->setEditText(u"改"_s);
                return tx->Command1;
            }},
        {u"hthp", u"T_ContractShop", &frmContractList::VS5,
            [](QDialog *d) {
                auto *line = qobject_cast<frmContractShop *>(d);
                line->Text1->setText(u"3"_s);
                return line->Command2;
            }},
        {u"fhjl", u"T_ContractFHXX", &frmContractList::VS6,
            [](QDialog *d) {
                auto *delivery = qobject_cast<frmContractFhxx *>(d);
                delivery->Text1->setText(u"王五"_s);
                return delivery->Command2;
            }},
    };
    // Dumps each column of each row in ID order, so comparing two dumps reveals a change in any
    // field as well as added or lost rows. A null and an empty text look the same in it.
    const auto rows = [](const Case &c) {
        QStringList out;
        QSqlQuery q
            = gConn.query(u"select * from %1 order by ID"_s.arg(QString::fromUtf16(c.table)));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            out << cells.join(u'|');
        }
        return out;
    };
    open(2);
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.tab).toStdString());
        VSFlexGrid *tabGrid = list->*c.grid;
        // Clicks the tab button again even if the tab is already showing, so that the records of
        // the newly chosen contract are loaded.
        const auto showTabOf = [&](int contract) {
            for (int r = 1; r < list->grid()->Rows(); ++r) {
                if (list->grid()->TextMatrix(r, 0).toInt() == contract)
                    list->grid()->setRow(r);
            }
            QTest::mouseClick(
                list->Toolbar2->widgetForAction(list->Toolbar2->button(QString::fromUtf16(c.tab))),
                Qt::LeftButton);
        };

        // Archived when opened: nothing can be typed or saved.
        showTabOf(2);
        // Both start at the opposite of what is expected, so the checks fail if the dialog never
        // opened.
        bool readOnly = false, okEnabled = true;
        desktop->onModal = [&](QDialog *d) {
            readOnly = qobject_cast<SubRecordDialog *>(d)->IsReadOnly();
            // Setting a field from code works even where typing is blocked, so what counts here is
            // whether the OK button is enabled.
            okEnabled = c.edit(d)->isEnabled();
            return int(QDialog::Rejected);
        };
        answer({});
        doubleClickRow(tabGrid, 1);
        EXPECT_EQ(desktop->modalsShown.size(), 1);
        EXPECT_TRUE(readOnly);
        EXPECT_FALSE(okEnabled);

        // Archived while open: OK refuses and writes nothing.
        showTabOf(1);
        const QStringList before = rows(c);
        bool accepted = true;
        desktop->onModal = [&](QDialog *d) {
            // Runs while the dialog is open and was loaded as editable, so OK has to read the
            // archive flag from the database again.
            gConn.execute(u"update T_Contract set ISGD=1 where ID=1"_s);
            QTest::mouseClick(c.edit(d), Qt::LeftButton);
            accepted = d->result() == QDialog::Accepted;
            return d->result();
        };
        answer({});
        doubleClickRow(tabGrid, 1);
        // Lifts the archiving before the checks so that the next tab starts with contract 1 open
        // for changes.
        gConn.execute(u"update T_Contract set ISGD=0 where ID=1"_s);
        EXPECT_EQ(prompts(), QStringList {QString::fromUtf16(SubRecordDialog::ArchivedText)});
        EXPECT_EQ(desktop->messages.value(0).icon(), vbCritical);
        EXPECT_FALSE(accepted);
        EXPECT_EQ(rows(c), before);
    }
}

} // namespace
