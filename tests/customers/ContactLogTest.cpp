/*
 * Drives the contact records of one customer from toolbar clicks through the dialog to the rows in
 * T_CustomerJL and back into the grid. Each test starts with openOnCustomer, which leaves the list
 * on the seeded customer with the contact tab showing. Dialogs opened by a click are handed to
 * desktop->onModal, questions take their reply from desktop->answers, and what was said collects
 * in desktop->messages. The callback and the replies must therefore be in place before the click
 * that needs them.
 */
#include "tests/customers/CustomerFixture.h"

#include "core/print/frmVSPrintReport.h"
#include "customers/frmCustomerJL.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DatePicker.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Seeds the dictionary entries behind the dialog's two combo boxes and one customer, so that the
// tests can expect fixed ids in the saved rows.
class ContactLogTest : public CustomerFixture {
protected:
    qint64 customer = 0;
    ContactLogTest()
    {
        // Entries under 32 fill Combo1 and those under 37 fill Combo2, in id order: index 1 of
        // Combo1 is saved as 41, index 0 of Combo2 as 45.
        for (const auto &[id, up, mc] : {std::tuple {40, 32, u"电话"_s}, {41, 32, u"面谈"_s},
                 {45, 37, u"重要"_s}, {46, 37, u"一般"_s}})
            gConn.insert(u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {id, up, mc});
        customer = addCustomer(u"甲公司"_s);
    }
    // The row is clicked before the tab button is pressed, because the contact commands work on
    // the customer selected in the grid.
    frmCustomerList &openOnCustomer()
    {
        frmCustomerList &list = open();
        list.Refresh();
        clickRow(list.grid(), customer);
        clickButton(list.Toolbar2, u"lxxx"_s);
        return list;
    }
    // Runs the dialog the next command opens through `fill`.
    void whenDialog(std::function<void(frmCustomerJL &)> fill)
    {
        // The callback keeps its own copy of fill, since it runs after this function has returned.
        // It stays set until replaced, and leaves dialogs of other types alone.
        desktop->onModal = [fill](QDialog *dialog) {
            if (auto *d = qobject_cast<frmCustomerJL *>(dialog))
                fill(*d);
            return 0;
        };
    }
};

