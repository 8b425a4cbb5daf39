/*
 * Drives the payment line dialog and the settlement dialog through real widgets and checks what
 * they write to the database. A test seeds contract lines through the fixture, gets a dialog from
 * ForNewLine or ForLine, fills its boxes and clicks Command1. It then compares three results: the
 * rows read back through gConn, the prompts recorded in desktop->messages, and whether the dialog
 * stayed open or emitted saved. Message boxes take their replies from desktop->answers, so a reply
 * has to be queued before the click that raises the question.
 */
#include "contracts/records/frmContractSZSPJS.h"
#include "contracts/records/frmPactSZ.h"
#include "core/common/Purview.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DatePicker.h"
#include "tests/contracts/records/PaymentFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class PaymentDialogsTest : public PaymentFixture {
protected:
    // Adds two entries under dictionary item 117, which the settlement dialog lists in Combo1.
    // Their order matters: index 1 has to be ID 119, the value a later test expects in Zffs.
    PaymentDialogsTest()
    {
        for (const auto &[id, mc] : {std::pair {118, u"现金"_s}, {119, u"转账"_s}})
            gConn.insert(u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {id, 117, mc});
    }

    // An operator who is no manager and holds the permission items listed.
    static void operatorWith(const QString &items)
    {
        // Permission items are written as one string with a comma at both ends, such as ",27,61,".
        // The account name has to match the Zh of the inserted row.
        gIsManager = false;
        gUserAccount = u"op"_s;
        gConn.insert(u"T_User"_s, {u"Zh"_s, u"UserQX"_s}, {u"op"_s, items});
    }

    // Waits for the window to be exposed, because the tests go on to send key and mouse events and
    // to check focus and visibility. ASSERT_TRUE leaves only this helper when it fails; the
    // calling test carries on.
    template <class D> static void show(D &dialog)
    {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    // Sends real key events, so the box's own key filter is exercised, which setText would bypass.
    // The old text is selected and deleted first; otherwise an empty text would send no keys and
    // leave the previous amount standing.
    static void typeInto(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

    static void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Collects the prompts in the order shown, so that one comparison checks their number, order
    // and wording.
    QStringList prompts() const
    {
        QStringList texts;
        for (const auto &m : desktop->messages)
            texts << m.prompt;
        return texts;
    }
};

TEST_F(PaymentDialogsTest, NewLineIsTypedAsAUserWould)
{
    addLine(1, {.due = 300});
    addLine(1, {.due = 200, .settled = 200, .approved = true});
    auto dialog = frmPactSZ::ForNewLine(1);
    show(*dialog);
    EXPECT_EQ(dialog->windowTitle(), u"合同收付款记录"_s);
    EXPECT_EQ(dialog->Text2->text(), u"500"_s);
    EXPECT_EQ(dialog->Text6->text(), u"Admin"_s);
    EXPECT_FALSE(dialog->Text6->isEnabled());
    EXPECT_TRUE(dialog->Check1->isVisible());
    EXPECT_FALSE(dialog->Check1->isChecked());
    EXPECT_EQ(dialog->DTPicker1->date(), QDate(2024, 3, 5));

    // The amount box takes digits, point and minus; "'" and "|" never get in.
    typeInto(dialog->Text2, u"1a2'|.5x"_s);
    // Of the typed 1a2'|.5x, the a, the quote, the bar and the x are dropped and 12.5 remains. It
    // is read back below as 1250 cents.
    EXPECT_EQ(dialog->Text2->text(), u"12.5"_s);
    QTest::keyClick(dialog->Text2, Qt::Key_Return);
    // Focus may land on the picker itself or on an editor inside it, so both count.
    EXPECT_TRUE(dialog->DTPicker2->hasFocus()
        || dialog->DTPicker2->isAncestorOf(QApplication::focusWidget()));
    dialog->Text1->setFocus();
    QTest::keyClicks(dialog->Text1, u"fen'qi|kuan"_s);
    EXPECT_EQ(dialog->Text1->toPlainText(), u"fenqikuan"_s);
    QTest::keyClick(dialog->Text1, Qt::Key_Return);
    EXPECT_EQ(dialog->Text1->toPlainText(), u"fenqikuan"_s); // Enter moves on, adds no line

    QList<int> saved;
    QObject::connect(dialog.get(), &SubRecordDialog::saved, [&](int tab) { saved << tab; });
    click(dialog->Command1);
    EXPECT_EQ(saved, QList<int> {1});
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The new row is found by the highest ID, since the dialog hands none back. This must run
    // before anything else inserts a line.
    const qint64 id = gConn.scalar(u"select max(ID) from T_ContractSZ"_s).toLongLong();
    EXPECT_EQ(cents(id, u"Ysyfje"), 1250);
    EXPECT_EQ(column(id, u"Bz").toString(), u"fenqikuan"_s);
    EXPECT_EQ(column(id, u"AddRen").toString(), u"Admin"_s);
    EXPECT_EQ(column(id, u"Txrq").toString(), u"2024-03-05 00:00:00"_s);
    EXPECT_EQ(column(id, u"AddTime").toString(), u"2024-03-05 09:30:15"_s);
    EXPECT_TRUE(desktop->messages.isEmpty());

    // Names and values pair up by position, and the blanks around the user name are trimmed.
    const Bookkeeping stamp = dialog->BookkeepingValues(u" op "_s);
    EXPECT_EQ(stamp.columns, (QStringList {u"AddRen"_s, u"AddTime"_s}));
    EXPECT_EQ(
        stamp.values, (QVariantList {u"op"_s, QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15))}));
}

