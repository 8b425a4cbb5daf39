/*
 * Drives the contract list window as an operator would, by clicking its tool bars and menu items,
 * and checks what reaches the database and the screen. The fixture sets the global login, page and
 * filter, inserts contracts through gConn, then shows the window. Commands run against that same
 * connection, while the scripted desktop records messages, modal dialogs and opened files and can
 * answer them from hooks. Contracts must be inserted before open(), or the list reloaded with the
 * "sx" button, since rows are found by the ids in the grid. The last but one test needs none of
 * this and reads ids from a bare grid.
 */
#include "contracts/list/ContractListCommands.h"
#include "contracts/list/frmContractList.h"
#include "contracts/records/frmContractSp.h"
#include "contracts/records/frmPactMdy.h"
#include "core/Globals.h"
#include "core/Seam.h"
#include "core/common/Purview.h"
#include "core/grid/VSFlexGroup.h"
#include "core/print/frmVSPrintReport.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/VSFlexGrid.h"
#include "tests/support/RecordingSeam.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TableRows.h"
#include "tests/support/Workstation.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString NoPurview = QString::fromUtf16(Pub_Common::NoPurviewText);

// Tables that hang on a contract, with the column that names it.
const std::pair<const char16_t *, const char16_t *> SubTables[]
    = {{u"T_ContractSZ", u"Contract_ID"}, {u"T_ContractExec", u"Contract_ID"},
        {u"T_ContractTx", u"Contract_ID"}, {u"T_ContractBG", u"Contract_ID"},
        {u"T_ContractShop", u"Contract_ID"}, {u"T_ContractFHXX", u"Contract_ID"}};

class ContractListCommandsTest : public ::testing::Test {
public:
    // Members are built in this order and destroyed in reverse, so the workstation is there before
    // the scripted desktop and outlives it. The window is a raw pointer owned by the fixture and
    // deleted in the destructor body, before any member goes.
    Workstation ws;
    ScriptedDesktopGuard desktop;
    std::unique_ptr<Seam> previousSeam;
    frmContractList *window = nullptr;

    ContractListCommandsTest()
    {
        // install hands back the seam it replaces; it is kept so that the destructor can put it
        // back for whatever test runs next.
        previousSeam = Seam::install(std::make_unique<QuietSeam>());
        gSysTitle = QString::fromUtf16(SysTitleText);
        // These are process-wide globals, so each test sets them afresh and does not inherit a
        // clerk's login or a page number from the one before. The starting operator is a manager;
        // loginAs changes that where a right is tested. The filter 1=1 holds for every row.
        gIsManager = true;
        gUserAccount = u"Admin"_s;
        Pub_Common::SetScopes(Pub_Common::BuildScopes(true, u"-1"_s, u"Admin"_s));
        gContractPage = 1;
        gContractFilter = {u"1=1"_s, {}};
    }
    ~ContractListCommandsTest() override
    {
        // The window goes first, while the seam, the desktop and the workstation it was opened
        // under still exist. Deleting is harmless for tests that never called open(), because the
        // pointer is then null.
        delete window;
        Seam::install(std::move(previousSeam));
    }

    // A contract with every sub-record and one document of two chunks.
    qint64 addContract(const QString &bh, int issp = 0, int isgd = 0, int htzt = 116)
    {
        // The GUID is what ties documents to the contract: number A gives GUIDA in both T_Contract
        // and T_FileInfo. Use a different number for each contract in a test, or two contracts
        // would share their documents and rowsOf would count both sets.
        const QString guid = u"GUID"_s + bh;
        const qint64 id = gConn.insert(u"T_Contract"_s,
            {u"Bh"_s, u"MC"_s, u"ISSP"_s, u"ISGD"_s, u"HTZT"_s, u"GUID"_s, u"ZJE"_s},
            {bh, QString(u"合同"_s + bh), issp, isgd, htzt, guid, 100});
        for (const auto &[table, column] : SubTables)
            gConn.insert(QString::fromUtf16(table), {QString::fromUtf16(column)}, {id});
        // The delivery's own id is needed for its goods row. The query has a single answer because
        // the loop above has just given this new contract exactly one delivery.
        const qint64 delivery
            = gConn.scalar(u"SELECT ID FROM T_ContractFHXX WHERE Contract_ID=?"_s, {id})
                  .toLongLong();
        // The goods id is derived from the delivery id, so it stays distinct for each delivery:
        // delivery 3 gets goods row 30.
        gConn.insert(u"T_FhxxShop"_s, {u"ID"_s, u"Fhxx_ID"_s}, {delivery * 10, delivery});
        const qint64 file = gConn.insert(u"T_FileInfo"_s, {u"FileName"_s, u"GUID"_s}, {bh, guid});
        // For contract A the chunks are named A0 and A1. With the T_FileInfo row, each contract
        // therefore adds three rows to what documentsLeft counts.
        for (int chunk = 0; chunk < 2; ++chunk)
            gConn.insert(u"T_FileData"_s, {u"FileID"_s, u"FileName"_s},
                {file, QString(bh + QString::number(chunk))});
        return id;
    }

