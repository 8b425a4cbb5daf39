/*
 * Exercises the contract dialog frmPactMdy from preparing it to the stored row: new contracts,
 * modifications, copies, numbering from a template and the change log. A test calls PrepareNew,
 * PrepareModify or PrepareCopy first, since these load the widgets and settle whether OK inserts
 * or updates, then alters widgets and triggers Command2. Results are read from three places: the
 * messages in desktop->messages, the dialog's result, and the tables T_Contract and T_ContractBG.
 * Picked values have two halves, the visible text and an id in the "Tag" property, and tests that
 * imitate a picker must set both. The expected dates and numbers assume the clock stands at 5
 * March 2024.
 */
#include "categories/frmClassSelected.h"
#include "categories/frmDataIndex.h"
#include "core/grid/VSFlexGroup.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VSFlexGrid.h"
#include "tests/contracts/records/RecordsFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QStackedWidget>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

using PactMdyTest = RecordsTest;

// Asks the database and not the dialog, whose number box may be cleared, trimmed or showing a
// template.
QString storedBh(qint64 id)
{
    return gConn.scalar(u"SELECT Bh FROM T_Contract WHERE ID=?"_s, {id}).toString();
}

// Each check in its place: with every entry missing, OK names the first one;
// filling it lets OK name the next, until the contract is saved.
TEST_F(PactMdyTest, ChecksInOrderThenInsert)
{
    frmPactMdy d;
    ASSERT_TRUE(d.PrepareNew(frmPactMdy::Origin::ContractList));
    // Keep-adding is switched off so that the final save closes the dialog with Accepted.
    d.Check2->setChecked(false);
    d.show();
    d.activateWindow();
    // Focus is checked at every step, so the window is shown and activated before the first click.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // A bad amount is planted at the start; it must stay unreported until the four entries checked
    // before it are in order.
    d.Text13->setText(u"1.2.3"_s);
    d.Text2->setText(u"\\\\销售合同"_s); // a path without its id is no choice

    // One check of the save: the message, the widget that gets the focus, and the entry that
    // satisfies it. The array order is the order of the checks, so moving a check in the dialog
    // means moving its step here.
    struct Step {
        QString message;
        QWidget *focus;
        std::function<void()> fix;
    } steps[] = {
        {u"请填写合同编号。"_s, d.Text1, [&] { d.Text1->setText(u"  HT-9 "_s); }},
        {u"请填写合同名称。"_s, d.Text4, [&] { d.Text4->setText(u" 2024-3-9 "_s); }},
        {u"请选择合同分类。"_s, d.Text2, [&] { d.Text2->setProperty("Tag", u"3"_s); }},
        {u"请选择业务员。"_s, d.Combo1, [&] { d.Combo1->selectItemData(202); }},
        {u"合同金额必须为数值型。"_s, d.Text13, [&] { d.Text13->setText(u"12.345"_s); }},
        {u"请选择币种。"_s, d.Combo4, [&] { d.Combo4->selectItemData(206); }},
        {u"请选择合同所属部门。"_s, d.Text10,
            [&] {
                // A picked department needs its path and its id; the two customers below are
                // filled in the same way.
                d.Text10->setText(u"\\\\总部"_s);
                d.Text10->setProperty("Tag", u"5"_s);
            }},
        {u"请选择甲方单位。"_s, d.Text16,
            [&] {
                d.Text16->setText(u"甲公司"_s);
                d.Text16->setProperty("Tag", u"1"_s);
            }},
        {u"请选择乙方单位。"_s, d.Text12,
            [&] {
                d.Text12->setText(u"乙公司"_s);
                d.Text12->setProperty("Tag", u"2"_s);
            }},
        {u"请选择合同收付类型。"_s, d.Combo2, [&] { d.Combo2->selectItemData(11); }},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.message.toStdString());
        desktop->messages.clear();
        // Exactly one message may appear: the save stops at the first failing check and does not
        // list the rest.
        QTest::mouseClick(d.Command2, Qt::LeftButton);
        ASSERT_EQ(desktop->messages.size(), 1);
        EXPECT_EQ(desktop->messages[0].prompt, s.message);
        EXPECT_EQ(desktop->messages[0].icon(), vbInformation);
        EXPECT_EQ(desktop->messages[0].title, gSysTitle);
        EXPECT_EQ(d.focusWidget(), s.focus);
        EXPECT_EQ(count(u"T_Contract"_s), 0);
        s.fix();
    }
    desktop->messages.clear();
    // Text in a custom number field is no reason to refuse the save; it is stored as 0, unlike the
    // contract amount, which must be numeric.
    d.Text19->setText(u"abc"_s);
    d.Text20->setText(u"2.5"_s);
    // The main content keeps its blanks on the way into HTZYNR, while number, name and address are
    // stored trimmed.
    d.Text3->setPlainText(u"  主要内容  "_s);
    d.Text22->setText(u" 北京 "_s);
    QTest::mouseClick(d.Command2, Qt::LeftButton);
    EXPECT_EQ(prompts(), QStringList {u"新增成功(请刷新)。"_s});
    EXPECT_EQ(desktop->messages[0].icon(), 0);
    EXPECT_EQ(d.result(), QDialog::Accepted);

    QSqlQuery q = gConn.query(u"SELECT * FROM T_Contract"_s);
    ASSERT_TRUE(q.next());
    const QSqlRecord r = q.record();
    EXPECT_EQ(r.value(u"Bh"_s).toString(), u"HT-9"_s);
    EXPECT_EQ(r.value(u"MC"_s).toString(), u"2024-3-9"_s); // a name is no date
    EXPECT_EQ(r.value(u"XmID"_s).toInt(), 0);
    EXPECT_EQ(r.value(u"YWY"_s).toInt(), 202);
    // Compared in whole hundredths to stay clear of binary fractions: 12.345 times 100 rounds to
    // 1235.
    EXPECT_EQ(qRound64(r.value(u"ZJE"_s).toDouble() * 100), 1235);
    // The pickers were not touched, so the dates are the current day, stored with the time
    // 00:00:00.
    EXPECT_EQ(r.value(u"QDRQ"_s).toString(), u"2024-03-05 00:00:00"_s);
    EXPECT_EQ(r.value(u"D1"_s).toString(), u"2024-03-05 00:00:00"_s);
    EXPECT_EQ(r.value(u"QDDZ"_s).toString(), u"北京"_s);
    EXPECT_EQ(r.value(u"HTZYNR"_s).toString(), u"  主要内容  "_s);
    EXPECT_EQ(r.value(u"S1"_s).toDouble(), 0.0);
    EXPECT_EQ(r.value(u"S2"_s).toDouble(), 2.5);
    // A new contract starts in state 116, neither approved nor archived.
    EXPECT_EQ(r.value(u"HTZT"_s).toInt(), 116);
    EXPECT_EQ(r.value(u"ISSP"_s).toInt(), 0);
    EXPECT_EQ(r.value(u"ISGD"_s).toInt(), 0);
    EXPECT_EQ(r.value(u"ADDREN"_s).toString(), u"admin"_s);
    EXPECT_EQ(r.value(u"ADDTIME"_s).toString(), u"2024-03-05 00:00:00"_s);
    EXPECT_EQ(r.value(u"GUID"_s).toString().size(), 32);
}