TEST_F(PaymentDialogsTest, AFailingDatabaseIsShownAndWritesNothing)
{
    // The line has to exist before the failures are switched on, because the settlement dialog
    // needs a row to open.
    const qint64 line = addLine(1, {.due = 1000});
    failOn(u"insert");
    failOn(u"update");
    const QStringList before = allLines();

    auto plan = frmPactSZ::ForNewLine(1);
    show(*plan);
    plan->Text2->setText(u"100"_s);
    click(plan->Command1);
    auto split = frmContractSZSPJS::ForLine(line);
    show(*split);
    split->Text5->setText(u"300"_s);
    split->Combo1->setCurrentIndex(0);
    desktop->answers.enqueue(vbYes);
    click(split->Command1);

    // The three messages are the error from the new line, the split question raised because 300 is
    // less than 1000, and the error after answering Yes. The question is message 1, which is why
    // the second error is read at index 2.
    ASSERT_EQ(desktop->messages.size(), 3);
    EXPECT_TRUE(desktop->messages[0].prompt.contains(u"disk full"_s));
    EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
    EXPECT_TRUE(desktop->messages[2].prompt.contains(u"disk full"_s));
    EXPECT_TRUE(plan->isVisible());
    EXPECT_TRUE(split->isVisible());
    EXPECT_EQ(allLines(), before);
}

// With Check1 ticked, a successful save leaves the dialog open and resets the amount to 0.00 but
// keeps the planned date. The date is set once, and all three rows must carry it.
TEST_F(PaymentDialogsTest, KeepAddingInsertsEachLineAndStartsAgainFromZero)
{
    auto dialog = frmPactSZ::ForNewLine(1);
    show(*dialog);
    dialog->Check1->click();
    dialog->DTPicker2->setDate(QDate(2024, 6, 30));
    int saved = 0;
    QObject::connect(dialog.get(), &SubRecordDialog::saved, [&] { ++saved; });
    for (const char16_t *amount : {u"100", u"200", u"300"}) {
        typeInto(dialog->Text2, QString::fromUtf16(amount));
        click(dialog->Command1);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->Text2->text(), u"0.00"_s);
    }
    EXPECT_EQ(saved, 3);
    EXPECT_EQ(lineCount(), 3);
    EXPECT_EQ(gConn
                  .scalar(u"select count(*) from T_ContractSZ where Contract_ID=1 and "
                          u"Ysyfrq='2024-06-30 00:00:00'"_s)
                  .toInt(),
        3);
}