    // How many rows of each table belong to the contract.
    static QList<int> rowsOf(qint64 id)
    {
        // The result has nine entries in a fixed order: the six SubTables, the goods of the
        // deliveries, the document chunks, and the contract itself. whole() relies on this order,
        // so a table added here needs its place there too.
        QList<int> counts;
        for (const auto &[table, column] : SubTables)
            counts << gConn
                          .scalar(u"SELECT COUNT(*) FROM "_s + QString::fromUtf16(table)
                                  + u" WHERE "_s + QString::fromUtf16(column) + u"=?"_s,
                              {id})
                          .toInt();
        counts << gConn
                      .scalar(u"SELECT COUNT(*) FROM T_FhxxShop WHERE Fhxx_ID IN (SELECT ID FROM "
                              u"T_ContractFHXX WHERE Contract_ID=?)"_s,
                          {id})
                      .toInt();
        // Chunks are reached through the GUID in the contract's row. Once that row is deleted the
        // inner query yields nothing and the count is 0 whether or not chunks remain, which is why
        // the delete test also calls documentsLeft.
        counts << gConn
                      .scalar(
                          u"SELECT COUNT(*) FROM T_FileInfo i JOIN T_FileData d ON d.FileID=i.ID "
                          u"WHERE i.GUID=(SELECT GUID FROM T_Contract WHERE ID=?)"_s,
                          {id})
                      .toInt();
        counts << gConn.scalar(u"SELECT COUNT(*) FROM T_Contract WHERE ID=?"_s, {id}).toInt();
        return counts;
    }
    static const QList<int> &whole()
    {
        // What addContract leaves behind: one row everywhere except for the eighth entry, the two
        // document chunks.
        static const QList<int> counts {1, 1, 1, 1, 1, 1, 1, 2, 1};
        return counts;
    }
    static qint64 documentsLeft()
    {
        // Counts both document tables without going through T_Contract, so rows left over from a
        // deleted contract still show up.
        return gConn.scalar(u"SELECT COUNT(*) FROM T_FileData"_s).toLongLong()
            + gConn.scalar(u"SELECT COUNT(*) FROM T_FileInfo"_s).toLongLong();
    }

    frmContractList &open()
    {
        // Waits until the window is really on screen before clicking in it. The page size is typed
        // first and then "sx" pressed, so the list is loaded with 20 rows to a page from what the
        // database holds at that moment.
        window = new frmContractList;
        window->resize(1200, 800);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        window->txtPageSize->setText(u"20"_s);
        press(u"sx"_s);
        return *window;
    }
    VSFlexGrid *grid() const { return window->grid(); }
    int rowOf(qint64 id) const
    {
        // Row 0 is the header, so the search starts at 1. A missing contract records a failure but
        // does not stop the test; the caller carries on with row 0.
        for (int r = 1; r < grid()->Rows(); ++r) {
            if (grid()->TextMatrix(r, 0).toLongLong() == id)
                return r;
        }
        ADD_FAILURE() << "contract " << id << " is not listed";
        return 0;
    }
    // Selects the rows of the contracts from the first to the last, as a
    // drag over the grid would.
    void select(qint64 first, qint64 last)
    {
        // One end of the range is set as the current row, then the other as the selection's end.
        // Rows between them are included, which the tests use to put a contract that must be left
        // alone inside the selection. Passing the same id twice selects one row.
        grid()->setRow(rowOf(first));
        grid()->setRowSel(rowOf(last));
    }
    void press(const QString &key)
    {
        QTest::mouseClick(
            window->Toolbar1->widgetForAction(window->Toolbar1->button(key)), Qt::LeftButton);
    }
    void choose(const QString &button, const QString &item)
    {
        // Menu items are found by object name and triggered directly, without popping up the menu,
        // which would otherwise wait for input.
        window->Toolbar1->button(button)->menu()->findChild<QAction *>(item)->trigger();
    }
    // An operator who is no manager and holds the items given (",16,18,").
    void loginAs(const QString &rights)
    {
        // Each call inserts another clerk row, so a test that logs in repeatedly must empty T_User
        // first. It may be called after open(): the commands are expected to go by the rights held
        // when the button is pressed, not when the window was opened.
        gConn.insert(u"T_User"_s, {u"Zh"_s, u"BmID"_s, u"UserQX"_s}, {u"clerk"_s, -1, rights});
        gUserAccount = u"clerk"_s;
        gIsManager = false;
    }
    QStringList prompts() const
    {
        QStringList texts;
        for (const ScriptedDesktop::Message &m : desktop->messages)
            texts << m.prompt;
        return texts;
    }
};

