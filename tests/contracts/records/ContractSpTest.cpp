/*
 * Drives the approval dialog frmContractSp against a test database and reads back both the
 * contracts and their change log. A test hands contract ids to Prepare, picks one of the option
 * buttons and runs Command5, then compares the message shown, the three state columns and the rows
 * of T_ContractBG. Two ways in are used: calling Prepare and Command5_Click directly on a dialog
 * that is not shown, and going through Open with mouse clicks made while it is up. Message boxes
 * land in desktop->messages and take their replies from desktop->answers, so replies must be
 * queued before the click that asks.
 */
#include "contracts/records/frmContractSp.h"
#include "tests/contracts/records/RecordsFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

using ContractSpTest = RecordsTest;

// The three columns an approval writes, compared as one value; the defaulted operator== lets
// EXPECT_EQ check them together.
struct State {
    int htzt;
    int issp;
    int athtzt;
    bool operator==(const State &) const = default;
};

// Reads straight from the table, so the result does not depend on what the dialog believes it
// saved. A NULL column comes back as 0 through toInt.
State stateOf(qint64 id)
{
    QSqlQuery q = gConn.query(u"SELECT HTZT, ISSP, ATHTZT FROM T_Contract WHERE ID=?"_s, {id});
    q.next();
    return {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
}

// Every option over contracts in different states: each gets its own old
// status name in its row and the option's state.
TEST_F(ContractSpTest, StateTableForEveryOption)
{
    const QString autoText = u"执行（实收实付金额等于合同总金额时自动改成完成状态）"_s;
    // The tick is set in each case, but only option 0 may store it: "suspended" ticks the box and
    // still expects ATHTZT 0, and its log text has no completion remark.
    struct Case {
        const char *what;
        int option;
        bool tick;
        QString after;
        State state;
    } cases[] = {
        {"executing with completion", 0, true, autoText, {47, 1, 1}},
        {"executing", 0, false, u"执行"_s, {47, 1, 0}},
        {"suspended", 1, true, u"中止"_s, {48, 1, 0}},
        {"completed", 2, false, u"完成"_s, {115, 1, 0}},
        {"undone", 3, false, u"未执行"_s, {116, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are emptied so that the change rows read below belong to this case alone.
        gConn.execute(u"DELETE FROM T_Contract"_s);
        gConn.execute(u"DELETE FROM T_ContractBG"_s);
        const qint64 a = addContract(u"A"_s, {{u"HTZT"_s, 47}, {u"ISSP"_s, 1}, {u"ATHTZT"_s, 1}});
        const qint64 b = addContract(u"B"_s, {{u"HTZT"_s, 116}});
        // State 999 has no status name, so the old name in its change row is empty: 合同状态||执行.
        const qint64 unnamed = addContract(u"C"_s, {{u"HTZT"_s, 999}});
        desktop->messages.clear();
        frmContractSp sp;
        // No contract has the id 4242. It stays in SaveID, is named in the closing message and is
        // left out of the count of 3.
        sp.Prepare({a, b, 4242, unnamed});
        EXPECT_EQ(sp.SaveID->text(),
            QString::number(a) + u',' + QString::number(b) + u",4242,"_s
                + QString::number(unnamed));
        // The contracts are in different states, so no option is preselected; a single contract
        // does get its option chosen, as the widget test below shows.
        for (QRadioButton *o : sp.Option1)
            EXPECT_FALSE(o->isChecked());
        sp.Option1[c.option]->setChecked(true);
        // Check1 is read only with 执行, and hidden with every other option.
        sp.Check1->setChecked(c.tick);
        // isHidden is asked rather than isVisible because the dialog is never shown, and a child
        // of an unshown window is not visible in either case.
        EXPECT_EQ(sp.Check1->isHidden(), c.option != 0);
        sp.Command5_Click();
        // Option 2 asks for confirmation first, which puts one more message before the result;
        // that is why the checks below look at the last one.
        const int questions = c.option == 2 ? 1 : 0;
        ASSERT_EQ(desktop->messages.size(), questions + 1);
        EXPECT_EQ(desktop->messages.last().prompt,
            u"审批完成,请刷新。\n已更改3份合同的审批状态。\n以下合同已不存在（ID）：4242"_s);
        EXPECT_EQ(desktop->messages.last().icon(), 0);
        EXPECT_EQ(sp.result(), QDialog::Accepted);
        for (qint64 id : {a, b, unnamed})
            EXPECT_EQ(stateOf(id), c.state);
        EXPECT_EQ(changeRows(a), QStringList {u"合同状态|执行|"_s + c.after});
        EXPECT_EQ(changeRows(b), QStringList {u"合同状态|未执行|"_s + c.after});
        EXPECT_EQ(changeRows(unnamed), QStringList {u"合同状态||"_s + c.after});
        EXPECT_EQ(sp.ChangedCount(), 3);
    }
}

TEST_F(ContractSpTest, CompletionAskedOnceYesAndNo)
{
    // Five contracts show that the question comes once for the whole batch, while the log still
    // gets a row for each contract.
    QList<qint64> ids;
    for (int i = 0; i < 5; ++i)
        ids << addContract(u"HT-"_s + QString::number(i));
    frmContractSp sp;
    sp.Prepare(ids);
    sp.Option1[2]->setChecked(true);
    desktop->answers.enqueue(vbNo);
    sp.Command5_Click();
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt,
        u"将合同状态审批为【完成】后，该合同的所有内容将不允许更改，确认吗？"_s);
    EXPECT_EQ(desktop->messages[0].buttons(), vbYesNo);
    EXPECT_EQ(desktop->messages[0].icon(), vbQuestion);
    EXPECT_EQ(count(u"T_ContractBG"_s), 0);
    // After No the dialog is still usable with its option kept, and the second click below relies
    // on that.
    EXPECT_NE(sp.result(), QDialog::Accepted);
    EXPECT_TRUE(sp.Option1[2]->isChecked());

    desktop->messages.clear();
    desktop->answers.enqueue(vbYes);
    sp.Command5_Click();
    EXPECT_EQ(prompts(),
        (QStringList {u"将合同状态审批为【完成】后，该合同的所有内容将不允许更改，确认吗？"_s,
            u"审批完成,请刷新。"_s}));
    for (qint64 id : ids)
        EXPECT_EQ(stateOf(id), (State {115, 1, 0}));
    EXPECT_EQ(count(u"T_ContractBG"_s), 5);
}

TEST_F(ContractSpTest, OptionsAndCheckBoxThroughTheWidgets)
{
    const qint64 id = addContract(u"HT-1"_s, {{u"HTZT"_s, 47}, {u"ISSP"_s, 1}});
    // The steps are handed over before Open is called, since they have to run while the dialog is
    // on screen.
    whileShown([&](QDialog &shown) {
        auto &sp = static_cast<frmContractSp &>(shown);
        // One contract executing: its option chosen with completion ticked and shown.
        EXPECT_TRUE(sp.Option1[0]->isChecked());
        EXPECT_TRUE(sp.Check1->isVisible());
        EXPECT_TRUE(sp.Check1->isChecked());
        QTest::mouseClick(sp.Option1[1], Qt::LeftButton);
        EXPECT_FALSE(sp.Check1->isVisible());
        QTest::mouseClick(sp.Option1[0], Qt::LeftButton);
        EXPECT_TRUE(sp.Check1->isVisible());
        EXPECT_TRUE(sp.Check1->isChecked());
        // Unticks completion and then leaves option 0 and returns: hiding the box must not bring
        // the tick back.
        QTest::mouseClick(sp.Check1, Qt::LeftButton);
        QTest::mouseClick(sp.Option1[1], Qt::LeftButton);
        QTest::mouseClick(sp.Option1[0], Qt::LeftButton);
        EXPECT_FALSE(sp.Check1->isChecked());
        QTest::mouseClick(sp.Command5, Qt::LeftButton);
    });
    EXPECT_TRUE(frmContractSp::Open(nullptr, {id}));
    EXPECT_EQ(stateOf(id), (State {47, 1, 0}));
    // A row is written although the status name is the same before and after; only ATHTZT could
    // differ here.
    EXPECT_EQ(changeRows(id), QStringList {u"合同状态|执行|执行"_s});

    gConn.execute(u"UPDATE T_Contract SET HTZT=48"_s);
    whileShown([&](QDialog &shown) {
        auto &sp = static_cast<frmContractSp &>(shown);
        EXPECT_TRUE(sp.Option1[1]->isChecked());
        EXPECT_FALSE(sp.Check1->isVisible());
        QTest::mouseClick(sp.Command3, Qt::LeftButton);
    });
    // Command3 leaves without saving, so the log still holds just the row from the first approval.
    EXPECT_FALSE(frmContractSp::Open(nullptr, {id}));
    EXPECT_EQ(count(u"T_ContractBG"_s), 1);
}

// Archived contracts keep their state and are named; no option chosen, no
// right or a failing database change nothing.
TEST_F(ContractSpTest, RefusalsAndFailures)
{
    const qint64 open = addContract(u"HT-OPEN"_s);
    const qint64 archived
        = addContract(u"HT-GD"_s, {{u"HTZT"_s, 115}, {u"ISSP"_s, 1}, {u"ISGD"_s, 1}});
    {
        frmContractSp sp;
        sp.Prepare({open, archived});
        sp.Option1[3]->setChecked(true);
        sp.Command5_Click();
        EXPECT_EQ(prompts(),
            QStringList {
                u"审批完成,请刷新。\n已更改1份合同的审批状态。\n以下合同已归档，不能更改审批状态：HT-GD"_s});
        // The approval went through for one contract, but the skipped one turns the icon into an
        // exclamation mark.
        EXPECT_EQ(desktop->messages[0].icon(), vbExclamation);
        EXPECT_EQ(stateOf(archived), (State {115, 1, 0}));
        EXPECT_EQ(changeRows(archived), QStringList());
        // The blocks below use this state as their baseline for "nothing changed".
        EXPECT_EQ(stateOf(open), (State {116, 0, 0}));
    }
    {
        desktop->messages.clear();
        frmContractSp sp;
        sp.Prepare({open, archived});
        sp.Command5_Click();
        EXPECT_EQ(prompts(), QStringList {u"请选择审批状态。"_s});
        EXPECT_NE(sp.result(), QDialog::Accepted);
    }
    {
        desktop->messages.clear();
        loginAs(u"clerk"_s, u",16,"_s);
        frmContractSp sp;
        sp.Prepare({open});
        sp.Option1[1]->setChecked(true);
        sp.Command5_Click();
        EXPECT_EQ(prompts(), QStringList {u"对不起，你没有权限(请与系统管理员联系)。"_s});
        EXPECT_EQ(stateOf(open), (State {116, 0, 0}));
        // The fourth block needs the right again, so that its failure can come only from the
        // trigger.
        gIsManager = true;
    }
    {
        desktop->messages.clear();
        gConn.execute(u"CREATE TEMP TRIGGER boom BEFORE UPDATE ON T_Contract BEGIN "
                      u"SELECT RAISE(ABORT, 'disk I/O error'); END"_s);
        // Counted beforehand because the first block already left a change row for the open
        // contract.
        const int rows = count(u"T_ContractBG"_s);
        frmContractSp sp;
        sp.Prepare({open});
        sp.Option1[1]->setChecked(true);
        sp.Command5_Click();
        EXPECT_EQ(prompts(), QStringList {u"disk I/O error"_s});
        EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
        EXPECT_EQ(count(u"T_ContractBG"_s), rows); // the log row went back with the update
        EXPECT_EQ(stateOf(open), (State {116, 0, 0}));
    }
}

} // namespace
