/*
 * Drives the three record dialogs through their widgets, with real key and mouse events, and then
 * reads the stored rows. Dialogs come from factory functions, one for a new record of a contract
 * and one for an existing row, the latter giving nothing when the row is missing. Message boxes do
 * not appear but are collected in desktop->messages, which the tests read through prompts(). The
 * saved signal is watched with a spy, since the opener relies on its number to know what to
 * reload.
 */
#include "contracts/records/frmContractHTBG.h"
#include "contracts/records/frmPactExec.h"
#include "contracts/records/frmPacthttx.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DatePicker.h"
#include "tests/contracts/records/PaymentFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The execution, reminder and manual change dialogs, typed into as an
// operator would and checked against the rows they leave.
class RecordDialogsTest : public PaymentFixture {
protected:
    // Two topics under parent 104; they are the two entries the reminder dialog is expected to
    // offer.
    RecordDialogsTest()
    {
        gConn.insert(u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {501, 104, u"付款"_s});
        gConn.insert(u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {502, 104, u"交货"_s});
    }

    template <class D> static void show(D &dialog)
    {
        dialog.show();
        // A fatal check ends only this helper, not the test that called it, so a window that never
        // appears is reported here and the test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    // Key by key; characters without a key of their own arrive as typed text.
    static void typeInto(QWidget *box, const QString &text)
    {
        box->setFocus();
        // Focus may land on an inner widget, such as the line edit of an editable combo box, and
        // the keys must go there. Without a focus widget they go to the box itself.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : box;
        for (const QChar ch : text) {
            if (ch.unicode() < 128) {
                QTest::keyClick(target, ch.toLatin1());
            } else {
                // Chinese characters have no key code, so the text of the event carries them.
                // Press and release are both sent, as keyClick does for the ASCII characters.
                QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(ch), {});
                QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(ch), {});
            }
        }
    }
    // Returns the first row only, so queries that can match several need an order. No row gives an
    // empty list, and NULL cells read as empty text.
    static QStringList row(const QString &sql, const QVariantList &binds = {})
    {
        QSqlQuery q = gConn.query(sql, binds);
        QStringList cells;
        if (q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
        }
        return cells;
    }
    // Counts the fields configured for contracts, so the combo box is compared with the table
    // instead of a fixed number.
    static int fieldCount()
    {
        return gConn
            .scalar(u"select count(*) from T_DataFiled where field_gettable='Contract_list'"_s)
            .toInt();
    }
    QStringList prompts() const
    {
        QStringList texts;
        for (const auto &m : desktop->messages)
            texts << m.prompt;
        return texts;
    }
};

// First a refused save, then two accepted ones from the same open dialog. Keeping the dialog open
// depends on Check1, which starts out checked here.
TEST_F(RecordDialogsTest, ExecutionRecordsAreTrimmedAndKeepAddingKeepsTheDate)
{
    auto dialog = frmPactExec::ForNewRecord(1);
    show(*dialog);
    QSignalSpy saved(dialog.get(), &SubRecordDialog::saved);
    EXPECT_EQ(dialog->windowTitle(), u"执行情况"_s);
    EXPECT_TRUE(dialog->Check1->isChecked());
    EXPECT_EQ(dialog->DTPicker1->date(), QDate(2024, 3, 5));

    // Blanks alone count as empty: one critical message and no row. They stay in the box, so the
    // text typed later also checks that leading blanks are trimmed.
    typeInto(dialog->Text2, u"   "_s);
    QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    EXPECT_EQ(prompts(), QStringList {u"执行情况不能为空。"_s});
    EXPECT_EQ(desktop->messages.value(0).icon(), vbCritical);
    EXPECT_EQ(gConn.scalar(u"select count(*) from T_ContractExec"_s).toInt(), 0);

    // Differs from the initial date, so the checks after saving can tell a kept date from one that
    // was reset.
    dialog->DTPicker1->setDate(QDate(2024, 2, 1));
    typeInto(dialog->Text4, u" 王五 "_s);
    typeInto(dialog->Text2, u"交付首批 "_s);
    // The apostrophe never gets in; Enter moves on out of the text box.
    typeInto(dialog->Text1, u"备'注"_s);
    QTest::keyClick(dialog->Text1, Qt::Key_Return);
    EXPECT_EQ(dialog->Text1->toPlainText(), u"备注"_s);
    QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    EXPECT_EQ(saved.size(), 1);
    // The signal carries 2 for execution records; manual changes send 4.
    EXPECT_EQ(saved.at(0).at(0).toInt(), 2);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->Text2->toPlainText().isEmpty());
    EXPECT_EQ(dialog->DTPicker1->date(), QDate(2024, 2, 1));
    EXPECT_EQ(row(u"select Contract_ID, Contract_Fzr, Contract_Exec, Contract_Memo, "
                  u"Contract_AddRen, Contract_Addtime, AddTime from T_ContractExec"_s),
        (QStringList {u"1"_s, u"王五"_s, u"交付首批"_s, u"备注"_s, u"Admin"_s,
            u"2024-02-01 00:00:00"_s, u"2024-03-05 09:30:15"_s}));

    // The date is not set again. Both rows having 2024-02-01 shows that the second save used the
    // one kept from the first.
    typeInto(dialog->Text2, u"第二批"_s);
    QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    EXPECT_EQ(gConn
                  .scalar(u"select count(*) from T_ContractExec where Contract_ID=1 and "
                          u"Contract_Addtime='2024-02-01 00:00:00'"_s)
                  .toInt(),
        2);
}