// B is approved and lies inside the selected range, so it shows that protected contracts are
// skipped and not that the whole command is refused. D lies outside the selection and must not be
// touched.
TEST_F(ContractListCommandsTest, DeleteRemovesTheDeletableContractsWithEverythingHangingOnThem)
{
    const qint64 a = addContract(u"A"_s);
    const qint64 b = addContract(u"B"_s, 1, 0, 47);
    const qint64 c = addContract(u"C"_s);
    const qint64 other = addContract(u"D"_s);
    open();
    select(a, c);

    // No answer is queued, and the scripted desktop then lets the question pass as a yes; the
    // archive test queues vbNo where it wants a refusal.
    press(u"sc"_s);

    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt,
        u"确定删除此记录吗?(注：删除后不可恢复;已归档与已审批的合同不能删除。)"_s);
    EXPECT_EQ(desktop->messages[0].style, vbQuestion | vbYesNo);
    EXPECT_EQ(rowsOf(a), QList<int>(9, 0));
    EXPECT_EQ(rowsOf(c), QList<int>(9, 0));
    EXPECT_EQ(rowsOf(b), whole());
    EXPECT_EQ(rowsOf(other), whole());
    // Four contracts at three document rows each make 12; A and C take 6 with them, leaving 6 for
    // B and D.
    EXPECT_EQ(documentsLeft(), 6);
    // The list was reloaded without the deleted contracts.
    EXPECT_EQ(grid()->Rows(), 3);
}

TEST_F(ContractListCommandsTest, DeleteThatFailsMidwayLeavesEveryContractWhole)
{
    const qint64 a = addContract(u"A"_s);
    const qint64 b = addContract(u"B"_s, 1, 0, 47);
    const qint64 c = addContract(u"C"_s);
    // In SQLite, RAISE(ABORT) undoes only the statement that fired the trigger. Anything the
    // command deleted from other tables before reaching the deliveries stays deleted unless the
    // whole command is rolled back, and that is what the checks below establish.
    gConn.execute(u"CREATE TRIGGER no_delivery_delete BEFORE DELETE ON T_ContractFHXX "
                  u"BEGIN SELECT RAISE(ABORT, 'deliveries are locked'); END"_s);
    open();
    select(a, c);

    press(u"sc"_s);

    // The first message is the question, the second the error, which must carry the database's own
    // text.
    ASSERT_EQ(desktop->messages.size(), 2);
    EXPECT_EQ(desktop->messages[1].icon(), vbCritical);
    EXPECT_TRUE(desktop->messages[1].prompt.contains(u"deliveries are locked"_s))
        << desktop->messages[1].prompt.toStdString();
    for (qint64 id : {a, b, c})
        EXPECT_EQ(rowsOf(id), whole()) << id;
    // The header and all three contracts are still listed.
    EXPECT_EQ(grid()->Rows(), 4);
}

TEST_F(ContractListCommandsTest, DeleteRoutineRefusesAnOperatorWithoutTheRight)
{
    const qint64 a = addContract(u"A"_s);
    loginAs(u",16,18,"_s);

    // Calls the routine directly, with no button or window in between, so the right is shown to be
    // checked inside it as well. The refusal arrives as an exception here, not as a message box.
    // The list holds 16 and 18 but not 17, the item for deleting contracts.
    EXPECT_THROW(ContractListCommands::DeleteContracts({a}), Pub_Common::Refusal);
    EXPECT_EQ(rowsOf(a), whole());
}

