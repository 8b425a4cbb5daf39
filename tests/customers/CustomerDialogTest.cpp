/*
 * Takes the customer dialog from its entries through the checks to the row in T_Customer. For new
 * records newDialog opens the dialog with a category and fillValid adds the least that a save
 * accepts; a test then spoils or changes single fields and clicks Command2. Existing records are
 * loaded with PrepareRow instead. Results are read in three places: the messages on desktop, the
 * state and focus of the dialog, and the stored row.
 */
#include "tests/customers/CustomerFixture.h"

#include "customers/frmCustomer.h"
#include "platform/ui/ComboBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Supplies a shown dialog and a set of valid entries, so that each test states only what differs
// from a successful save.
class CustomerDialogTest : public CustomerFixture {
protected:
    // A dialog for a new record of the customer list, category 2 preset.
    std::unique_ptr<frmCustomer> newDialog(const QString &key = u"Child2"_s)
    {
        // The dialog is shown and waited for because the tests send it key and mouse events and
        // look at its focus. The wait uses EXPECT, as ASSERT cannot be used in a function that
        // returns a value.
        auto dialog = std::make_unique<frmCustomer>();
        dialog->PrepareNew(frmCustomer::Origin::CustomerList, key);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    // Expects Text1 to be empty, since typeText adds to what is there. The department is saved
    // from the Tag property, 5 here, while the text of Text15 only has to be filled. Index 1 of
    // Combo1 is saved as 21.
    static void fillValid(frmCustomer &d)
    {
        typeText(d.Text1, u"北京建材"_s);
        d.Text15->setText(u"\\\\销售部"_s);
        d.Text15->setProperty("Tag", u"5"_s);
        d.Combo1->setCurrentIndex(1);
    }
};

TEST_F(CustomerDialogTest, ChecksRunInOrderWithTheirMessages)
{
    struct Case {
        const char *name;
        std::function<void(frmCustomer &)> spoil;
        const char16_t *message; // null: saved
        const char16_t *focus;
    };
    // Several cases spoil two fields at once to pin the order: a blank name wins over a missing
    // category path, the department over the type, and the type over a bad e-mail. Both category
    // cases give the same message but differ in where the focus goes. A single blank counts as an
    // entered e-mail and is refused, though a field left empty is accepted.
    const Case cases[] = {
        {"blank name",
            [](frmCustomer &d) {
                d.Text1->setText(u"   "_s);
                d.Text14->clear();
            },
            u"客商名称不能为空。", u"Text1"},
        {"empty category id", [](frmCustomer &d) { d.ClassID->setText(QString()); },
            u"客商分类不能为空。", u"Command1"},
        {"no category path", [](frmCustomer &d) { d.Text14->setText(u" "_s); },
            u"客商分类不能为空。", u"Text14"},
        {"no department",
            [](frmCustomer &d) {
                d.Text15->clear();
                d.Combo1->setCurrentIndex(-1);
            },
            u"所属部门不能为空。", u"Text15"},
        {"no type",
            [](frmCustomer &d) {
                d.Combo1->setCurrentIndex(-1);
                d.Text8->setText(u"x"_s);
            },
            u"客商类型不能为空。", u"Combo1"},
        {"a single blank as e-mail", [](frmCustomer &d) { d.Text8->setText(u" "_s); },
            u"邮箱不正确。正确邮箱格式如:service@example.com", u"Text8"},
        {"capital e-mail", [](frmCustomer &d) { d.Text8->setText(u"LI.MING@BJJC.COM.CN"_s); },
            nullptr, nullptr},
        {"address among words",
            [](frmCustomer &d) { d.Text8->setText(u" 邮箱 li@bjjc.cn 办公 "_s); }, nullptr,
            nullptr},
    };
    for (const Case &c : cases) {
        // A fresh dialog for each case keeps one case's entries out of the next. Rows of saved
        // cases stay in the table, so the count is taken anew before each click.
        auto d = newDialog();
        fillValid(*d);
        c.spoil(*d);
        desktop->messages.clear();
        const int before = count(u"SELECT COUNT(*) FROM T_Customer"_s);
        QTest::mouseClick(d->Command2, Qt::LeftButton);
        // Exactly one message: the checks stop at the first failure, and a successful save says
        // only that.
        ASSERT_EQ(desktop->messages.size(), 1) << c.name;
        if (c.message) {
            EXPECT_EQ(desktop->messages[0].prompt, QString::fromUtf16(c.message)) << c.name;
            EXPECT_EQ(desktop->messages[0].icon(), vbCritical) << c.name;
            EXPECT_EQ(d->focusWidget()->objectName(), QString::fromUtf16(c.focus)) << c.name;
            EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_Customer"_s), before) << c.name;
            EXPECT_TRUE(d->isVisible()) << c.name;
        } else {
            EXPECT_EQ(desktop->messages[0].prompt, u"新增成功。"_s) << c.name;
            EXPECT_EQ(desktop->messages[0].icon(), 0) << c.name;
            EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_Customer"_s), before + 1) << c.name;
        }
    }
    // The stored e-mail is as typed, trimmed.
    EXPECT_EQ(gConn.scalar(u"SELECT Office_Email FROM T_Customer ORDER BY ID DESC"_s).toString(),
        u"邮箱 li@bjjc.cn 办公"_s);
}

TEST_F(CustomerDialogTest, SavedRowHoldsTheEntriesTrimmedWithOperatorAndTime)
{
    logInClerk({19});
    auto d = newDialog();
    fillValid(*d);
    d->Text1->setText(u"  北京建材  "_s);
    d->Text2->setText(u" 海淀区 "_s);
    d->Text13->setPlainText(u" 老客户\n"_s);
    d->Check2->setChecked(true);
    int refreshed = 0;
    // The list learns of a new record through this signal, which must come once for each save.
    QObject::connect(d.get(), &frmCustomer::refreshList, [&] { ++refreshed; });
    QTest::mouseClick(d->Command2, Qt::LeftButton);
    EXPECT_EQ(refreshed, 1);
    EXPECT_FALSE(d->isVisible());
    // No WHERE is needed, as this save wrote the only row of the table.
    QSqlQuery q
        = gConn.query(u"SELECT Customer_Name, Customer_JC, ClassID, SSBM, CustomerXZ, "
                      "Customer_Address, Memo, IsUse, AddRen, AddTime, GUID FROM T_Customer"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"北京建材"_s);
    // The short name is made of the initials of the four characters, B, J, J and C.
    EXPECT_EQ(q.value(1).toString(), u"BJJC"_s);
    EXPECT_EQ(q.value(2).toInt(), 2);
    EXPECT_EQ(q.value(3).toInt(), 5);
    EXPECT_EQ(q.value(4).toInt(), 21);
    EXPECT_EQ(q.value(5).toString(), u"海淀区"_s);
    EXPECT_EQ(q.value(6).toString(), u"老客户"_s);
    EXPECT_EQ(q.value(7).toInt(), 1);
    EXPECT_EQ(q.value(8).toString(), u"clerk"_s);
    // The exact time can be expected only because the fixture's clock stands still.
    EXPECT_EQ(q.value(9).toString(), u"2024-03-05 09:30:15"_s);
    EXPECT_EQ(q.value(10).toString().size(), 32);
}

TEST_F(CustomerDialogTest, ShortCodeFollowsTheName)
{
    auto d = newDialog();
    // Each change of the name rebuilds the short code from the whole name, with Latin letters in
    // upper case: 北 gives B, and 北京a gives BJA.
    typeText(d->Text1, u"北"_s);
    EXPECT_EQ(d->Text3->text(), u"B"_s);
    typeText(d->Text1, u"京a"_s);
    EXPECT_EQ(d->Text3->text(), u"BJA"_s);
    // A short code set by hand lasts only until the name is next edited: Backspace leaves 北京, and
    // the code becomes BJ again.
    d->Text3->setText(u"自定"_s);
    QTest::keyClick(d->Text1, Qt::Key_Backspace);
    EXPECT_EQ(d->Text3->text(), u"BJ"_s);
    // Typed apostrophes and bars never arrive; Enter moves on.
    typeText(d->Text2, u"a'b|c"_s);
    EXPECT_EQ(d->Text2->text(), u"abc"_s);
    d->Text13->setFocus();
    typeText(d->Text13, u"一"_s);
    // In the multi-line box Enter both adds its line break and moves the focus on. Pending events
    // are processed first, so that a posted focus change has taken place before the check.
    QTest::keyClick(d->Text13, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(d->Text13->toPlainText(), u"一\n"_s);
    EXPECT_NE(d->focusWidget(), d->Text13);
    d->Text4->setFocus();
    QTest::keyClick(d->Text4, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(d->focusWidget(), d->Text5);
    EXPECT_TRUE(desktop->messages.isEmpty()); // Enter saves nothing
}

TEST_F(CustomerDialogTest, ContinuousAddKeepsCategoryWithItsPath)
{
    auto d = newDialog();
    // With Check1 ticked a save leaves the dialog open for the next record. The name and short
    // code are cleared, while the category, its path and the department's Tag stay.
    d->Check1->setChecked(true);
    for (const QString &name : {u"甲公司"_s, u"乙公司"_s}) {
        fillValid(*d);
        // Replaces the name that fillValid has just typed into the emptied box.
        d->Text1->setText(name);
        QTest::mouseClick(d->Command2, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(d->Text1->text().isEmpty());
        EXPECT_TRUE(d->Text3->text().isEmpty());
        EXPECT_EQ(d->ClassID->text(), u"2"_s);
        EXPECT_EQ(d->Text14->text(), u"\\\\国内\\\\华东"_s);
        EXPECT_EQ(d->Text15->property("Tag").toString(), u"5"_s);
    }
    QSqlQuery q
        = gConn.query(u"SELECT ClassID, SSBM, CustomerXZ, GUID FROM T_Customer ORDER BY ID"_s);
    QSet<QString> guids;
    while (q.next()) {
        EXPECT_EQ(q.value(0).toInt(), 2);
        EXPECT_EQ(q.value(1).toInt(), 5);
        EXPECT_EQ(q.value(2).toInt(), 21);
        guids << q.value(3).toString();
    }
    // A set drops duplicates, so two entries prove that the second record did not reuse the first
    // one's GUID.
    EXPECT_EQ(guids.size(), 2);

    // From the top node no category is preset and the save asks for one.
    auto top = newDialog(u"Root"_s);
    // An id of 0 counts as no category, so the save is refused although the remaining entries are
    // valid.
    EXPECT_EQ(top->ClassID->text(), u"0"_s);
    fillValid(*top);
    desktop->messages.clear();
    QTest::mouseClick(top->Command2, Qt::LeftButton);
    EXPECT_EQ(desktop->messages[0].prompt, u"客商分类不能为空。"_s);
}

TEST_F(CustomerDialogTest, ModifyWritesTheRowOrReportsItGone)
{
    const qint64 id = addCustomer(u"甲公司"_s, 2, 7, 0, u"zhang"_s, u"JGS"_s);
    // The blanks are put into the database directly, to show that loading trims them too.
    gConn.execute(u"UPDATE T_Customer SET Office_Tel=' 010 ' WHERE ID=?"_s, {id});
    logInClerk({25});
    frmCustomer d;
    ASSERT_TRUE(d.PrepareRow(id, false));
    EXPECT_EQ(d.windowTitle(), u"修改客商信息"_s);
    EXPECT_EQ(d.Text3->text(), u"JGS"_s); // the stored short name, not the initials
    EXPECT_EQ(d.Text4->text(), u"010"_s);
    EXPECT_EQ(d.Combo1->currentText(), u"客户"_s);
    d.Text2->setText(u"上海"_s);
    QTest::mouseClick(d.Command2, Qt::LeftButton);
    EXPECT_EQ(desktop->messages.last().prompt, u"修改成功。"_s);
    QSqlQuery q
        = gConn.query(u"SELECT Customer_Address, AddRen, GUID FROM T_Customer WHERE ID=?"_s, {id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"上海"_s);
    EXPECT_EQ(q.value(1).toString(), u"clerk"_s); // now the modifier's own record
    // A modification keeps the GUID the record had, unlike AddRen, which is overwritten.
    EXPECT_EQ(q.value(2).toString(), u"G-甲公司"_s);

    // Loaded before the row is deleted, so the save is what discovers the loss. The count of 0
    // shows that it does not insert a new row instead.
    frmCustomer gone;
    ASSERT_TRUE(gone.PrepareRow(id, false));
    gConn.execute(u"DELETE FROM T_Customer"_s);
    QTest::mouseClick(gone.Command2, Qt::LeftButton);
    EXPECT_EQ(desktop->messages.last().prompt, u"未找到待修改的记录。"_s);
    EXPECT_EQ(desktop->messages.last().icon(), vbCritical);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_Customer"_s), 0);
    EXPECT_FALSE(gone.PrepareRow(id, true));
}

TEST_F(CustomerDialogTest, LabelsTakeTheCaptionOfTheirNumber)
{
    // Stored out of order: each row still captions the label of its number.
    gConn.execute(u"UPDATE T_DataFiled SET field_name='单位名称' WHERE field_table='T_Customer' "
                  "AND field_objid=2"_s);
    // Moves the row for label 0 behind the others. Captions handed out in row order would then all
    // shift, whereas matching by field_objid still gives label 0 its own.
    gConn.execute(u"UPDATE T_DataFiled SET ID=ID+1000 WHERE field_table='T_Customer' AND "
                  "field_objid=0"_s);
    gConn.execute(u"DELETE FROM T_DataFiled WHERE field_table='T_Customer' AND field_objid=15"_s);
    frmCustomer d;
    EXPECT_EQ(d.Label1[0]->text(), u"客商分类"_s);
    EXPECT_EQ(d.Label1[1]->text(), u"所属部门"_s);
    EXPECT_EQ(d.Label1[2]->text(), u"单位名称"_s);
    EXPECT_EQ(d.Label1[15]->text(), u"备 注"_s); // no row: the default
}

TEST_F(CustomerDialogTest, OnlyWebAddressesOpen)
{
    frmCustomer d;
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"www.bjjc.com.cn", u"http://www.bjjc.com.cn"},
        {u"https://bjjc.cn/about", u"https://bjjc.cn/about"},
        {u"file:///etc/passwd", nullptr},
        {u"/usr/bin/xterm", nullptr},
        {u"javascript:alert(1)", nullptr},
        {u"", nullptr},
    };
    for (const auto &[typed, opened] : cases) {
        // Cleared for each case, otherwise an address opened earlier would count for the next one.
        desktop->opened.clear();
        d.Text9->setText(QString::fromUtf16(typed));
        QTest::mouseDClick(d.Text9, Qt::LeftButton);
        EXPECT_EQ(
            desktop->opened, opened ? QStringList {QString::fromUtf16(opened)} : QStringList {})
            << QString::fromUtf16(typed).toStdString();
    }
}

} // namespace

namespace {

TEST_F(CustomerDialogTest, AFailingDatabaseKeepsTheDialogOpenWithItsEntries)
{
    auto d = newDialog();
    fillValid(*d);
    // The dialog is already filled when the table disappears, so the failure falls in the save
    // itself. The user must see one error and keep the entries for another try.
    gConn.execute(u"ALTER TABLE T_Customer RENAME TO T_Customer_gone"_s);
    QTest::mouseClick(d->Command2, Qt::LeftButton);
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
    EXPECT_EQ(desktop->messages[0].title, gSysTitle);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->Text1->text(), u"北京建材"_s);
}

} // namespace