TEST_F(ContactLogTest, AddModifyAndDeleteThroughTheTab)
{
    frmCustomerList &list = openOnCustomer();
    whenDialog([](frmCustomerJL &d) {
        EXPECT_EQ(d.windowTitle(), u"新增客商联系信息"_s);
        // A new record starts with no contact way chosen, and the reminder date stays disabled
        // until Check1 is ticked.
        EXPECT_EQ(d.Combo1->currentIndex(), -1);
        EXPECT_FALSE(d.DTPicker1->isEnabled());
        d.Combo1->setCurrentIndex(1);
        // The apostrophe and the bar are dropped on typing, while the outer blanks are kept and
        // stored.
        typeText(d.Text1, u" 谈了'价格| "_s);
        d.Text2->setText(u"clerk"_s);
        QTest::mouseClick(d.Check1, Qt::LeftButton);
        EXPECT_TRUE(d.DTPicker1->isEnabled());
        d.DTPicker1->setDate(QDate(2024, 4, 1));
        d.DTPicker2->setDate(QDate(2024, 3, 1));
        QTest::mouseClick(d.Command1, Qt::LeftButton);
    });
    logInClerk({35});
    clickButton(list.Toolbar6, u"xz"_s);
    EXPECT_EQ(prompts(), QStringList {u"新增客商联系信息成功。"_s});
    // Rows() counts the heading row, so 2 means one record.
    ASSERT_EQ(list.VS4->Rows(), 2);
    EXPECT_EQ(list.VS4->TextMatrix(1, 1), u"面谈"_s);
    EXPECT_EQ(list.VS4->TextMatrix(1, 7), u"小李"_s); // the operator of that account
    QSqlQuery q = gConn.query(u"SELECT Customer_ID, JLStyle, JLContent, JLZYD, IsTX, DayTx, "
                              "addren, addtime FROM T_CustomerJL"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), customer);
    EXPECT_EQ(q.value(1).toInt(), 41);
    EXPECT_EQ(q.value(2).toString(), u" 谈了价格 "_s);
    // Combo2 was left without a choice, which is stored as 0 and not as NULL.
    EXPECT_EQ(q.value(3).toInt(), 0);
    EXPECT_EQ(q.value(4).toInt(), 1);
    EXPECT_EQ(q.value(5).toString(), u"2024-04-01 00:00:00"_s);
    EXPECT_EQ(q.value(6).toString(), u"clerk"_s);
    EXPECT_EQ(q.value(7).toString(), u"2024-03-01 00:00:00"_s);
    // Column 0 of the grid carries the record's id; the checks after the modification use it to
    // find the row again.
    const qint64 id = list.VS4->TextMatrix(1, 0).toLongLong();

    // Modify: the reminder taken off leaves no date; the contact date stays.
    desktop->messages.clear();
    whenDialog([](frmCustomerJL &d) {
        EXPECT_EQ(d.windowTitle(), u"修改客商联系信息"_s);
        // The stored 0 matches no dictionary entry, so the box shows no choice.
        EXPECT_EQ(d.Combo2->currentIndex(), -1);
        EXPECT_EQ(d.DTPicker2->date(), QDate(2024, 3, 1));
        EXPECT_EQ(d.DTPicker1->date(), QDate(2024, 4, 1));
        // The record was loaded with the reminder on, so this click takes it off and DayTx must
        // become NULL.
        QTest::mouseClick(d.Check1, Qt::LeftButton);
        d.Combo2->setCurrentIndex(0);
        QTest::mouseClick(d.Command1, Qt::LeftButton);
    });
    list.VS4->setRow(1);
    clickButton(list.Toolbar6, u"xg"_s);
    EXPECT_EQ(prompts(), QStringList {u"修改成功。"_s});
    q = gConn.query(u"SELECT IsTX, DayTx, JLZYD, addtime FROM T_CustomerJL WHERE ID=?"_s, {id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_TRUE(q.value(1).isNull());
    EXPECT_EQ(q.value(2).toInt(), 45);
    EXPECT_EQ(q.value(3).toString(), u"2024-03-01 00:00:00"_s);
    EXPECT_EQ(list.VS4->TextMatrix(1, 4), u"不提醒"_s);

    // Delete two selected rows after one question; No deletes nothing.
    gConn.insert(u"T_CustomerJL"_s, {u"Customer_ID"_s, u"JLContent"_s, u"JLStyle"_s},
        {customer, u"再谈"_s, 40});
    // The row was inserted behind the grid's back; pressing the tab again reloads it, giving the
    // heading and two records.
    list.Toolbar2_ButtonClick(4);
    ASSERT_EQ(list.VS4->Rows(), 3);
    // The selection runs upwards from row 2 to row 1, and both records must still be deleted.
    list.VS4->setRow(2);
    list.VS4->setRowSel(1);
    desktop->messages.clear();
    desktop->answers.enqueue(vbNo);
    clickButton(list.Toolbar6, u"sc"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_CustomerJL"_s), 2);
    desktop->answers.enqueue(vbYes);
    clickButton(list.Toolbar6, u"sc"_s);
    // One question for each click, not for each record: the two prompts come from the refused and
    // the confirmed attempt.
    EXPECT_EQ(prompts(), (QStringList {u"确定删除此记录吗?"_s, u"确定删除此记录吗?"_s}));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_CustomerJL"_s), 0);
    EXPECT_EQ(list.VS4->Rows(), 1);
    EXPECT_EQ(list.PressedTab(), 4);
}

TEST_F(ContactLogTest, SaveRefusesInOrderAndKeepsTheDialogOpen)
{
    frmCustomerList &list = openOnCustomer();
    struct Case {
        const char *name;
        std::function<void(frmCustomerJL &)> fill;
        const char16_t *message;
    };
    // The first case also empties the content, so its message proves that the contact way is
    // checked first. The second shows that blanks alone do not count as content.
    const Case cases[] = {
        {"no way", [](frmCustomerJL &d) { d.Text1->setPlainText(QString()); }, u"请选择联系方式。"},
        {"blank content",
            [](frmCustomerJL &d) {
                d.Combo1->setCurrentIndex(0);
                d.Text1->setPlainText(u"  "_s);
            },
            u"联系内容不能为空。"},
    };
    for (const Case &c : cases) {
        frmCustomerJL d;
        d.PrepareNew(list.grid());
        c.fill(d);
        desktop->messages.clear();
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        ASSERT_EQ(desktop->messages.size(), 1) << c.name;
        EXPECT_EQ(desktop->messages[0].prompt, QString::fromUtf16(c.message));
        EXPECT_EQ(desktop->messages[0].style, vbQuestion | vbOKOnly);
    }
    // A record deleted meanwhile.
    const qint64 id = gConn.insert(u"T_CustomerJL"_s,
        {u"Customer_ID"_s, u"JLContent"_s, u"JLStyle"_s}, {customer, u"x"_s, 40});
    // The record is loaded while it exists and deleted before the save. The save must report it
    // missing and must not insert it anew.
    frmCustomerJL d;
    ASSERT_TRUE(d.PrepareModify(id));
    gConn.execute(u"DELETE FROM T_CustomerJL"_s);
    desktop->messages.clear();
    QTest::mouseClick(d.Command1, Qt::LeftButton);
    EXPECT_EQ(prompts(), QStringList {u"对不起，没有找到要修改的记录。"_s});
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_CustomerJL"_s), 0);

    // No customer in the list at save time: nothing written, nothing said.
    frmCustomerJL orphan;
    orphan.PrepareNew(list.grid());
    orphan.Combo1->setCurrentIndex(0);
    orphan.Text1->setPlainText(u"内容"_s);
    // Only the heading row is left. The customer is looked up in the grid when saving, so having
    // had one at PrepareNew is not enough.
    list.grid()->setRows(1);
    desktop->messages.clear();
    QTest::mouseClick(orphan.Command1, Qt::LeftButton);
    EXPECT_TRUE(desktop->messages.isEmpty());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_CustomerJL"_s), 0);
}

TEST_F(ContactLogTest, PrintTitlesTheCustomer)
{
    frmCustomerList &list = openOnCustomer();
    // Without records the command only reports that there is nothing to print.
    clickButton(list.Toolbar6, u"dy"_s);
    EXPECT_EQ(prompts(), QStringList {u"没有要输出的内容。"_s});
    gConn.insert(u"T_CustomerJL"_s, {u"Customer_ID"_s, u"JLContent"_s}, {customer, u"x"_s});
    list.Toolbar2_ButtonClick(4);
    QStringList titles;
    // The titles are read while the print dialog is open, from its fields rather than from printed
    // output.
    desktop->onModal = [&](QDialog *dialog) {
        if (auto *p = qobject_cast<frmVSPrintReport *>(dialog))
            titles << p->strReportTitle1 << p->strReportTitle2;
        return 0;
    };
    clickButton(list.Toolbar6, u"dy"_s);
    EXPECT_EQ(titles, (QStringList {u"客商联系信息表"_s, u"客商名称:甲公司"_s}));
}

} // namespace

namespace {

TEST_F(ContactLogTest, AFailingDatabaseIsReportedOnSaveAndDelete)
{
    frmCustomerList &list = openOnCustomer();
    gConn.insert(u"T_CustomerJL"_s, {u"Customer_ID"_s, u"JLContent"_s}, {customer, u"x"_s});
    list.Toolbar2_ButtonClick(4);
    frmCustomerJL d;
    d.PrepareNew(list.grid());
    d.Combo1->setCurrentIndex(0);
    d.Text1->setPlainText(u"内容"_s);
    // Renaming the table makes each statement on it fail while the connection stays usable. The
    // grid and the dialog are filled before this, so only the save and the delete meet the error.
    gConn.execute(u"ALTER TABLE T_CustomerJL RENAME TO T_CustomerJL_gone"_s);
    QTest::mouseClick(d.Command1, Qt::LeftButton);
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].icon(), vbCritical);

    list.VS4->setRow(1);
    desktop->answers.enqueue(vbYes);
    clickButton(list.Toolbar6, u"sc"_s);
    // The failed save left one message; the delete adds its question and then its own error, which
    // is the third.
    ASSERT_EQ(desktop->messages.size(), 3);
    EXPECT_EQ(desktop->messages[2].icon(), vbCritical);
    EXPECT_EQ(list.VS4->Rows(), 2); // not reloaded
}

} // namespace