// The operator holds the item when he presses the button, and loses it on
// another workstation while the question is open: the command writes nothing
// and says why.
TEST_F(ContractListCommandsTest, ARightWithdrawnWhileTheQuestionIsOpenStopsTheCommand)
{
    // One row per command that asks before it writes. The toolbar is picked by a function because
    // the window does not exist yet when the table is built.
    struct Case {
        const char *name;
        int tab; // the detail tab to show, 0 for none
        ToolBar *(*toolbar)(frmContractList &);
        const char16_t *key;
        qint32 item;
        bool twoLines; // the grid's first two rows selected
    };
    const Case cases[] = {
        {"contract delete", 0, [](frmContractList &w) { return w.Toolbar1; }, u"sc", 17, false},
        {"archive", 0, [](frmContractList &w) { return w.Toolbar1; }, u"gd", 14, false},
        {"plan line delete", 1, [](frmContractList &w) { return w.Toolbar3; }, u"sc", 62, false},
        {"plan line merge", 1, [](frmContractList &w) { return w.Toolbar3; }, u"hb", 63, true},
        {"plan line approval", 1, [](frmContractList &w) { return w.Toolbar3; }, u"sp", 96,
            false},
        {"execution delete", 2, [](frmContractList &w) { return w.Toolbar4; }, u"sc", 70, false},
        {"delivery delete", 7, [](frmContractList &w) { return w.Toolbar9; }, u"sc", 92, false},
        {"delivery approval", 7, [](frmContractList &w) { return w.Toolbar9; }, u"sp", 100,
            false},
    };
    // Approved and completed, so it may be archived; its plan lines settled in full.
    const qint64 a = addContract(u"A"_s, 0, 0, 115);
    gConn.execute(u"UPDATE T_Contract SET ISSP=1 WHERE ID=?"_s, {a});
    // A second plan line for the merge case, which selects two. The two updates that follow have
    // no contract condition; they run before B is added, so they change A's rows only.
    gConn.insert(u"T_ContractSZ"_s, {u"Contract_ID"_s}, {a});
    gConn.execute(u"UPDATE T_ContractSZ SET Ysyfje=100, Sssfje=100, ISSP=0"_s);
    gConn.execute(u"UPDATE T_ContractFHXX SET ISSP=0"_s);
    // The contract delete leaves approved contracts alone: this one is not.
    const qint64 b = addContract(u"B"_s);
    loginAs(u","_s);
    open();
    // A snapshot of the contract tables as text rows. T_User is left out on purpose, because the
    // test itself rewrites the clerk's rights for each case.
    auto everything = [] {
        return TableRows({u"T_Contract", u"T_ContractSZ", u"T_ContractExec", u"T_ContractFHXX",
            u"T_FhxxShop", u"T_FileInfo", u"T_FileData"});
    };
    const QStringList before = everything();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Grants the item under test, together with 27 in every case, so the first check passes
        // and the question does appear.
        gConn.execute(u"UPDATE T_User SET UserQX=? WHERE Zh='clerk'"_s,
            {Pub_Common::WriteList({u"27"_s, QString::number(c.item)})});
        const qint64 contract = c.item == 17 ? b : a;
        select(contract, contract);
        if (c.tab != 0) {
            // The tab is switched through its handler, and the number decides the grid: 1 shows
            // VS1, 2 shows VS2, 7 shows VS6.
            window->Toolbar2_ButtonClick(c.tab);
            VSFlexGrid *detail = c.tab == 1 ? window->VS1 : c.tab == 2 ? window->VS2 : window->VS6;
            // Row 0 is the header, so one line needs at least 2 rows and the merge needs 3.
            // Stopping here keeps a case from passing merely because there was nothing to select.
            ASSERT_GE(detail->Rows(), c.twoLines ? 3 : 2);
            detail->setRow(1);
            detail->setRowSel(c.twoLines ? 2 : 1);
        }
        desktop->messages.clear();
        // Runs while the question is open and before its answer takes effect. Rights are emptied
        // straight in the database, as another workstation would do, so only a command that reads
        // them again after the answer can notice.
        desktop->onMessage = [](const ScriptedDesktop::Message &m) {
            if (m.buttons() == vbYesNo)
                gConn.execute(u"UPDATE T_User SET UserQX=',' WHERE Zh='clerk'"_s);
        };
        ToolBar *bar = c.toolbar(*window);
        QTest::mouseClick(bar->widgetForAction(bar->button(QString::fromUtf16(c.key))),
            Qt::LeftButton);
        desktop->onMessage = nullptr;

        // Exactly the question and then the refusal. A single message would mean that the right
        // was missing from the start or that the command went through in silence.
        ASSERT_EQ(desktop->messages.size(), 2);
        EXPECT_EQ(desktop->messages[0].buttons(), vbYesNo);
        EXPECT_EQ(desktop->messages[1].prompt, NoPurview);
        EXPECT_EQ(desktop->messages[1].style, vbCritical | vbOKOnly);
        // Since no case may change anything, one snapshot taken before the loop serves all of
        // them.
        EXPECT_EQ(everything(), before);
    }
}