TEST_F(PaymentDialogsTest, AmountMustBeANumberOtherThanZero)
{
    // The first message ends in a blank, and the comparison is exact, so that blank has to stay.
    const QString notNumber = u"应收（付）金额必须为数值型。 "_s, zero = u"应收（付）金额不能为0"_s;
    struct Case {
        const char16_t *typed;
        QString message; // empty: saved
    };
    // All these characters pass the key filter, so it is the check on Command1 that must turn the
    // bad ones away. A minus sign does not make zero acceptable, while a negative amount such as
    // -150 is saved.
    const Case cases[] = {{u"", notNumber}, {u".", notNumber}, {u"1.2.3", notNumber},
        {u"12-", notNumber}, {u"0", zero}, {u"0.00", zero}, {u"-0", zero}, {u"-150", {}}};
    for (const Case &c : cases) {
        desktop->messages.clear();
        auto dialog = frmPactSZ::ForNewLine(1);
        show(*dialog);
        typeInto(dialog->Text2, QString::fromUtf16(c.typed));
        const int before = lineCount();
        click(dialog->Command1);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(desktop->messages.isEmpty());
            EXPECT_EQ(lineCount(), before + 1);
        } else {
            // Stops the test here if there is no message, since the next lines index the first
            // one.
            ASSERT_EQ(desktop->messages.size(), 1) << QString::fromUtf16(c.typed).toStdString();
            EXPECT_EQ(desktop->messages[0].prompt, c.message);
            EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
            EXPECT_EQ(desktop->messages[0].title, gSysTitle);
            EXPECT_EQ(lineCount(), before);
            EXPECT_TRUE(dialog->isVisible());
        }
    }
}

// Changing the due amount from 400 to 450 must leave the settled 400 and the approval flag alone.
// AddRen stays with li, who entered the line, although AddTime takes the current clock time.
TEST_F(PaymentDialogsTest, ModifyingASettledLineKeepsItsSettlement)
{
    const qint64 line = addLine(1, {.due = 400, .settled = 400, .approved = true, .bz = u"旧"});
    auto dialog = frmPactSZ::ForLine(line);
    ASSERT_TRUE(dialog);
    show(*dialog);
    EXPECT_EQ(dialog->windowTitle(), u"修改合同收付款记录"_s);
    EXPECT_FALSE(dialog->Check1->isVisible());
    EXPECT_EQ(dialog->Text2->text(), u"400"_s);
    EXPECT_EQ(dialog->Text6->text(), u"li"_s);
    EXPECT_EQ(dialog->DTPicker1->date(), QDate(2024, 1, 10));
    EXPECT_TRUE(dialog->Command1->isEnabled()); // a manager holds permission 65
    typeInto(dialog->Text2, u"450"_s);
    click(dialog->Command1);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(cents(line, u"Ysyfje"), 45000);
    EXPECT_EQ(cents(line, u"Sssfje"), 40000);
    EXPECT_EQ(column(line, u"ISSP").toInt(), 1);
    EXPECT_EQ(column(line, u"AddRen").toString(), u"li"_s);
    EXPECT_EQ(column(line, u"AddTime").toString(), u"2024-03-05 09:30:15"_s);
    // No row has the ID after the last one added, so ForLine returns a null pointer. Callers have
    // to test for it.
    EXPECT_FALSE(frmPactSZ::ForLine(line + 1));
}

TEST_F(PaymentDialogsTest, OkOfAnApprovedOrArchivedLineFollowsRightsAndArchive)
{
    operatorWith(u",27,61,"_s);
    const qint64 approved = addLine(1, {.due = 400, .settled = 400, .approved = true});
    const qint64 open = addLine(1, {.due = 100});
    addContract(2, 500, true, false, true);
    const qint64 archived = addLine(2, {.due = 100});
    EXPECT_FALSE(frmPactSZ::ForLine(approved)->Command1->isEnabled());
    EXPECT_TRUE(frmPactSZ::ForLine(open)->Command1->isEnabled());
    // A dialog opened after this update must see the new right, so permissions cannot be
    // remembered from the earlier ForLine calls. Item 65 is what unlocks an approved line.
    gConn.execute(u"update T_User set UserQX=',27,61,65,' where Zh='op'"_s);
    EXPECT_TRUE(frmPactSZ::ForLine(approved)->Command1->isEnabled());

    // The operator holds item 65 by now and this line is not approved, so only the contract's
    // archived state can be what locks the dialogs.
    auto dialog = frmPactSZ::ForLine(archived);
    EXPECT_FALSE(dialog->Command1->isEnabled());
    EXPECT_TRUE(dialog->Text2->isReadOnly());
    EXPECT_TRUE(dialog->Text1->isReadOnly());
    EXPECT_TRUE(frmPactSZ::ForNewLine(2)->IsReadOnly());
    auto settle = frmContractSZSPJS::ForLine(archived);
    EXPECT_FALSE(settle->Command1->isEnabled());
    EXPECT_TRUE(settle->Text5->isReadOnly());
}

