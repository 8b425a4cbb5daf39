/*
 * Works the payments tab of the contract list through its toolbar and double-clicks, then compares
 * the stored lines, the grid VS1, the prompts and the dialogs shown. A test adds lines through the
 * base fixture, calls open() to make a contract current with the tab pressed, scripts answers or a
 * dialog callback, and then calls press(). The script must be ready beforehand because questions
 * and dialogs run inside the click. Commands reload the grid, so rows are looked up again by line
 * ID after each one.
 */
#include "contracts/list/frmContractList.h"
#include "contracts/records/PaymentPlan.h"
#include "contracts/records/frmContractSZSPJS.h"
#include "contracts/records/frmPactSZ.h"
#include "core/common/Purview.h"
#include "core/print/frmVSPrintReport.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/VSFlexGrid.h"
#include "tests/contracts/records/PaymentFixture.h"
#include "tests/support/RecordingSeam.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class ContractPaymentsTabTest : public PaymentFixture {
protected:
    SeamGuard seam;
    // Owned here and deleted in the destructor, before the base fixture is taken down; null until
    // open() is called.
    frmContractList *list = nullptr;

    ContractPaymentsTabTest()
    {
        gConn.insert(u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {118, 117, u"现金"_s});
        gContractPage = 1;
        // A condition that is true for every row, so Refresh() lists whatever contracts a test
        // adds, archived ones too.
        gContractFilter = {u"1=1"_s, {}};
        Pub_Common::SetScopes(Pub_Common::BuildScopes(true, u"-1"_s, u"Admin"_s));
    }
    ~ContractPaymentsTabTest() override { delete list; }

    // Opens the list with the contract current and its payments tab pressed.
    void open(int contract)
    {
        list = new frmContractList;
        list->resize(1200, 800);
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
        list->txtPageSize->setText(u"20"_s);
        list->Refresh();
        VSFlexGrid *grid = list->grid();
        // If the contract is not listed, the current row stays as it is and nothing is reported
        // here.
        for (int r = 1; r < grid->Rows(); ++r) {
            if (grid->TextMatrix(r, 0).toInt() == contract)
                grid->setRow(r);
        }
        QTest::mouseClick(
            list->Toolbar2->widgetForAction(list->Toolbar2->button(u"sfkx"_s)), Qt::LeftButton);
    }

    void press(const QString &key)
    {
        ToolBar *bar = list->Toolbar3;
        QTest::mouseClick(bar->widgetForAction(bar->button(key)), Qt::LeftButton);
    }

    // Selects the grid rows of the lines, from the first to the last.
    void selectRows(int from, int to)
    {
        list->VS1->setRow(from);
        list->VS1->setRowSel(to);
    }
    // Compares text, so the totals and warning rows, whose first cell is no line ID, cannot match.
    // The result -1 also serves the tests as proof that a line has left the grid.
    int rowOf(qint64 line) const
    {
        for (int r = 1; r < list->VS1->Rows(); ++r) {
            if (list->VS1->TextMatrix(r, 0) == QString::number(line))
                return r;
        }
        return -1;
    }
    // A single click comes first, as with a real mouse, and makes the row current before the
    // double-click arrives. The model does not count the fixed header, hence the subtraction.
    void doubleClickRow(int row)
    {
        VSFlexGrid *grid = list->VS1;
        const QModelIndex index = grid->model()->index(row - grid->FixedRows(), 1);
        grid->scrollTo(index);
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
    // Drops old messages and unused answers as well, so that prompts() afterwards covers just the
    // next action. An empty list means that no question is expected.
    void answer(std::initializer_list<int> answers)
    {
        desktop->messages.clear();
        desktop->answers.clear();
        for (int a : answers)
            desktop->answers.enqueue(a);
    }
};