TEST_F(ContractListCommandsTest, EveryGuardedCommandRefusesWithoutItsRight)
{
    // Approved and completed, so archiving is refused for want of the right and not because of the
    // contract's state.
    addContract(u"A"_s, 1, 0, 115);
    struct Case {
        const char *name;
        std::function<void(ContractListCommandsTest &)> act;
    };
    const Case cases[] = {
        {"新增", [](auto &t) { t.press(u"tj"_s); }},
        {"删除", [](auto &t) { t.press(u"sc"_s); }},
        {"修改", [](auto &t) { t.press(u"xg"_s); }},
        {"复制", [](auto &t) { t.press(u"fz"_s); }},
        {"打印", [](auto &t) { t.press(u"dy"_s); }},
        {"审批", [](auto &t) { t.press(u"sp"_s); }},
        {"归档", [](auto &t) { t.press(u"gd"_s); }},
        {"表格", [](auto &t) { t.press(u"bg"_s); }},
        {"合同列表打印", [](auto &t) { t.choose(u"dy"_s, u"htlbdy"_s); }},
        {"导出", [](auto &t) { t.choose(u"sj"_s, u"dc"_s); }},
        {"导入", [](auto &t) { t.choose(u"sj"_s, u"dr"_s); }},
        {"double-click", [](auto &t) { t.window->VSFlexGroup1_DblClick(); }},
    };
    open();
    // The list is loaded as manager first, so there is a row to act on; the clerk who takes over
    // holds item 1 alone.
    loginAs(u",1,"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The desktop's records pile up over the test, so they are emptied for each case;
        // otherwise the count of one message would hold for the first case only.
        desktop->messages.clear();
        desktop->modalsShown.clear();
        desktop->opened.clear();
        grid()->setRow(1);
        c.act(*this);
        ASSERT_EQ(desktop->messages.size(), 1);
        EXPECT_EQ(desktop->messages[0].prompt, NoPurview);
        EXPECT_EQ(desktop->messages[0].style, vbCritical | vbOKOnly);
        EXPECT_EQ(desktop->messages[0].title, gSysTitle);
        // The refusal must come before anything is shown: no dialog opened behind it and no file
        // was produced.
        EXPECT_TRUE(desktop->modalsShown.isEmpty());
        EXPECT_TRUE(desktop->opened.isEmpty());
    }
    EXPECT_EQ(rowsOf(gConn.scalar(u"SELECT ID FROM T_Contract"_s).toLongLong()), whole());
    EXPECT_EQ(gConn.scalar(u"SELECT ISGD FROM T_Contract"_s).toInt(), 0);
}

TEST_F(ContractListCommandsTest, ModifyAndCopyPrefillTheDialogFromTheRow)
{
    // S1 is stored as null and no amount is given, so the dialog is expected to show 0 for both.
    // ISSP 1 makes the contract approved, which decides whether the OK button is enabled.
    const qint64 id = gConn.insert(u"T_Contract"_s,
        {u"Bh"_s, u"MC"_s, u"ISSP"_s, u"HTZT"_s, u"F1"_s, u"QDRQ"_s, u"S1"_s},
        {u"HT-7"_s, u"钢材采购"_s, 1, 47, u"自定义"_s, QDateTime(QDate(2023, 4, 9), QTime(0, 0)),
            QVariant()});
    // Replaces the numbering entry so that only this one exists. The leading 1 switches the rule
    // on, and the text after the colon is what a copied contract shows in its number box.
    gConn.execute(u"DELETE FROM T_DataDictionary WHERE MC=?"_s, {u"合同编号"_s});
    gConn.insert(u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s, u"MemoValue"_s},
        {400, 0, u"合同编号"_s, u"1:HT{YYYY}{M}{D}{R,4,1,R}"_s});
    // Filled by position, both in the expected values and in the capture below, so a field added
    // or moved here must be moved in both places.
    struct Seen {
        QString tag, caption, saveId, number, numberTag, name, f1, amount, s1;
        bool numberEnabled, check1Visible, check2Visible, okEnabled;
        QDate signedOn, d1;
    };
    struct Case {
        const char *name;
        QString rights; // empty: manager
        std::function<void(ContractListCommandsTest &)> act;
        Seen expected;
    };
    const QDate today = QDate(2024, 3, 5);
    // The contract is approved, so with item 16 alone the dialog opens but OK is disabled; adding
    // 15 enables it. A copy is a new record: its id is 0, its number box holds the rule and is
    // locked, and OK is enabled even though the source is approved.
    const Case cases[] = {
        {"modify by the button, approved, no right to approve", u",16,"_s,
            [](auto &t) { t.press(u"xg"_s); },
            {u"Mdy"_s, u"修改合同信息"_s, QString::number(id), u"HT-7"_s, u"0"_s, u"钢材采购"_s,
                u"自定义"_s, u"0"_s, u"0"_s, true, true, false, false, QDate(2023, 4, 9), today}},
        {"modify by double-click, right to approve", u",15,16,"_s,
            [](auto &t) { t.window->VSFlexGroup1_DblClick(); },
            {u"Mdy"_s, u"修改合同信息"_s, QString::number(id), u"HT-7"_s, u"0"_s, u"钢材采购"_s,
                u"自定义"_s, u"0"_s, u"0"_s, true, true, false, true, QDate(2023, 4, 9), today}},
        {"copy with the numbering rule on", u",18,"_s, [](auto &t) { t.press(u"fz"_s); },
            {u"Add"_s, u"新增合同信息"_s, u"0"_s, u"HT{YYYY}{M}{D}{R,4,1,R}"_s, u"1"_s,
                u"钢材采购"_s, u"自定义"_s, u"0"_s, u"0"_s, false, false, false, true,
                QDate(2023, 4, 9), today}},
    };
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves the clerk with a single row, so that the rights of an earlier case cannot be
        // read.
        gConn.execute(u"DELETE FROM T_User"_s);
        loginAs(c.rights);
        desktop->messages.clear();
        std::optional<Seen> seen;
        // Called in place of a user at the dialog, whose fields are copied while it exists. The
        // hook refers to this pass's own variable, so it is set anew for each case. Returning 0
        // closes the dialog without accepting it.
        desktop->onModal = [&](QDialog *dialog) {
            auto *d = qobject_cast<frmPactMdy *>(dialog);
            if (!d)
                return 0;
            // isHidden tells whether a box was hidden explicitly; isVisible would also be false
            // merely because the dialog itself is not on screen.
            seen = Seen {d->Tag, d->windowTitle(), d->SaveID->text(), d->Text1->text(),
                d->Text1->property("Tag").toString(), d->Text4->text(), d->Text11->text(),
                d->Text13->text(), d->Text19->text(), d->Text1->isEnabled(), !d->Check1->isHidden(),
                !d->Check2->isHidden(), d->Command2->isEnabled(), d->DTPicker3->date(),
                d->DTPicker1->date()};
            return 0;
        };
        grid()->setRow(rowOf(id));
        c.act(*this);
        EXPECT_TRUE(desktop->messages.isEmpty());
        // Stops the test if no such dialog came up, since the comparisons below read the captured
        // values.
        ASSERT_TRUE(seen.has_value());
        const Seen &e = c.expected;
        EXPECT_EQ(seen->tag, e.tag);
        EXPECT_EQ(seen->caption, e.caption);
        EXPECT_EQ(seen->saveId, e.saveId);
        EXPECT_EQ(seen->number, e.number);
        EXPECT_EQ(seen->numberTag, e.numberTag);
        EXPECT_EQ(seen->numberEnabled, e.numberEnabled);
        EXPECT_EQ(seen->name, e.name);
        EXPECT_EQ(seen->f1, e.f1);
        EXPECT_EQ(seen->amount, e.amount);
        EXPECT_EQ(seen->s1, e.s1);
        EXPECT_EQ(seen->check1Visible, e.check1Visible);
        EXPECT_EQ(seen->check2Visible, e.check2Visible);
        EXPECT_EQ(seen->okEnabled, e.okEnabled);
        EXPECT_EQ(seen->signedOn, e.signedOn);
        EXPECT_EQ(seen->d1, e.d1);
    }
}