// The missing row has to be reported ahead of a bad amount: abc gives the same message as the
// valid 250. The text is set directly because the key filter would not let letters in.
TEST_F(PaymentDialogsTest, ALineDeletedWhileOpenGivesTheMissingRowMessage)
{
    const qint64 line = addLine(1, {.due = 100});
    for (const char16_t *typed : {u"250", u"abc"}) {
        auto dialog = frmPactSZ::ForLine(line);
        show(*dialog);
        gConn.execute(u"delete from T_ContractSZ"_s);
        dialog->Text2->setText(QString::fromUtf16(typed));
        desktop->messages.clear();
        click(dialog->Command1);
        EXPECT_EQ(prompts(), QStringList {u"对不起，未找到要修改的记录。"_s});
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(lineCount(), 0);
        addLine(1, {.due = 100});
        // Gives the fresh row the old ID, so that the second round can open the same line again.
        gConn.execute(u"update T_ContractSZ set ID=?"_s, {line});
    }
}

TEST_F(PaymentDialogsTest, SettlementDialogOpensWithTheLineAndChecksItsInput)
{
    const qint64 line = addLine(1, {.due = 1000});
    // Nulls in these columns must open as no chosen method, an invoice amount of 0 and an empty
    // text.
    gConn.execute(u"update T_ContractSZ set Zffs=null, Kpje=null, Ysdh=null where ID=?"_s, {line});
    auto dialog = frmContractSZSPJS::ForLine(line);
    show(*dialog);
    EXPECT_EQ(dialog->windowTitle(), u"审批结算"_s);
    EXPECT_EQ(dialog->Text5->text(), u"1000"_s);
    EXPECT_EQ(dialog->Text3->text(), u"0"_s);
    EXPECT_EQ(dialog->Text4->text(), u""_s);
    EXPECT_EQ(dialog->DTPicker3->date(), QDate(2024, 3, 5));
    EXPECT_EQ(dialog->Combo1->count(), 2);
    EXPECT_EQ(dialog->Combo1->currentIndex(), -1);
    EXPECT_EQ(dialog->Ysyfje->text(), u"1000"_s);

    struct Case {
        const char16_t *actual, *invoice;
        bool method;
        const char16_t *message;
    };
    // Each case spoils one field and leaves the other two valid, so exactly one message is
    // expected.
    const Case cases[] = {{u"x", u"0", true, u"实收（付）金额必须为数值型。"},
        {u"1000", u"", true, u"开票金额必须为数值型。"},
        {u"1000", u"0", false, u"付款方式为必填项。"}};
    for (const Case &c : cases) {
        desktop->messages.clear();
        typeInto(dialog->Text5, QString::fromUtf16(c.actual));
        typeInto(dialog->Text3, QString::fromUtf16(c.invoice));
        dialog->Combo1->setCurrentIndex(c.method ? 1 : -1);
        click(dialog->Command1);
        EXPECT_EQ(prompts(), QStringList {QString::fromUtf16(c.message)});
        EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
        EXPECT_TRUE(dialog->isVisible());
    }
    EXPECT_TRUE(column(line, u"Sssfje").isNull() || cents(line, u"Sssfje") == 0);
}

// Paying 1200 on a due 1000 raises no split question; the amount is simply stored. ISSP stays 0,
// so filling in a settlement does not approve the line.
TEST_F(PaymentDialogsTest, PlainSettlementReportsSuccessOnlyWhenTheLineExists)
{
    const qint64 line = addLine(1, {.due = 1000});
    auto dialog = frmContractSZSPJS::ForLine(line);
    show(*dialog);
    QList<int> saved;
    QObject::connect(dialog.get(), &SubRecordDialog::saved, [&](int tab) { saved << tab; });
    typeInto(dialog->Text5, u"1200"_s);
    dialog->Text1->setText(u"  尾款  "_s);
    dialog->Combo1->setCurrentIndex(1);
    click(dialog->Command1);
    EXPECT_EQ(prompts(), QStringList {u"结算金额填写成功。"_s});
    EXPECT_EQ(desktop->messages[0].icon(), 0);
    EXPECT_EQ(saved, QList<int> {1});
    EXPECT_EQ(cents(line, u"Sssfje"), 120000);
    EXPECT_EQ(column(line, u"Zffs").toInt(), 119);
    EXPECT_EQ(column(line, u"Spbz").toString(), u"尾款"_s);
    EXPECT_EQ(column(line, u"ISSP").toInt(), 0);

    auto gone = frmContractSZSPJS::ForLine(line);
    show(*gone);
    // A method is chosen so that the required-field check cannot stop the click before the missing
    // row is noticed.
    gone->Combo1->setCurrentIndex(0);
    gConn.execute(u"delete from T_ContractSZ"_s);
    desktop->messages.clear();
    click(gone->Command1);
    EXPECT_EQ(prompts(), QStringList {u"对不起，未找到要修改的记录。"_s});
    EXPECT_TRUE(gone->isVisible());
    EXPECT_EQ(lineCount(), 0);
}