// The number from each kind of template at the moment of the save (5 March 2024).
TEST_F(PactMdyTest, NumberFromTheTemplate)
{
    // In {R,4,1,R} the first figure is the width and the second the step. With 0001 and 0009
    // stored the next number is 0010: it follows the highest, not the first gap or the row count.
    // A12345 is wider than four digits and still goes on to A12346, and B003 with step 10 gives
    // B013. A token that cannot be filled, such as the project code without a project or an
    // unclosed sequence, stays in the number as written.
    struct Case {
        const char *what;
        QString rule;
        QStringList stored;
        bool project;
        QString expected; // empty: refused with failure
        QString failure;
    } cases[] = {
        {"nine stored", u"1:HT{YYYY}{M}{D}{R,4,1,R}"_s, {u"HT202403050001"_s, u"HT202403050009"_s},
            false, u"HT202403050010"_s, {}},
        {"none stored", u"1:HT{YYYY}{M}{D}{R,4,1,R}"_s, {}, false, u"HT202403050001"_s, {}},
        {"wider than the width", u"1:A{R,4,1,R}"_s, {u"A12345"_s}, false, u"A12346"_s, {}},
        {"step ten", u"1:B{R,3,10,R}"_s, {u"B003"_s}, false, u"B013"_s, {}},
        {"codes", u"1:{htcode}-{bmcode}-{xmxxcode}-{YY}{R,2,1,R}"_s, {}, true,
            u"XS-BM1-XM-01-2401"_s, {}},
        {"no project keeps its token", u"1:{xmxxcode}{R,2,1,R}"_s, {}, false, u"{xmxxcode}01"_s,
            {}},
        {"no sequence", u"1:GD-{YYYY}"_s, {}, false, u"GD-2024"_s, {}},
        {"sequence token not closed", u"1:C{R,4,1"_s, {}, false, u"C{R,4,1"_s, {}},
        {"refused step", u"1:D{R,4,0,R}"_s, {}, false, {}, u"编号规则的增量必须大于0。"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The sequence depends on the numbers already stored, so the contracts of the case before
        // must go.
        gConn.execute(u"DELETE FROM T_Contract"_s);
        for (const QString &bh : c.stored)
            addContract(bh);
        // The rule has to be in place before PrepareNew, which puts the template into the number
        // box and locks it.
        setRule(c.rule);
        desktop->messages.clear();
        frmPactMdy d;
        ASSERT_TRUE(d.PrepareNew(frmPactMdy::Origin::MainWindow));
        EXPECT_FALSE(d.Text1->isEnabled());
        // Tag "1" goes with the locked box and marks the text as a template still to be turned
        // into a number.
        EXPECT_EQ(d.Text1->property("Tag").toString(), u"1"_s);
        fillRequired(d);
        if (c.project) {
            d.Text8->setText(u"滨江工程"_s);
            d.Text8->setProperty("Tag", u"7"_s);
        }
        d.Check2->setChecked(false);
        d.Command2_Click();
        // The refusal comes at the save, not on opening: the step of 0 is reported and no row is
        // added to the stored ones.
        if (c.expected.isEmpty()) {
            EXPECT_EQ(prompts(), QStringList {c.failure});
            EXPECT_EQ(count(u"T_Contract"_s), c.stored.size());
            EXPECT_NE(d.result(), QDialog::Accepted);
            continue;
        }
        EXPECT_EQ(prompts(), QStringList {u"新增成功(请刷新)。"_s});
        // The newest id comes first, so the scalar is the number just saved and not one stored for
        // the case.
        EXPECT_EQ(
            gConn.scalar(u"SELECT Bh FROM T_Contract ORDER BY ID DESC"_s).toString(), c.expected);
    }
}

TEST_F(PactMdyTest, AutoNumberButton)
{
    frmPactMdy d;
    setRule(u"0:HT{YYYY}{R,3,1,R}"_s);
    ASSERT_TRUE(d.PrepareNew(frmPactMdy::Origin::ContractList));
    d.Text1->setText(u"typed"_s);
    // Pressed once with numbering off and once with it on. Both times the missing category is
    // reported, so that check comes before the rule is looked at.
    d.Command8_Click();
    setRule(u"1:HT{YYYY}{R,3,1,R}"_s);
    d.Command8_Click();
    EXPECT_EQ(prompts(),
        (QStringList {u"自动生成编号需要先选择好信息所属分类。"_s,
            u"自动生成编号需要先选择好信息所属分类。"_s}));
    d.Text2->setText(u"\\\\销售合同"_s);
    d.Text2->setProperty("Tag", u"3"_s);
    setRule(u"0:HT{YYYY}{R,3,1,R}"_s);
    desktop->messages.clear();
    // Now the category is there and the rule is off, which is the second refusal; the typed number
    // must survive it.
    d.Command8_Click();
    EXPECT_EQ(prompts(), QStringList {u"暂未开启自动编号。请在设置》参数》编号设置中进行修改"_s});
    EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
    EXPECT_EQ(d.Text1->text(), u"typed"_s);
    setRule(u"1:HT{YYYY}{R,3,1,R}"_s);
    addContract(u"HT2024004"_s);
    // The button must also write into a locked box.
    d.Text1->setEnabled(false);
    d.Command8_Click();
    EXPECT_EQ(d.Text1->text(), u"HT2024005"_s);
    // Nothing was saved in between, so a second press gives 005 again: the button only reads the
    // highest stored number and reserves nothing.
    d.Command8_Click();
    EXPECT_EQ(d.Text1->text(), u"HT2024005"_s);
}

// The number is trimmed before it is tested; a modification may keep its own.
TEST_F(PactMdyTest, DuplicateNumbers)
{
    const qint64 first = addContract(u"HT-1"_s);
    const qint64 second = addContract(u"HT-2"_s);
    frmPactMdy add;
    ASSERT_TRUE(add.PrepareNew(frmPactMdy::Origin::ContractList));
    // Differs from the stored HT-1 in blanks and letter case, and still counts as the same number.
    fillRequired(add, u"  ht-1 "_s);
    add.Command2_Click();
    EXPECT_EQ(prompts(), QStringList {u"合同编号不能重复。"_s});
    EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
    EXPECT_EQ(count(u"T_Contract"_s), 2);
    // A refused save leaves the text as typed; the trimmed form is used for the test and for
    // storing only.
    EXPECT_EQ(add.Text1->text(), u"  ht-1 "_s);

    desktop->messages.clear();
    frmPactMdy own;
    ASSERT_TRUE(own.PrepareModify(second));
    // The contract's own row must be left out of the search for duplicates, or no contract could
    // be saved under its old number.
    own.Text1->setText(u" HT-2"_s);
    own.Command2_Click();
    EXPECT_EQ(prompts(), QStringList {u"修改成功(请刷新)。"_s});
    EXPECT_EQ(storedBh(second), u"HT-2"_s);

    desktop->messages.clear();
    frmPactMdy other;
    ASSERT_TRUE(other.PrepareModify(second));
    other.Text1->setText(u"HT-1 "_s);
    other.Command2_Click();
    EXPECT_EQ(prompts(), QStringList {u"合同编号不能重复。"_s});
    EXPECT_EQ(storedBh(second), u"HT-2"_s);
    EXPECT_EQ(storedBh(first), u"HT-1"_s);

    // The database itself refuses a second equal number.
    EXPECT_THROW(gConn.insert(u"T_Contract"_s, {u"Bh"_s}, {u"HT-1"_s}), DbError);
}

// Another workstation stores the same number while this one saves: the save
// waits for its lock and then refuses the number.
TEST_F(PactMdyTest, TwoWorkstationsSavingOneNumber)
{
    // Two flags pace the threads: holding tells that the other connection has written its row,
    // release lets it go on to commit.
    std::atomic<bool> holding = false;
    std::atomic<bool> release = false;
    const QString file = ws.databaseFile();
    std::thread other([&] {
        // The peer opens a connection of its own inside the thread; a lock between workstations
        // shows only between separate connections.
        Database peer;
        QString error;
        ASSERT_TRUE(peer.open(u"Data Source=sqlite;Initial Catalog="_s + file, {}, &error))
            << error.toStdString();
        Transaction t(peer);
        peer.insert(u"T_Contract"_s, {u"Bh"_s}, {u"HT-RACE"_s});
        // Set after the insert, so that from here on the peer's open transaction holds the write
        // lock.
        holding = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Keeps the transaction open a little longer, so that the save in the main thread runs
        // into the lock and has to wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        t.commit();
    });
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    frmPactMdy d;
    ASSERT_TRUE(d.PrepareNew(frmPactMdy::Origin::ContractList));
    fillRequired(d, u"HT-RACE"_s);
    // Must come before the click. The save blocks until the peer commits, and the peer commits
    // only after this flag, so the other order would leave each waiting for the other.
    release = true;
    d.Command2_Click();
    // Joined before the table is counted, so the peer's commit is certain to be done. The one row
    // left is the peer's.
    other.join();
    EXPECT_EQ(prompts(), QStringList {u"合同编号不能重复。"_s});
    EXPECT_EQ(count(u"T_Contract"_s), 1);
}

// Should the number slip past the test, the unique index's refusal reads as
// the same message and nothing is stored.
TEST_F(PactMdyTest, UniqueIndexRefusalReadsAsDuplicate)
{
    // Just before the dialog's row goes in, the trigger stores another with the same number, after
    // the duplicate test has already passed. The WHEN clause keeps the trigger from acting on its
    // own row, whose name is 'x'. The index then refuses the outer insert, and the trigger's row
    // is undone with it, which is why the count is 0.
    gConn.execute(u"CREATE TEMP TRIGGER sneak BEFORE INSERT ON T_Contract WHEN NEW.MC<>'x' "
                  u"BEGIN INSERT INTO T_Contract (Bh, MC) VALUES (NEW.Bh, 'x'); END"_s);
    frmPactMdy d;
    ASSERT_TRUE(d.PrepareNew(frmPactMdy::Origin::ContractList));
    fillRequired(d, u"HT-5"_s);
    d.Command2_Click();
    EXPECT_EQ(prompts(), QStringList {u"合同编号不能重复。"_s});
    EXPECT_EQ(count(u"T_Contract"_s), 0);
    EXPECT_NE(d.result(), QDialog::Accepted);
}

// One row per changed field, in the log's order, each kind of field.
TEST_F(PactMdyTest, ChangeRowsForEachKindOfField)
{
    // Prepares the two field names seen in the custom field case: F1 is logged under the new name
    // 合同类型, and S2, whose entry is gone, under an empty one.
    gConn.execute(u"UPDATE T_DataDictionary SET MC=? WHERE ID=90"_s, {u"合同类型"_s});
    gConn.execute(u"DELETE FROM T_DataDictionary WHERE ID=96"_s);
    // A third customer, so that a party can be changed to one not yet on the contract.
    gConn.insert(u"T_Customer"_s, {u"ID"_s, u"Customer_Name"_s}, {3, u"丙公司"_s});
    // "stored" overrides columns of the sample contract, "change" is what the operator does, and
    // "rows" is the log expected, each as field|old|new. Values are compared by meaning: a name
    // with blanks around it, or 1500.00 for 1500, is no change and writes nothing.
    struct Case {
        const char *what;
        QVariantMap stored;
        std::function<void(frmPactMdy &)> change;
        QStringList rows;
    } cases[] = {
        {"nothing", {}, [](frmPactMdy &) {}, {}},
        {"text trimmed", {}, [](frmPactMdy &d) { d.Text4->setText(u" 新合同 "_s); },
            {u"合同名称|旧合同|新合同"_s}},
        {"blanks only", {}, [](frmPactMdy &d) { d.Text4->setText(u" 旧合同 "_s); }, {}},
        {"number and amount in order", {},
            [](frmPactMdy &d) {
                // The amount is changed before the number, yet the number's row comes first: the
                // log follows its own field order, not the order of editing.
                d.Text13->setText(u"1500.5"_s);
                d.Text1->setText(u"HT-NEW"_s);
            },
            {u"合同编号|HT-C|HT-NEW"_s, u"总金额|1500|1500.5"_s}},
        {"same amount written otherwise", {},
            [](frmPactMdy &d) { d.Text13->setText(u"1500.00"_s); }, {}},
        {"date", {}, [](frmPactMdy &d) { d.DTPicker3->setDate(QDate(2024, 1, 12)); },
            {u"签定日期|2024-1-2|2024-1-12"_s}},
        {"stored time of day kept when the day stays",
            {{u"KSRQ"_s, QDateTime(QDate(2024, 1, 3), QTime(8, 5))}}, [](frmPactMdy &) {}, {}},
        {"stored time of day", {{u"KSRQ"_s, QDateTime(QDate(2024, 1, 3), QTime(8, 5))}},
            [](frmPactMdy &d) { d.DTPicker4->setDate(QDate(2024, 1, 4)); },
            {u"开始日期|2024-1-3 8:05:00|2024-1-4"_s}},
        {"dictionary", {}, [](frmPactMdy &d) { d.Combo1->selectItemData(202); },
            {u"业务员|张三|李四"_s}},
        {"department path", {},
            [](frmPactMdy &d) {
                // The log names departments by their full path, so moving up one level shows both
                // paths.
                d.Text10->setText(u"\\\\总部"_s);
                d.Text10->setProperty("Tag", u"5"_s);
            },
            {u"所属部门|\\\\总部\\\\销售部|\\\\总部"_s}},
        {"category writes none", {},
            [](frmPactMdy &d) {
                // The category is stored with the contract, but a change of it is not logged.
                d.Text2->setText(u"\\\\销售合同\\\\设备"_s);
                d.Text2->setProperty("Tag", u"4"_s);
            },
            {}},
        {"picked party", {},
            [](frmPactMdy &d) {
                d.Text12->setText(u"丙公司"_s);
                d.Text12->setProperty("Tag", u"3"_s);
            },
            {u"乙方单位|乙公司|丙公司"_s}},
        {"project for none", {},
            [](frmPactMdy &d) {
                d.Text8->setText(u"滨江工程"_s);
                d.Text8->setProperty("Tag", u"7"_s);
            },
            {u"项目名称||滨江工程"_s}},
        {"custom text, number and date", {},
            [](frmPactMdy &d) {
                // Text19 gets letters, which count as 0 for a number field, so S1 has no row
                // beside those of the other three.
                d.Text11->setText(u"f1b"_s);
                d.Text20->setText(u"3"_s);
                d.Text19->setText(u"letters"_s);
                d.DTPicker6->setDate(QDate(2024, 2, 4));
            },
            {u"合同类型|f1|f1b"_s, u"|0|3"_s, u"字段十一|2024-2-3|2024-2-4"_s}},
        {"NULL filled", {{u"F2"_s, QVariant()}, {u"ZJE"_s, QVariant()}, {u"D2"_s, QVariant()}},
            [](frmPactMdy &d) {
                // NULL is logged as an empty old value. D2 gets a row although nobody touches it:
                // its picker shows the current day for a NULL, and the save stores that day.
                d.Text14->setText(u"新值"_s);
                d.Text13->setText(u"8"_s);
            },
            {u"总金额||8"_s, u"字段二||新值"_s, u"字段十||2024-3-5"_s}},
        {"NULL left empty", {{u"F3"_s, QVariant()}, {u"JFFZR"_s, QVariant()}},
            [](frmPactMdy &d) { d.Text7->clear(); }, {}},
        {"address and contact", {},
            [](frmPactMdy &d) {
                d.Text22->setText(u"北京"_s);
                // The contact keeps its blanks, in the log too, whereas the contract name above is
                // trimmed.
                d.Text9->setText(u" 钱 "_s);
            },
            {u"乙方负责人|赵| 钱 "_s, u"签定地址|上海|北京"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gConn.execute(u"DELETE FROM T_Contract"_s);
        const qint64 id = addContract(u"HT-C"_s, c.stored);
        desktop->messages.clear();
        frmPactMdy d;
        ASSERT_TRUE(d.PrepareModify(id));
        c.change(d);
        d.Command2_Click();
        EXPECT_EQ(prompts(), QStringList {u"修改成功(请刷新)。"_s});
        EXPECT_EQ(changeRows(id), c.rows);
        // Counts only rows that carry the user and a time. Since it must equal the number of
        // expected rows, a row without either would fail here.
        EXPECT_EQ(gConn
                      .scalar(u"SELECT count(*) FROM T_ContractBG WHERE Contract_ID=? AND "
                              u"addren=? AND AddTime IS NOT NULL"_s,
                          {id, u"admin"_s})
                      .toInt(),
            c.rows.size());
    }
    // The stored time of day stays when its day is not changed.
    const qint64 kept
        = addContract(u"HT-K"_s, {{u"KSRQ"_s, QDateTime(QDate(2024, 1, 3), QTime(8, 5))}});
    frmPactMdy d;
    ASSERT_TRUE(d.PrepareModify(kept));
    // Saved without touching anything. The picker holds a day only, so the time 08:05 survives
    // only if an unchanged day leaves the stored value alone.
    d.Command2_Click();
    EXPECT_EQ(gConn.scalar(u"SELECT KSRQ FROM T_Contract WHERE ID=?"_s, {kept}).toString(),
        u"2024-01-03 08:05:00"_s);
}

TEST_F(PactMdyTest, ModifyWithoutLoggingAndAsOneChange)
{
    const qint64 id = addContract(u"HT-1"_s);
    frmPactMdy quiet;
    ASSERT_TRUE(quiet.PrepareModify(id));
    // With Check1 cleared the contract is updated and no change row is written.
    quiet.Check1->setChecked(false);
    quiet.Text4->setText(u"改名"_s);
    quiet.Command2_Click();
    EXPECT_EQ(gConn.scalar(u"SELECT MC FROM T_Contract"_s).toString(), u"改名"_s);
    EXPECT_EQ(count(u"T_ContractBG"_s), 0);

    // A change row that cannot be written takes the update back with it.
    desktop->messages.clear();
    // Without its table the log row cannot be written, so the save fails after its checks have
    // passed. The name must still be the one left by the quiet save above.
    gConn.execute(u"DROP TABLE T_ContractBG"_s);
    frmPactMdy d;
    ASSERT_TRUE(d.PrepareModify(id));
    d.Text4->setText(u"再改"_s);
    d.Command2_Click();
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
    EXPECT_TRUE(desktop->messages[0].prompt.contains(u"T_ContractBG"_s));
    EXPECT_EQ(gConn.scalar(u"SELECT MC FROM T_Contract"_s).toString(), u"改名"_s);
    EXPECT_NE(d.result(), QDialog::Accepted);

    // A contract deleted meanwhile: nothing happens and the dialog stays.
    desktop->messages.clear();
    frmPactMdy gone;
    ASSERT_TRUE(gone.PrepareModify(id));
    // The row goes after the dialog has loaded it, so the save finds nothing to update.
    gConn.execute(u"DELETE FROM T_Contract"_s);
    gone.Command2_Click();
    EXPECT_TRUE(desktop->messages.isEmpty());
    EXPECT_NE(gone.result(), QDialog::Accepted);
}

TEST_F(PactMdyTest, FailingDatabaseOnInsert)
{
    // The trigger refuses each insert; its text must reach the operator unchanged, not as the
    // message for a duplicate number.
    gConn.execute(u"CREATE TEMP TRIGGER boom BEFORE INSERT ON T_Contract BEGIN "
                  u"SELECT RAISE(ABORT, 'disk I/O error'); END"_s);
    frmPactMdy d;
    ASSERT_TRUE(d.PrepareNew(frmPactMdy::Origin::ContractList));
    fillRequired(d);
    d.Command2_Click();
    EXPECT_EQ(prompts(), QStringList {u"disk I/O error"_s});
    EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
    EXPECT_EQ(count(u"T_Contract"_s), 0);
    EXPECT_NE(d.result(), QDialog::Accepted);
}

TEST_F(PactMdyTest, PrefillModifyAndCopyFromARow)
{
    // The rule is on for the whole test: a modification still shows its stored number, while the
    // copy shows the template.
    setRule(u"1:HT{YYYY}{R,3,1,R}"_s);
    // Each NULL has its own replacement in the form: 0 for the amount and the number field, the
    // current day for dates, empty for text. ISSP 1 makes the contract approved, which the rights
    // checks below depend on.
    const qint64 id = addContract(u"HT-P"_s,
        {{u"ZJE"_s, QVariant()}, {u"QDRQ"_s, QVariant()}, {u"S1"_s, QVariant()},
            {u"D1"_s, QVariant()}, {u"XmID"_s, 7}, {u"ISSP"_s, 1}, {u"F1"_s, QVariant()},
            {u"S2"_s, 12.5}});
    {
        frmPactMdy d;
        ASSERT_TRUE(d.PrepareModify(id));
        EXPECT_EQ(d.Tag, u"Mdy"_s);
        EXPECT_EQ(d.SaveID->text(), QString::number(id));
        EXPECT_EQ(d.windowTitle(), u"修改合同信息"_s);
        EXPECT_EQ(d.Text1->text(), u"HT-P"_s);
        EXPECT_EQ(d.Text2->text(), u"\\\\销售合同"_s);
        EXPECT_EQ(d.Text8->text(), u"滨江工程"_s);
        EXPECT_EQ(d.Text8->property("Tag").toString(), u"7"_s);
        EXPECT_EQ(d.Text10->text(), u"\\\\总部\\\\销售部"_s);
        EXPECT_EQ(d.Text16->text(), u"甲公司"_s);
        EXPECT_EQ(d.Text12->property("Tag").toString(), u"2"_s);
        EXPECT_EQ(d.Combo1->currentText(), u"张三"_s);
        EXPECT_EQ(d.Combo4->currentText(), u"人民币"_s);
        EXPECT_EQ(d.Combo2->currentText(), u"收款"_s);
        EXPECT_EQ(d.Text13->text(), u"0"_s);
        EXPECT_EQ(d.DTPicker3->date(), QDate(2024, 3, 5));
        EXPECT_EQ(d.DTPicker4->date(), QDate(2024, 1, 3));
        EXPECT_EQ(d.Text19->text(), u"0"_s);
        EXPECT_EQ(d.Text20->text(), u"12.5"_s);
        EXPECT_EQ(d.Text11->text(), QString());
        EXPECT_EQ(d.DTPicker1->date(), QDate(2024, 3, 5));
        // The logging box belongs to modifying and the keep-adding box to adding. A copy shows
        // neither, and its keep-adding is off, so its save ends the dialog.
        EXPECT_FALSE(d.Check1->isHidden());
        EXPECT_TRUE(d.Check2->isHidden());
        EXPECT_TRUE(d.Command2->isEnabled()); // a manager may approve
    }
    loginAs(u"clerk"_s, u",16,18,"_s);
    {
        frmPactMdy d;
        ASSERT_TRUE(d.PrepareModify(id));
        // The same approved contract is locked for a user with just 16 and 18, although the
        // manager above could save it.
        EXPECT_FALSE(d.Command2->isEnabled());
        // The save itself refuses, not only the button.
        d.Command2_Click();
        EXPECT_EQ(prompts(), QStringList {u"对不起，你没有权限(请与系统管理员联系)。"_s});
    }
    {
        frmPactMdy d;
        // A copy becomes a new contract: mode Add and id 0, with the number left to the template.
        // The approval is not taken along, so this user may save it although modifying the
        // original was refused.
        ASSERT_TRUE(d.PrepareCopy(id));
        EXPECT_EQ(d.Tag, u"Add"_s);
        EXPECT_EQ(d.SaveID->text(), u"0"_s);
        EXPECT_EQ(d.windowTitle(), u"新增合同信息"_s);
        EXPECT_EQ(d.Text1->text(), u"HT{YYYY}{R,3,1,R}"_s);
        EXPECT_FALSE(d.Text1->isEnabled());
        EXPECT_TRUE(d.Check1->isHidden());
        EXPECT_TRUE(d.Check2->isHidden());
        EXPECT_FALSE(d.Check2->isChecked());
        EXPECT_TRUE(d.Command2->isEnabled());
        EXPECT_EQ(d.Text4->text(), u"旧合同"_s);
        d.Text13->setText(u"9"_s);
        desktop->messages.clear();
        d.Command2_Click();
        EXPECT_EQ(prompts(), QStringList {u"新增成功(请刷新)。"_s});
        // Looks for the generated number with ISSP 0. The sequence starts at 001 because HT-P does
        // not fit the pattern HT2024 plus digits.
        EXPECT_EQ(gConn
                      .scalar(u"SELECT count(*) FROM T_Contract WHERE Bh=? AND ISSP=0"_s,
                          {u"HT2024001"_s})
                      .toInt(),
            1);
    }
    EXPECT_FALSE(frmPactMdy().PrepareModify(9999));
}

TEST_F(PactMdyTest, PermissionsOfTheSave)
{
    // With 16 alone adding is refused, while the copy in the test before was saved by a user who
    // has both 16 and 18.
    loginAs(u"reader"_s, u",16,"_s);
    frmPactMdy add;
    // Opening the dialog is allowed; the right is asked for at the save.
    ASSERT_TRUE(add.PrepareNew(frmPactMdy::Origin::ContractList));
    fillRequired(add);
    add.Command2_Click();
    EXPECT_EQ(prompts(), QStringList {u"对不起，你没有权限(请与系统管理员联系)。"_s});
    EXPECT_EQ(count(u"T_Contract"_s), 0);

    const qint64 id = addContract(u"HT-1"_s);
    // Swaps the list to 18 alone, and that is not enough for modifying either. The running user's
    // rights take effect without a new login.
    gConn.execute(u"UPDATE T_User SET UserQX=? WHERE Zh=?"_s, {u",18,"_s, u"reader"_s});
    desktop->messages.clear();
    frmPactMdy mdy;
    ASSERT_TRUE(mdy.PrepareModify(id));
    mdy.Text4->setText(u"不许"_s);
    mdy.Command2_Click();
    EXPECT_EQ(prompts(), QStringList {u"对不起，你没有权限(请与系统管理员联系)。"_s});
    EXPECT_EQ(gConn.scalar(u"SELECT MC FROM T_Contract"_s).toString(), u"旧合同"_s);
}

// Keep-adding with a template: the second contract takes the next number
// without the auto-number button; without one the box is empty and usable.
TEST_F(PactMdyTest, KeepAddingLeavesTheNumberBoxUsable)
{
    setRule(u"1:HT{YYYY}{M}{D}{R,4,1,R}"_s);
    frmPactMdy d;
    ASSERT_TRUE(d.PrepareNew(frmPactMdy::Origin::MainWindow));
    QList<qint64> heard;
    // Collects the id of each saved contract, because the dialog stays open and has no single
    // result to ask.
    QObject::connect(&d, &frmPactMdy::saved, [&](qint64 id, bool added) {
        EXPECT_TRUE(added);
        heard << id;
    });
    fillRequired(d);
    d.Text3->setPlainText(u"x"_s);
    d.Text22->setText(u"上海"_s);
    d.Command2_Click();
    // The box returns to the template and does not keep the number just used; otherwise the second
    // save would repeat it.
    EXPECT_EQ(d.Text1->text(), u"HT{YYYY}{M}{D}{R,4,1,R}"_s);
    EXPECT_TRUE(d.Text4->text().isEmpty());
    EXPECT_TRUE(d.Text16->property("Tag").toString().isEmpty());
    EXPECT_TRUE(d.Text3->toPlainText().isEmpty());
    EXPECT_TRUE(d.Text19->text().isEmpty());
    // Address, category and currency carry over to the next contract, while name, parties, content
    // and custom fields are emptied and the salesman goes back to the first entry.
    EXPECT_EQ(d.Text22->text(), u"上海"_s);
    EXPECT_EQ(d.Text2->property("Tag").toString(), u"3"_s);
    EXPECT_EQ(d.Combo1->currentIndex(), 0);
    EXPECT_EQ(d.Combo4->currentText(), u"人民币"_s);
    // Only the required entries are filled again; the template alone has to yield 0002.
    fillRequired(d);
    d.Command2_Click();
    ASSERT_EQ(heard.size(), 2);
    EXPECT_EQ(storedBh(heard[0]), u"HT202403050001"_s);
    EXPECT_EQ(storedBh(heard[1]), u"HT202403050002"_s);
    EXPECT_TRUE(d.isVisible() || d.result() != QDialog::Accepted);

    // The rule is still on, but a dialog opened from the contract list starts with a free number
    // box. It takes the typed P-1 and is empty and usable after the save.
    frmPactMdy plain;
    ASSERT_TRUE(plain.PrepareNew(frmPactMdy::Origin::ContractList));
    fillRequired(plain, u"P-1"_s);
    plain.Command2_Click();
    EXPECT_TRUE(plain.Text1->text().isEmpty());
    EXPECT_TRUE(plain.Text1->isEnabled());
}

// The operator works the dialog through its widgets: the pickers, the tabs,
// the amount's key filter and OK.
TEST_F(PactMdyTest, DrivenThroughItsWidgets)
{
    // Stored with IsUse 0; the second customer picker below must still offer it.
    gConn.insert(u"T_Customer"_s, {u"ID"_s, u"Customer_Name"_s, u"IsUse"_s}, {9, u"丁公司"_s, 0});
    // This handler runs for every dialog that comes up, including the pickers opened from the
    // contract dialog while it is itself being handled. The two picker types are sorted out first,
    // and what remains is the contract dialog.
    whileShown([&](QDialog &shown) {
        if (auto *tree = qobject_cast<frmClassSelected *>(&shown)) {
            tree->TreeView1->expandAll();
            // The tree serves two purposes, told apart by its Tag: "5" picks node 3 as the
            // category, otherwise node 6 is picked as the department.
            const QString key = tree->Tag == u"5"_s ? u"Child3"_s : u"Child6"_s;
            tree->TreeView1->selectNode(key);
            QTest::mouseClick(tree->Command1, Qt::LeftButton);
            return;
        }
        if (auto *picker = qobject_cast<frmDataIndex *>(&shown)) {
            VSFlexGrid *grid = picker->VSFlexGroup1->FlexGrid();
            // Starts at 1 to pass over the header row. Customer 1 is chosen when the Tag is "2",
            // otherwise customer 9, so the two parties differ and a mix-up would show in JFKHID
            // and YFKHID.
            for (int r = 1; r < grid->Rows(); ++r) {
                if (grid->TextMatrix(r, 0) == (picker->Tag == u"2"_s ? u"1"_s : u"9"_s))
                    grid->setRow(r);
            }
            QTest::mouseClick(picker->Command5, Qt::LeftButton);
            return;
        }
        auto &d = static_cast<frmPactMdy &>(shown);
        QTest::keyClicks(d.Text1, u"HT-W"_s);
        d.Text4->insert(u"工程合同"_s); // typed through an input method
        // Each of these four clicks opens a picker and returns only after the handler has closed
        // it, so they can follow one another directly.
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        QTest::mouseClick(d.Command5, Qt::LeftButton);
        QTest::mouseClick(d.Command6, Qt::LeftButton);
        QTest::mouseClick(d.Command7, Qt::LeftButton);
        d.Text13->clear();
        d.Text13->setFocus();
        // The letter, the minus sign and the blank are dropped, which leaves 12.5.
        QTest::keyClicks(d.Text13, u"12a-. 5"_s);
        EXPECT_EQ(d.Text13->text(), u"12.5"_s);
        QTest::keyClick(d.Text13, Qt::Key_Tab); // the filter lets the focus move on
        EXPECT_EQ(d.focusWidget()->objectName(), u"Combo4"_s);
        // The first entry is good enough for these three; they only have to be chosen, because the
        // save refuses without them.
        d.Combo1->setCurrentIndex(0);
        d.Combo4->setCurrentIndex(0);
        d.Combo2->setCurrentIndex(0);
        d.Toolbar1->click(u"xxdz"_s);
        // The toolbar works as a set of tabs: choosing one shows its pane and releases the button
        // pressed before.
        EXPECT_EQ(d.panes->currentIndex(), 3);
        EXPECT_TRUE(d.Toolbar1->isPressed(u"xxdz"_s));
        EXPECT_FALSE(d.Toolbar1->isPressed(u"zynr"_s));
        d.Text11->insert(u"自定义"_s);
        // Keep-adding would leave the dialog open, and OpenNew returns true only after an accepted
        // save.
        d.Check2->setChecked(false);
        QTest::mouseClick(d.Command2, Qt::LeftButton);
    });
    EXPECT_TRUE(frmPactMdy::OpenNew(nullptr, frmPactMdy::Origin::ContractList));
    EXPECT_EQ(prompts(), QStringList {u"新增成功(请刷新)。"_s});
    // Follows each pick into its own column: category 3, department 6, customer 1 as JFKHID and
    // customer 9 as YFKHID.
    QSqlQuery q
        = gConn.query(u"SELECT Bh, ClassID, SSBM, JFKHID, YFKHID, ZJE, F1 FROM T_Contract"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"HT-W"_s);
    EXPECT_EQ(q.value(1).toInt(), 3);
    EXPECT_EQ(q.value(2).toInt(), 6);
    EXPECT_EQ(q.value(3).toInt(), 1);
    EXPECT_EQ(q.value(4).toInt(), 9);
    EXPECT_EQ(q.value(5).toDouble(), 12.5);
    EXPECT_EQ(q.value(6).toString(), u"自定义"_s);
}

TEST_F(PactMdyTest, CaptionsFromTheColumnSettings)
{
    frmPactMdy d;
    ASSERT_TRUE(d.PrepareNew(frmPactMdy::Origin::ContractList));
    EXPECT_EQ(d.Label1[0]->text(), u"合同编号"_s);
    EXPECT_EQ(d.Label1[16]->text(), u"收付类型"_s);
    EXPECT_EQ(d.Label1[27]->text(), u"字段十一"_s);
    // Renames the last date field and then sets field_objid to -1 for the two before it. The
    // changes are looked for in a second dialog, which reads the settings when it is prepared.
    gConn.execute(u"UPDATE T_DataFiled SET field_name=? WHERE field_table=? AND field_code=?"_s,
        {u"工期"_s, u"T_Contract"_s, u"D3"_s});
    gConn.execute(u"UPDATE T_DataFiled SET field_objid=-1 WHERE field_table=? AND field_code IN "
                  u"('D1', 'D2')"_s,
        {u"T_Contract"_s});
    frmPactMdy fewer;
    ASSERT_TRUE(fewer.PrepareNew(frmPactMdy::Origin::ContractList));
    // Captions are handed out by position over the fields that remain. With D1 and D2 gone, D3
    // moves up from label 27 to label 25, and the two labels left over at the end both read 字段一.
    EXPECT_EQ(fewer.Label1[25]->text(), u"工期"_s);
    EXPECT_EQ(fewer.Label1[26]->text(), u"字段一"_s);
    EXPECT_EQ(fewer.Label1[27]->text(), u"字段一"_s);
}

} // namespace