TEST_F(ContractListCommandsTest, OpenerEndsQuietlyWithoutARecordRow)
{
    open(); // no contracts: only the header row
    desktop->onModal = [](QDialog *) { return 0; };
    // Modify, copy, delete and approve have nothing to act on. They are expected to end without a
    // dialog, a question or an error.
    for (const QString &key : {u"xg"_s, u"fz"_s, u"sc"_s, u"sp"_s})
        press(key);
    window->VSFlexGroup1_DblClick();
    EXPECT_TRUE(desktop->modalsShown.isEmpty());
    EXPECT_TRUE(desktop->messages.isEmpty());
}

TEST_F(ContractListCommandsTest, ArchiveTogglesApprovedCompletedAndArchivedContractsAndSaysWhat)
{
    // One contract for each outcome: A is archived and gets released, B is approved and completed
    // and gets archived, C is approved but has status 47, so it is left alone and named in the
    // closing message.
    const qint64 archived = addContract(u"A"_s, 1, 1, 115);
    const qint64 completed = addContract(u"B"_s, 1, 0, 115);
    const qint64 executing = addContract(u"C"_s, 1, 0, 47);
    open();
    select(archived, executing);

    press(u"gd"_s);

    ASSERT_EQ(desktop->messages.size(), 2);
    EXPECT_EQ(desktop->messages[0].prompt,
        u"确定对选中的合同进行归档或取消归档吗？(注：仅能对已审批并已完成的合同进行归档。)"_s);
    EXPECT_EQ(desktop->messages[0].style, vbInformation | vbYesNo);
    EXPECT_EQ(desktop->messages[1].prompt,
        u"执行完成，请刷新。\n已归档1份合同，已取消归档1份合同。\n以下合同未审批或未完成，不能归档：C"_s);
    EXPECT_EQ(desktop->messages[1].style, vbExclamation | vbOKOnly);
    auto isgd = [](qint64 id) {
        return gConn.scalar(u"SELECT ISGD FROM T_Contract WHERE ID=?"_s, {id}).toInt();
    };
    EXPECT_EQ(isgd(archived), 0);
    EXPECT_EQ(isgd(completed), 1);
    EXPECT_EQ(isgd(executing), 0);

    // A refused question changes nothing.
    desktop->messages.clear();
    // Pressing again with a yes would toggle B back to 0, so its staying at 1, with only the
    // question shown, proves that the no was obeyed.
    desktop->answers.enqueue(vbNo);
    press(u"gd"_s);
    EXPECT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(isgd(completed), 1);
}