TEST_F(RecordDialogsTest, ModifyingAnExecutionRecordMakesTheOperatorItsAdder)
{
    const qint64 id = gConn.insert(u"T_ContractExec"_s,
        {u"Contract_ID"_s, u"Contract_Exec"_s, u"Contract_AddRen"_s, u"Contract_Addtime"_s},
        {1, u"旧"_s, u"li"_s, QDateTime(QDate(2023, 5, 6), QTime(0, 0))});
    // Changed before the dialog is opened, so the stored adder li can be told from the operator
    // zhao who saves.
    gUserAccount = u"zhao"_s;
    auto dialog = frmPactExec::ForRecord(id);
    ASSERT_TRUE(dialog);
    show(*dialog);
    EXPECT_EQ(dialog->windowTitle(), u"修改合同执行情况"_s);
    EXPECT_FALSE(dialog->Check1->isVisible());
    EXPECT_EQ(dialog->DTPicker1->date(), QDate(2023, 5, 6));
    // The cursor of a freshly filled box is at the start, so the typed character goes in front of
    // the old text and the result is 新旧.
    typeInto(dialog->Text2, u"新"_s);
    QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    // With Check1 hidden there is no adding on, and a successful save closes the dialog.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(row(u"select Contract_Exec, Contract_AddRen, AddTime from T_ContractExec"_s),
        (QStringList {u"新旧"_s, u"zhao"_s, u"2024-03-05 09:30:15"_s}));
    EXPECT_FALSE(frmPactExec::ForRecord(id + 1));

    // Deleted elsewhere while the dialog was open.
    auto again = frmPactExec::ForRecord(id);
    // The dialog holds its values already, so only saving can find out that the row is gone. It
    // must say so and must not insert the record anew.
    gConn.execute(u"delete from T_ContractExec"_s);
    QTest::mouseClick(again->Command1, Qt::LeftButton);
    EXPECT_EQ(prompts().value(0), QString::fromUtf16(SubRecordDialog::MissingRowText));
    EXPECT_EQ(gConn.scalar(u"select count(*) from T_ContractExec"_s).toInt(), 0);
}

TEST_F(RecordDialogsTest, RemindersKeepTheTypedTopicAndWriter)
{
    auto dialog = frmPacthttx::ForNewReminder(1);
    show(*dialog);
    EXPECT_EQ(dialog->windowTitle(), u"合同提醒"_s);
    EXPECT_FALSE(dialog->Check1->isChecked());
    EXPECT_EQ(dialog->Combo1->count(), 2);
    EXPECT_EQ(dialog->Combo1->currentText(), QString());

    struct Case {
        QString topic;
        bool refused;
    };
    // The refused topic comes first because the accepted one closes the dialog. Blanks alone are
    // refused, yet a real topic is stored with its surrounding blanks, unlike the texts of an
    // execution record.
    const Case cases[] = {{u"  "_s, true}, {u" 催款 "_s, false}};
    for (const Case &c : cases) {
        // Cleared for each case so that prompts() shows the messages of this case alone.
        desktop->messages.clear();
        dialog->Combo1->setEditText(QString());
        typeInto(dialog->Combo1, c.topic);
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
        EXPECT_EQ(prompts(), c.refused ? QStringList {u"事务主题不能为空。"_s} : QStringList {});
    }
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(row(u"select Contract_ID, Swzt, AddRen, Txrq, AddTime from T_ContractTx"_s),
        (QStringList {
            u"1"_s, u" 催款 "_s, QString(), u"2024-03-05 00:00:00"_s, u"2024-03-05 09:30:15"_s}));

    // A topic since removed from the dictionary shows as stored.
    const qint64 id = gConn.scalar(u"select ID from T_ContractTx"_s).toLongLong();
    // Writes a topic that is in neither dictionary entry, as if it had been removed after the
    // reminder was made.
    gConn.execute(u"update T_ContractTx set Swzt='旧主题', AddRen='钱' where ID=?"_s, {id});
    auto modify = frmPacthttx::ForReminder(id);
    ASSERT_TRUE(modify);
    EXPECT_EQ(modify->windowTitle(), u"修改合同提醒"_s);
    EXPECT_EQ(modify->Combo1->currentText(), u"旧主题"_s);
    // The old topic is shown as text only; it is not added to the two choices.
    EXPECT_EQ(modify->Combo1->count(), 2);
    EXPECT_EQ(modify->Text4->text(), u"钱"_s);
}