// The user starts each case with the full list less one number and must get the refusal and no
// dialog. Due equals settled on the line, so approval would not be turned down for its amounts and
// the missing permission is the sole reason left.
TEST_F(ContractPaymentsTabTest, EachCommandNeedsItsPermission)
{
    const qint64 line = addLine(1, {.due = 300, .settled = 300});
    open(1);
    gIsManager = false;
    gUserAccount = u"op"_s;
    gConn.insert(u"T_User"_s, {u"Zh"_s, u"UserQX"_s}, {u"op"_s, u""_s});
    const QString all = u",27,60,61,62,63,65,66,67,96,"_s;
    struct Case {
        const char16_t *key; // empty: a double-click on the line
        int missing;
    };
    // The key xz appears twice because a new plan needs both 27 and 60. A double-click needs 61,
    // the same as xg.
    const Case cases[] = {{u"xz", 27}, {u"xz", 60}, {u"xg", 61}, {u"sc", 62}, {u"hb", 63},
        {u"js", 65}, {u"sp", 96}, {u"dc", 66}, {u"dy", 67}, {u"", 61}};
    for (const Case &c : cases) {
        QString items = all;
        // One comma is put back so that the neighbours stay separated: without 60, ",27,60,61,"
        // becomes ",27,61,".
        items.replace(u","_s + QString::number(c.missing) + u","_s, u","_s);
        gConn.execute(u"update T_User set UserQX=? where Zh='op'"_s, {items});
        answer({});
        desktop->modalsShown.clear();
        list->VS1->setRow(rowOf(line));
        if (*c.key)
            press(QString::fromUtf16(c.key));
        else
            doubleClickRow(rowOf(line));
        EXPECT_EQ(prompts(), QStringList {QString::fromUtf16(Pub_Common::NoPurviewText)})
            << QString::fromUtf16(c.key).toStdString() << " " << c.missing;
        EXPECT_EQ(desktop->messages.value(0).icon(), vbCritical);
        EXPECT_TRUE(desktop->modalsShown.isEmpty());
    }
    // After ten refusals the line must still be unapproved and the only one.
    EXPECT_EQ(column(line, u"ISSP").toInt(), 0);
    EXPECT_EQ(lineCount(), 1);
}

// Lines of 300 and 200 are planned already, approved or not, and the dialog must offer 500, what
// is left of 1000. The amount entered instead is 250, and the new line comes first in the grid.
TEST_F(ContractPaymentsTabTest, NewPlanOffersTheRemainderAndRefreshesTheTab)
{
    addLine(1, {.due = 300});
    addLine(1, {.due = 200, .settled = 200, .approved = true});
    open(1);
    const int rowsBefore = list->VS1->Rows();
    QString offered;
    // Runs inside press() in place of the operator. The offered text is copied out so that it can
    // be checked after the dialog has closed.
    desktop->onModal = [&](QDialog *d) {
        auto *dialog = qobject_cast<frmPactSZ *>(d);
        offered = dialog->Text2->text();
        dialog->Text2->setText(u"250"_s);
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
        return dialog->result();
    };
    press(u"xz"_s);
    EXPECT_EQ(offered, u"500"_s);
    EXPECT_EQ(list->VS1->Rows(), rowsBefore + 1);
    EXPECT_EQ(list->VS1->TextMatrix(1, 3), u"250.00"_s);
}

TEST_F(ContractPaymentsTabTest, MergeAndDeleteActOnTheUnapprovedLinesOfTheSelection)
{
    const qint64 a = addLine(1, {.due = 100, .bz = u"X"});
    const qint64 b = addLine(1, {.due = 50, .bz = u"Y"});
    const qint64 c = addLine(1, {.due = 70, .settled = 70, .approved = true});
    open(1);
    // Newest first: c, b, a; then the totals row.
    selectRows(rowOf(c), rowOf(a));
    answer({vbYes});
    press(u"hb"_s);
    EXPECT_EQ(prompts(), QStringList {u"确定执行计划合并吗?(注：已审批的计划不能合并。)"_s});
    EXPECT_EQ(lineCount(), 2);
    EXPECT_EQ(rowOf(a), -1);
    EXPECT_EQ(rowOf(b), -1);
    // The merged plan is a new line with the highest ID, not a changed a or b. Its remark lists
    // the newer line first, each part after a line break.
    const qint64 merged = gConn.scalar(u"select max(ID) from T_ContractSZ"_s).toLongLong();
    EXPECT_EQ(column(merged, u"Bz").toString(), u"\r\nY\r\nX"_s);
    EXPECT_NE(rowOf(merged), -1);

    // From the lines down into the totals row: the approved line stays.
    const qint64 d = addLine(1, {.due = 10});
    // Line d was written straight to the table, so the tab has to be loaded again before it can be
    // selected.
    list->Toolbar2_ButtonClick(1);
    selectRows(1, list->VS1->Rows() - 1);
    answer({vbYes});
    press(u"sc"_s);
    EXPECT_EQ(prompts(), QStringList {u"确定删除此记录吗?(注：已审批的不能删除)"_s});
    // Deleting takes the merged line and d, while approved c stays, so one line is left.
    EXPECT_EQ(lineCount(), 1);
    EXPECT_NE(rowOf(c), -1);
    EXPECT_EQ(rowOf(d), -1);
}