TEST_F(PaymentDialogsTest, SplitSettlementRunsTheCompletionCheck)
{
    const QString question
        = u"实收（付）金额小于应收（付）金额。自动改变本计划金额并将余额拆分为新的收付计划吗？"_s;
    const QString ask = u"合同金额与实收（付）金额之和相等，是否将合同状态修改为【完成】状态？"_s;
    const QString told
        = u"该合同金额与实收（付）金额之和相等，已自动将该合同状态修改为【完成】状态。"_s;
    // One run of the split: the replies queued, the prompts expected, and the contract status and
    // line count afterwards. Status 47 means unchanged here and 115 completed.
    struct Case {
        const char *name;
        bool automatic;
        QList<int> answers;
        double approvedBefore;
        bool fromReport;
        const char16_t *typed;
        QStringList shown;
        int status;
        int lines; // after the split
    };
    // Each contract is worth 1000. With 700 settled before, paying 300 reaches 1000 and triggers
    // completion; with 100 before, the sum is 400 and the status stays. Answering No to the split
    // keeps two lines, while Yes adds a third for the balance.
    const Case cases[] = {
        {"No to the split", false, {vbNo}, 700, false, u"300", {question}, 47, 2},
        {"completion asked, Yes", false, {vbYes, vbYes}, 700, false, u"300", {question, ask}, 115,
            3},
        {"completion asked, No", false, {vbYes, vbNo}, 700, false, u"300", {question, ask}, 47, 3},
        {"automatic completion", true, {vbYes}, 700, true, u"300", {question, told}, 115, 3},
        // 999.4 + 0.1 + 0.2 is not 999.7 in floating point; in cents it is.
        {"amounts in cents", true, {vbYes}, 999.4 + 0.1 + 0.2, false, u"0.3", {question, told}, 115,
            3},
        {"not complete", false, {vbYes}, 100, false, u"300", {question}, 47, 3},
    };
    int contract = 10;
    for (const Case &c : cases) {
        // A new contract per case keeps a completed status from leaking into the next one. All
        // lines are deleted as well, because lineCount is compared with absolute numbers.
        ++contract;
        addContract(contract, 1000, true, c.automatic);
        gConn.execute(u"delete from T_ContractSZ"_s);
        addLine(contract, {.due = c.approvedBefore, .settled = c.approvedBefore, .approved = true});
        const qint64 line = addLine(contract, {.due = 1000});
        auto dialog = frmContractSZSPJS::ForLine(line);
        show(*dialog);
        // A Label3 of 1 marks the dialog as opened from the report; it then saves and closes
        // without emitting saved.
        if (c.fromReport)
            dialog->Label3->setText(u"1"_s);
        int saved = 0;
        QObject::connect(dialog.get(), &SubRecordDialog::saved, [&] { ++saved; });
        typeInto(dialog->Text5, QString::fromUtf16(c.typed));
        dialog->Combo1->setCurrentIndex(0);
        desktop->messages.clear();
        desktop->answers.clear();
        for (int a : c.answers)
            desktop->answers.enqueue(a);
        click(dialog->Command1);
        EXPECT_EQ(prompts(), c.shown) << c.name;
        EXPECT_EQ(status(contract), c.status) << c.name;
        EXPECT_EQ(lineCount(), c.lines) << c.name;
        EXPECT_EQ(dialog->isVisible(), c.answers.first() == vbNo) << c.name;
        EXPECT_EQ(saved, (c.answers.first() == vbYes && !c.fromReport) ? 1 : 0) << c.name;
    }
}

} // namespace