TEST_F(ContractListCommandsTest, ApprovalOpensOnTheContractsStatusAndRefusesArchivedOnes)
{
    const qint64 fresh = addContract(u"A"_s, 0, 0, 116);
    const qint64 archived = addContract(u"B"_s, 1, 1, 115);
    open();
    struct Seen {
        QString saveId;
        int chosen = -1;
    };
    Seen seen;
    // Plays the operator: notes which option the dialog opened on, then picks the first option and
    // confirms. Resetting chosen to -1 on every call makes -1 mean that no option was checked.
    desktop->onModal = [&](QDialog *dialog) {
        auto *d = qobject_cast<frmContractSp *>(dialog);
        if (!d)
            return 0;
        seen = {d->SaveID->text(), -1};
        for (int i = 0; i < 4; ++i) {
            if (d->Option1[i]->isChecked())
                seen.chosen = i;
        }
        d->Option1[0]->setChecked(true);
        d->Command5_Click();
        return 0;
    };

    grid()->setRow(rowOf(fresh));
    press(u"sp"_s);
    EXPECT_EQ(seen.saveId, QString::number(fresh));
    // Status 116 opens on the fourth option. Confirming the first one then moves contract A to
    // status 47, which the last check relies on.
    EXPECT_EQ(seen.chosen, 3);

    desktop->messages.clear();
    select(archived, fresh);
    press(u"sp"_s);
    // The value was 3 after the first round, so -1 shows that the dialog opened again, this time
    // with nothing chosen for the mixed selection.
    EXPECT_EQ(seen.chosen, -1);
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_TRUE(desktop->messages[0].prompt.contains(u"以下合同已归档，不能更改审批状态：B"_s))
        << desktop->messages[0].prompt.toStdString();
    // The archived contract keeps its 115 although it was in the selection; the message names it.
    EXPECT_EQ(gConn.scalar(u"SELECT HTZT FROM T_Contract WHERE ID=?"_s, {archived}).toInt(), 115);
    EXPECT_EQ(gConn.scalar(u"SELECT HTZT FROM T_Contract WHERE ID=?"_s, {fresh}).toInt(), 47);
}

TEST_F(ContractListCommandsTest, RefreshPrintAndExportWorkOnTheListGrid)
{
    open();
    // An empty list prints nothing.
    press(u"dy"_s);
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt, u"没有要输出的内容。"_s);
    EXPECT_EQ(desktop->messages[0].style, vbQuestion | vbOKOnly);
    EXPECT_TRUE(desktop->modalsShown.isEmpty());
    EXPECT_EQ(grid()->FixedRows(), 1);

    addContract(u"A"_s);
    // The contract was added after the window had loaded its list, so it appears only once the
    // list is reloaded.
    press(u"sx"_s);
    ASSERT_EQ(grid()->Rows(), 2);

    struct Preview {
        VSFlexGrid *grid = nullptr;
        QString title1, title2;
        QVariant footer;
        int orientation = -1, fixedRows = -1;
    } preview;
    // Values are taken while the preview is open, because the grid is altered just for that time:
    // it has no fixed rows during the preview and its one header row back afterwards.
    desktop->onModal = [&](QDialog *dialog) {
        if (auto *p = qobject_cast<frmVSPrintReport *>(dialog))
            preview = {p->VsGrid, p->strReportTitle1, p->strReportTitle2, p->strReportFooter1,
                p->orientationFlag(), p->VsGrid->FixedRows()};
        return 0;
    };
    choose(u"dy"_s, u"htlbdy"_s);
    // The preview works on the list's own grid and not on a copy, so a change it failed to undo
    // would remain visible in the list.
    EXPECT_EQ(preview.grid, grid());
    EXPECT_EQ(preview.title1, u"合同信息清单"_s);
    EXPECT_EQ(preview.title2, QString());
    EXPECT_EQ(preview.footer.toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(preview.orientation, 1);
    EXPECT_EQ(preview.fixedRows, 0);
    EXPECT_EQ(grid()->FixedRows(), 1);

    choose(u"sj"_s, u"dc"_s);
    ASSERT_EQ(desktop->opened.size(), 1);
    EXPECT_TRUE(desktop->opened[0].endsWith(u".xlsx"_s)) << desktop->opened[0].toStdString();
}