TEST_F(ContractPaymentsTabTest, ALineApprovedElsewhereMeanwhileIsNotMerged)
{
    const qint64 a = addLine(1, {.due = 100});
    const qint64 b = addLine(1, {.due = 50, .settled = 50});
    open(1);
    // Changes the table behind the open tab, so the grid still shows b as unapproved. The snapshot
    // is taken after this, because the approval itself has to survive the refused merge.
    gConn.execute(u"update T_ContractSZ set ISSP=1 where ID=?"_s, {b});
    const QStringList before = allLines();
    selectRows(rowOf(b), rowOf(a));
    answer({vbYes});
    press(u"hb"_s);
    EXPECT_EQ(prompts().value(1), QString::fromUtf16(PaymentPlan::ChangedText));
    EXPECT_EQ(allLines(), before);
    EXPECT_EQ(list->VS1->TextMatrix(rowOf(b), 8), u"是"_s); // the tab shows it now
}

// Both commands delete lines, so both run into the injected error. A merge also adds a line, and
// the unchanged snapshot shows that nothing of a half-done merge remains. Two messages are
// expected: the question, then the error.
TEST_F(ContractPaymentsTabTest, AFailingDatabaseIsShownAndTheLinesStay)
{
    const qint64 a = addLine(1, {.due = 100});
    const qint64 b = addLine(1, {.due = 50});
    open(1);
    failOn(u"delete");
    const QStringList before = allLines();
    for (const char16_t *key : {u"hb", u"sc"}) {
        selectRows(rowOf(b), rowOf(a));
        answer({vbYes});
        press(QString::fromUtf16(key));
        ASSERT_EQ(desktop->messages.size(), 2);
        EXPECT_TRUE(desktop->messages[1].prompt.contains(u"disk full"_s));
        EXPECT_EQ(desktop->messages[1].icon(), vbCritical);
        EXPECT_EQ(allLines(), before);
    }
}

TEST_F(ContractPaymentsTabTest, SettleNeedsAnApprovedContract)
{
    addContract(2, 1000, false);
    addLine(2, {.due = 100});
    open(2);
    list->VS1->setRow(1);
    answer({});
    press(u"js"_s);
    EXPECT_EQ(prompts(), QStringList {u"对不起，该合同还未经审批，不允许执行审批结算。"_s});
    EXPECT_TRUE(desktop->modalsShown.isEmpty());
}

// Follows one line through settling, approving and withdrawing. Neither 0.7 nor 999.3 has an exact
// binary form, so the completion question also shows that the settled sum is still recognised as
// equal to the contract total.
TEST_F(ContractPaymentsTabTest, SettleThenApproveCompletesTheContract)
{
    addLine(1, {.due = 0.7, .settled = 0.7, .approved = true});
    const qint64 line = addLine(1, {.due = 999.3});
    gConn.execute(u"update T_Contract set ZJE=? where ID=1"_s, {999.3 + 0.7});
    open(1);
    list->VS1->setRow(rowOf(line));
    desktop->onModal = [&](QDialog *d) {
        auto *dialog = qobject_cast<frmContractSZSPJS *>(d);
        // The dialog proposes the whole due amount, which is accepted unchanged.
        EXPECT_EQ(dialog->Text5->text(), u"999.3"_s);
        dialog->Combo1->setCurrentIndex(0);
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
        return dialog->result();
    };
    answer({});
    press(u"js"_s);
    EXPECT_EQ(prompts(), QStringList {u"结算金额填写成功。"_s});
    EXPECT_EQ(list->VS1->TextMatrix(rowOf(line), 5), u"999.30"_s);

    // Approval: asked, then the completion question.
    list->VS1->setRow(rowOf(line));
    // The first yes approves the line; the second, asked because the settled amounts now reach the
    // total, sets the contract to status 115.
    answer({vbYes, vbYes});
    press(u"sp"_s);
    EXPECT_EQ(prompts(),
        (QStringList {u"确定审批吗？"_s,
            u"合同金额与实收（付）金额之和相等，是否将合同状态修改为【完成】状态？"_s}));
    EXPECT_EQ(column(line, u"ISSP").toInt(), 1);
    EXPECT_EQ(status(1), 115);
    EXPECT_EQ(list->VS1->TextMatrix(rowOf(line), 8), u"是"_s);

    // Withdrawing leaves the contract's status.
    list->VS1->setRow(rowOf(line));
    answer({vbYes});
    press(u"sp"_s);
    EXPECT_EQ(prompts(), QStringList {u"确定撤消审批吗？"_s});
    EXPECT_EQ(column(line, u"ISSP").toInt(), 0);
    EXPECT_EQ(status(1), 115);
}