TEST_F(RecordDialogsTest, ManualChangeEntries)
{
    struct Case {
        int field; // -1: none chosen
        QString before, after;
        bool added;
    };
    // Only a truly empty new value or a missing field is refused. Three blanks are content and are
    // stored as they are, and an empty old value is allowed.
    const Case cases[] = {
        {0, QString(), u"新名称"_s, true},
        {1, u"100"_s, u"   "_s, true},
        {1, u"100"_s, QString(), false},
        {-1, QString(), u"200"_s, false},
    };
    QString lastField;
    for (const Case &c : cases) {
        desktop->messages.clear();
        // Rows add up over the cases, so each one is measured against the count just before it.
        const int before = gConn.scalar(u"select count(*) from T_ContractBG"_s).toInt();
        auto dialog = frmContractHTBG::ForNewEntry(1);
        show(*dialog);
        QSignalSpy saved(dialog.get(), &SubRecordDialog::saved);
        EXPECT_EQ(dialog->Combo1->currentIndex(), -1);
        EXPECT_EQ(dialog->Combo1->count(), fieldCount());
        dialog->Combo1->setCurrentIndex(c.field);
        // Remembers the field of the last accepted case, the second one, for the check of the
        // newest row after the loop.
        if (c.added)
            lastField = dialog->Combo1->currentText();
        typeInto(dialog->Text1, c.before);
        typeInto(dialog->Text2, c.after);
        QTest::mouseClick(dialog->Command2, Qt::LeftButton);
        // Either way the tab is reloaded and the dialog closes.
        EXPECT_EQ(saved.size(), 1);
        EXPECT_EQ(saved.value(0).value(0).toInt(), 4);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(gConn.scalar(u"select count(*) from T_ContractBG"_s).toInt(),
            before + (c.added ? 1 : 0));
        EXPECT_EQ(prompts(),
            c.added ? QStringList {} : QStringList {u"变更字段与变更后的内容不能为空。"_s});
    }
    // Newest first, so row() picks the entry going from 100 to three blanks. AddTime here holds
    // the day without the time, unlike the other two dialogs.
    EXPECT_EQ(row(u"select Contract_ID, BgfiledName, bgq, bgh, addren, AddTime from T_ContractBG "
                  u"order by ID desc"_s),
        (QStringList {
            u"1"_s, lastField, u"100"_s, u"   "_s, u"Admin"_s, u"2024-03-05 00:00:00"_s}));

    // Shown without an opener it can add nothing.
    frmContractHTBG bare;
    // The factory functions supply the contract and the field list; a dialog built directly has
    // the ID 0 and no fields to choose.
    EXPECT_EQ(bare.SaveID->text(), u"0"_s);
    EXPECT_EQ(bare.Combo1->count(), 0);
}

TEST_F(RecordDialogsTest, ACorrectedChangeEntryKeepsAFieldNoLongerListed)
{
    // Stores an entry whose field name must survive the correction even if the field list does not
    // offer it.
    const qint64 id
        = gConn.insert(u"T_ContractBG"_s, {u"Contract_ID"_s, u"BgfiledName"_s, u"bgq"_s, u"bgh"_s},
            {1, u"审批状态"_s, u"否"_s, u"是错"_s});
    auto dialog = frmContractHTBG::ForEntry(id);
    ASSERT_TRUE(dialog);
    show(*dialog);
    EXPECT_EQ(dialog->windowTitle(), u"修改合同变更"_s);
    EXPECT_EQ(dialog->Combo1->currentText(), u"审批状态"_s);
    // Replaces the whole text, where typing would insert in front of the stored value.
    dialog->Text2->setPlainText(u"是"_s);
    QTest::mouseClick(dialog->Command2, Qt::LeftButton);
    EXPECT_EQ(row(u"select BgfiledName, bgq, bgh, addren from T_ContractBG where ID=?"_s, {id}),
        (QStringList {u"审批状态"_s, u"否"_s, u"是"_s, u"Admin"_s}));
    // Still one row: the correction updated the entry and did not add a second.
    EXPECT_EQ(gConn.scalar(u"select count(*) from T_ContractBG"_s).toInt(), 1);
}

TEST_F(RecordDialogsTest, AFailingDatabaseIsShownOnceAndWritesNothing)
{
    // Fails every insert of a reminder inside the database, after the dialog's own checks have
    // passed.
    gConn.execute(u"create trigger fail_ins before insert on T_ContractTx "
                  u"begin select raise(abort, 'disk full'); end"_s);
    auto dialog = frmPacthttx::ForNewReminder(1);
    show(*dialog);
    // A topic has to be chosen, or the save would be refused for the empty topic and never reach
    // the trigger.
    dialog->Combo1->setCurrentIndex(0);
    QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    // Fatal, because the next lines index the first message. Exactly one also shows that the error
    // is not reported twice on its way up.
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_TRUE(desktop->messages[0].prompt.contains(u"disk full"_s));
    EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
    // Staying open lets the operator keep the input and try again.
    EXPECT_TRUE(dialog->isVisible());
}

} // namespace