TEST_F(ContractListCommandsTest, ImportOpensTheContractImportThroughTheSeam)
{
    open();
    // Puts a recording seam in place of the quiet one until the end of this test. Being a local,
    // it is gone before the fixture's destructor restores the previous seam.
    SeamGuard seam;
    loginAs(u",13,"_s);
    choose(u"sj"_s, u"dr"_s);
    EXPECT_EQ(seam->dataInputs, QList<int> {2});
    EXPECT_TRUE(desktop->messages.isEmpty());
}

TEST_F(ContractListCommandsTest, FailingDatabaseGivesOneErrorMessagePerCommand)
{
    addContract(u"A"_s, 1, 0, 115);
    open();
    grid()->setRow(1);
    // The window still shows the row loaded earlier, so each command gets past its check for a
    // record and fails only on reaching the database.
    gConn.execute(u"DROP TABLE T_Contract"_s);
    for (const QString &key : {u"sc"_s, u"xg"_s, u"fz"_s, u"sp"_s, u"gd"_s, u"sx"_s}) {
        SCOPED_TRACE(key.toStdString());
        desktop->messages.clear();
        desktop->modalsShown.clear();
        press(key);
        // Only critical messages are counted, since some commands may ask their question before
        // they fail.
        QStringList errors;
        for (const ScriptedDesktop::Message &m : desktop->messages) {
            if (m.icon() == vbCritical)
                errors << m.prompt;
        }
        EXPECT_EQ(errors.size(), 1) << prompts().join(u" | "_s).toStdString();
        EXPECT_TRUE(desktop->modalsShown.isEmpty());
    }
}

TEST(ContractListSelection, IdsComeFromTheSelectedRowsAsWholeNumbersNeverFromTheHeader)
{
    struct Case {
        const char *name;
        QString header;
        QStringList cells; // column 0 of rows 1...
        int row, rowSel;
        QList<qint64> ids;
    };
    // In the first case the selection runs from row 3 up to row 1, yet the ids come back top to
    // bottom: 7 is taken, x is dropped and " 5 " is read as 5. An empty id in the current row
    // gives no ids at all, even though row 1 in the range holds 7.
    const Case cases[] = {
        {"upwards, a cell that is no number left out", u"ID"_s, {u"7"_s, u"x"_s, u" 5 "_s}, 3, 1,
            {7, 5}},
        {"one row", u"ID"_s, {u"7"_s, u"9"_s}, 2, 2, {9}},
        {"header is no id column", u"编号"_s, {u"7"_s}, 1, 1, {}},
        {"empty id cell in the current row", u"ID"_s, {u"7"_s, u""_s}, 2, 1, {}},
        {"only the header row", u"ID"_s, {}, 0, 0, {}},
        {"a number that would change the statement", u"ID"_s, {u"1) or (1=1"_s}, 1, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VSFlexGrid grid;
        grid.setCols(2);
        grid.setRows(c.cells.size() + 1);
        grid.setTextMatrix(0, 0, c.header);
        for (int r = 0; r < c.cells.size(); ++r)
            grid.setTextMatrix(r + 1, 0, c.cells[r]);
        // With only a header there is no record row to select, so the grid keeps its initial
        // position.
        if (c.row > 0) {
            grid.setRow(c.row);
            grid.setRowSel(c.rowSel);
        }
        EXPECT_EQ(ContractListCommands::SelectedIds(&grid), c.ids);
    }
}

TEST_F(ContractListCommandsTest, NewContractOpensWithAnEmptyNumberBoxEvenWithTheRuleOn)
{
    // Same setup as for copying, with the rule switched on, but the outcome differs: a new
    // contract starts with an empty, editable number box and tag 0, where a copy shows the rule in
    // a locked box with tag 1.
    gConn.execute(u"DELETE FROM T_DataDictionary WHERE MC=?"_s, {u"合同编号"_s});
    gConn.insert(u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s, u"MemoValue"_s},
        {400, 0, u"合同编号"_s, u"1:HT{YYYY}{R,4,1,R}"_s});
    open();
    bool seen = false;
    desktop->onModal = [&](QDialog *dialog) {
        if (auto *d = qobject_cast<frmPactMdy *>(dialog)) {
            seen = true;
            EXPECT_EQ(d->Tag, u"Add"_s);
            EXPECT_EQ(d->labShowList->text(), u"1"_s);
            EXPECT_EQ(d->Text1->text(), QString());
            EXPECT_EQ(d->Text1->property("Tag").toString(), u"0"_s);
            EXPECT_TRUE(d->Text1->isEnabled());
            EXPECT_EQ(d->DTPicker6->date(), QDate(2024, 3, 5));
        }
        return 0;
    };
    press(u"tj"_s);
    // The checks above sit inside the hook, so without this one the test would pass even if the
    // dialog never opened.
    EXPECT_TRUE(seen);
}

} // namespace