// A difference of 0.01 is enough to refuse, and the refusal comes before any question is asked.
TEST_F(ContractPaymentsTabTest, ApprovalIsRefusedWhileSettledDiffersFromDue)
{
    const qint64 line = addLine(1, {.due = 100, .settled = 99.99});
    open(1);
    list->VS1->setRow(rowOf(line));
    answer({});
    press(u"sp"_s);
    EXPECT_EQ(prompts(),
        QStringList {
            u"应收(付)金额不等于实收(付)金额，不允许执行结算审批。请先填写好结算金额。"_s});
    EXPECT_EQ(column(line, u"ISSP").toInt(), 0);
}

TEST_F(ContractPaymentsTabTest, WarningAndTotalsRowsAreNoLines)
{
    // More planned than the total: the grid ends with a warning row.
    addLine(1, {.due = 1500, .settled = 1500});
    open(1);
    VSFlexGrid *grid = list->VS1;
    // Header, line, totals and warning, so rows 2 and 3 are the ones that hold no line.
    ASSERT_EQ(grid->Rows(), 4);
    EXPECT_TRUE(grid->TextMatrix(3, 0).startsWith(u"设置错误:"_s));
    for (int row : {2, 3}) {
        for (const char16_t *key : {u"js", u"sp", u"xg"}) {
            grid->setRow(row);
            answer({});
            press(QString::fromUtf16(key));
            EXPECT_TRUE(desktop->messages.isEmpty()) << row;
            EXPECT_TRUE(desktop->modalsShown.isEmpty()) << row;
        }
    }
    // The line is fully settled, so a command that took the wrong row for it could have approved
    // it; it must still be unapproved.
    EXPECT_EQ(column(1, u"ISSP").toInt(), 0);
}

TEST_F(ContractPaymentsTabTest, PrintAndExportTheGrid)
{
    addLine(1, {.due = 100});
    open(1);
    // Starts at -1, a value the grid cannot give, so the check fails if the preview is not shown
    // at all.
    int fixedWhilePreviewed = -1;
    desktop->onModal = [&](QDialog *d) {
        auto *preview = qobject_cast<frmVSPrintReport *>(d);
        EXPECT_EQ(preview->strReportTitle1, u"合同收付情况列表"_s);
        fixedWhilePreviewed = list->VS1->FixedRows();
        return 0;
    };
    press(u"dy"_s);
    // The header is unfixed while the preview is open and must be fixed again afterwards, since
    // other code counts rows from it.
    EXPECT_EQ(fixedWhilePreviewed, 0);
    EXPECT_EQ(list->VS1->FixedRows(), 1);

    press(u"dc"_s);
    ASSERT_EQ(desktop->opened.size(), 1);
    EXPECT_TRUE(desktop->opened[0].endsWith(u".xlsx"_s));

    // Only the header is left, and that counts as nothing to print.
    list->VS1->setRows(1);
    answer({});
    press(u"dy"_s);
    EXPECT_EQ(prompts(), QStringList {u"没有要输出的内容。"_s});
    EXPECT_EQ(desktop->messages[0].icon(), vbQuestion);
}

TEST_F(ContractPaymentsTabTest, AnArchivedContractsLineOpensReadOnly)
{
    addContract(2, 500, true, false, true);
    const qint64 line = addLine(2, {.due = 100});
    open(2);
    EXPECT_FALSE(list->Toolbar3->isEnabled());
    // Both start with the opposite of the expected value, so the checks cannot pass unless the
    // dialog really opened.
    bool okEnabled = true, readOnly = false;
    desktop->onModal = [&](QDialog *d) {
        auto *dialog = qobject_cast<frmPactSZ *>(d);
        okEnabled = dialog->Command1->isEnabled();
        readOnly = dialog->Text2->isReadOnly();
        return 0;
    };
    // The toolbar is off for an archived contract, but a double-click still opens the line, with
    // OK disabled and the amount locked.
    doubleClickRow(rowOf(line));
    ASSERT_EQ(desktop->modalsShown.size(), 1);
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(readOnly);
}

} // namespace
