// The project dialog: its checks in order, the numbering by button and at
// save, continuous add, and what each opener reloads after a save.
#include "categories/frmDataIndex.h"
#include "core/grid/VSFlexGroup.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/TreeView.h"
#include "projects/frmProjectList.h"
#include "projects/frmProjectMdy.h"
#include "tests/projects/MasterFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The tests work on dialogs directly or through desktop->onModal, which plays the operator while a
// modal dialog is open. Projects 1 and 2 are there from the start, so new ones get ids from 3 on.
class ProjectMdyTest : public MasterFixture {
protected:
    ProjectMdyTest()
    {
        addCategories();
        addProject(1, u"XM001"_s, u"滨江道路"_s, 2, 7);
        addProject(2, u"XM002"_s, u"城东管网"_s, 1, 5);
        // Entry 901 is what Combo1 offers; the insert test selects it by this id and expects the
        // id in GCXZ.
        gConn.insert(
            u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {901, 76, u"市政工程"_s});
    }
    // The base function must be named in full, because this one hides it. The text before the
    // colon switches numbering: 0 is off, 1 is on, and the template follows.
    static void setRule(const QString &memo) { MasterFixture::setRule(u"项目编号"_s, memo); }
    // Fills what a save demands. Category and department each need both the visible path and the
    // id behind it: ClassID holds the one, the Tag of Text6 the other.
    static void fill(frmProjectMdy &d, const QString &number, const QString &name)
    {
        d.ClassID->setText(u"2"_s);
        d.Text3->setText(u"\\\\市政\\\\道路"_s);
        d.Text6->setText(u"\\\\工程部"_s);
        d.Text6->setProperty("Tag", u"5"_s);
        // A disabled number box holds a numbering template. It must stay as it is, or the save
        // would have nothing to expand.
        if (d.Text1->isEnabled())
            d.Text1->setText(number);
        d.Text2->setText(name);
        d.Text7->setText(u"1200.50"_s);
    }
};

TEST_F(ProjectMdyTest, ChecksRunInOrderWithTheirMessages)
{
    frmProjectMdy d;
    d.PrepareNew(frmProjectMdy::Origin::ProjectList, u"Root"_s);
    d.show();
    // Qt reports a focus widget only for the active window, so the focus checks below would fail
    // without this and the wait.
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.Text7->clear();
    d.Text1->setText(u"   "_s);
    // Each step mends what the previous one was refused for, so the next check in line is the one
    // to speak. The steps cannot be reordered or run alone. A null focus marks the duplicate
    // number, which comes as an error and not as a question.
    const struct {
        std::function<void()> before;
        const char16_t *message;
        QWidget *focus;
    } steps[] = {
        {[] {}, u"请选择项目类型。", d.Command1},
        {[&] { d.ClassID->setText(u"2"_s); }, u"请输入项目编号。", d.Text1},
        {[&] { d.Text1->setText(u" XM001 "_s); }, u"请输入项目名称。", d.Text2},
        {[&] { d.Text2->setText(u"新项目"_s); }, u"请选择所属部门。", d.Text6},
        {[&] { d.Text6->setText(u"\\\\工程部"_s); }, u"工程投资额必须为数值型。", d.Text7},
        {[&] { d.Text7->setText(u"1.2.3"_s); }, u"工程投资额必须为数值型。", d.Text7},
        {[&] { d.Text7->setText(u"1,200.5"_s); }, u"项目编号不能重复。", nullptr},
    };
    // The number " XM001 " is entered at the third step, yet its clash with project 1 is reported
    // only at the last. It is compared without its blanks and after all the entry checks have
    // passed.
    for (const auto &s : steps) {
        s.before();
        desktop->messages.clear();
        click(d.Command2);
        ASSERT_EQ(desktop->messages.size(), 1) << QString::fromUtf16(s.message).toStdString();
        EXPECT_EQ(desktop->messages[0].prompt, QString::fromUtf16(s.message));
        EXPECT_EQ(desktop->messages[0].icon(), s.focus ? vbQuestion : vbCritical);
        if (s.focus) {
            EXPECT_EQ(desktop->messages[0].buttons(), vbOKOnly);
            EXPECT_EQ(QApplication::focusWidget(), s.focus);
        }
    }
    // Still the two projects of the constructor: none of the refused saves wrote a row.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_Project"_s), 2);
    EXPECT_TRUE(d.isVisible());
}

TEST_F(ProjectMdyTest, InsertStoresEveryColumnAndContinuousAddEmptiesTheBoxes)
{
    frmProjectMdy d;
    d.PrepareNew(frmProjectMdy::Origin::ProjectList, u"Child2"_s);
    EXPECT_EQ(d.Text3->text(), u"\\\\市政\\\\道路"_s);
    EXPECT_EQ(d.DTPicker1->value(), QDate(2024, 3, 5));
    // The blanks around number and name are there to be trimmed; the row is expected without them.
    fill(d, u" XM100 "_s, u" 新项目 "_s);
    d.Combo1->selectItemData(901);
    d.Text10->setPlainText(u"备注"_s);
    d.Check1->setChecked(true);
    click(d.Command2);
    EXPECT_EQ(prompts(), QStringList {u"新增成功。"_s});
    EXPECT_EQ(desktop->messages[0].icon(), 0);
    // ID>2 skips the constructor's projects and leaves the new row alone in the result.
    QSqlQuery q = gConn.query(u"SELECT Bh, XMMC, ClassID, SSBM, GCXZ, GCTZ, HTQSRQ, XMBZ, ISUSE, "
                              "ADDREN, ADDTIME, length(GUID) FROM T_Project WHERE ID>2"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"XM100"_s);
    EXPECT_EQ(q.value(1).toString(), u"新项目"_s);
    EXPECT_EQ(q.value(2).toInt(), 2);
    EXPECT_EQ(q.value(3).toInt(), 5);
    EXPECT_EQ(q.value(4).toInt(), 901);
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 1200.5);
    EXPECT_EQ(Database::toDateTime(q.value(6)).date(), QDate(2024, 3, 5));
    EXPECT_EQ(q.value(7).toString(), u"备注"_s);
    EXPECT_EQ(q.value(8).toInt(), 1);
    // The adder is the account logged in, not something entered in the dialog.
    EXPECT_EQ(q.value(9).toString(), u"li"_s);
    EXPECT_EQ(Database::toDateTime(q.value(10)), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(q.value(11).toInt(), 32);
    // Continuous add: the entries of the project are gone, its category stays.
    for (QLineEdit *box : {d.Text1, d.Text2, d.Text7})
        EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(d.ClassID->text(), u"2"_s);
    EXPECT_EQ(d.Combo1->selectedItemData(), 901);
    EXPECT_TRUE(d.Check1->isChecked());
    desktop->messages.clear();
    d.Text1->setText(u"XM101"_s);
    d.Text2->setText(u"第二个"_s);
    // Only number and name are entered again. Category and department are checked before the
    // investment, so a complaint about the investment alone shows that both were kept.
    click(d.Command2);
    EXPECT_EQ(prompts(), QStringList {u"工程投资额必须为数值型。"_s});
}

TEST_F(ProjectMdyTest, NumberingButtonAndPresetTemplateGiveTheNextFreeNumber)
{
    frmProjectMdy d;
    d.PrepareNew(frmProjectMdy::Origin::ProjectList, u"Root"_s);
    // With Root there is no category yet, so this click gives the first of the two messages. The
    // next click has a category but meets a rule that is switched off.
    click(d.Command4);
    setRule(u"0:XM{YYYY}{M}{D}{R,4,1,R}"_s);
    d.ClassID->setText(u"2"_s);
    click(d.Command4);
    EXPECT_EQ(prompts(),
        (QStringList {u"自动生成编号需要先选择好信息所属分类。"_s,
            u"暂未开启自动编号。请在设置》参数》编号设置中进行修改"_s}));

    // The dialog is already open and still follows the new rule, since the rule is read at the
    // click.
    setRule(u"1:{xmcode}-{YY}{R,3,1,R}"_s);
    // The code of category 2 and the year give the prefix DL-24. The highest number under it is
    // 007, so the button proposes 008.
    addProject(3, u"DL-24007"_s, u"旧"_s, 2, 5);
    click(d.Command4);
    EXPECT_EQ(d.Text1->text(), u"DL-24008"_s);

    // The main window's preset: the template in a disabled box, expanded at save.
    setRule(u"1:XM{YYYY}{M}{D}{R,4,1,R}"_s);
    frmProjectMdy preset;
    preset.PrepareNew(frmProjectMdy::Origin::MainWindow, u"Root"_s);
    EXPECT_EQ(preset.Text1->text(), u"XM{YYYY}{M}{D}{R,4,1,R}"_s);
    EXPECT_FALSE(preset.Text1->isEnabled());
    // The Tag of 1 goes with the disabled box and its template; an ordinary new dialog has
    // neither.
    EXPECT_EQ(preset.Text1->property("Tag").toString(), u"1"_s);
    fill(preset, QString(), u"甲"_s);
    click(preset.Command2);
    // Continuous add keeps the template, so the next save is numbered too.
    EXPECT_EQ(preset.Text1->text(), u"XM{YYYY}{M}{D}{R,4,1,R}"_s);
    fill(preset, QString(), u"乙"_s);
    click(preset.Command2);
    // 甲 got 0001 and 乙 0002. With 0001 deleted, 丙 still gets 0003: numbering goes on from the
    // highest number and does not fill gaps.
    gConn.execute(u"DELETE FROM T_Project WHERE Bh=?"_s, {u"XM202403050001"_s});
    fill(preset, QString(), u"丙"_s);
    click(preset.Command2);
    EXPECT_EQ(numbers(u"T_Project"_s, 4), (QStringList {u"XM202403050002"_s, u"XM202403050003"_s}));
}

TEST_F(ProjectMdyTest, ModifyKeepsItsOwnNumberRefusesAnothersAndMakesTheOperatorItsAdder)
{
    frmProjectMdy d;
    ASSERT_TRUE(d.PrepareFrom(1, false));
    EXPECT_EQ(d.windowTitle(), u"修改项目信息"_s);
    EXPECT_EQ(d.Text6->property("Tag").toString(), u"7"_s);
    // XM002 belongs to project 2. The second save uses XM001, the project's own number, which must
    // not count as a duplicate of itself.
    d.Text1->setText(u"XM002"_s);
    click(d.Command2);
    EXPECT_EQ(prompts(), QStringList {u"项目编号不能重复。"_s});
    desktop->messages.clear();
    gUserAccount = u"zhang"_s;
    d.Text1->setText(u"XM001"_s);
    d.Text2->setText(u"改名"_s);
    int refreshes = 0;
    // Connected after the refused save, so the count of 1 belongs to the successful one.
    QObject::connect(&d, &frmProjectMdy::listRefresh, [&] { ++refreshes; });
    click(d.Command2);
    EXPECT_EQ(prompts(), QStringList {u"修改成功。"_s});
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_Project WHERE ID=1 AND XMMC=? AND ADDREN=?"_s,
                  {u"改名"_s, u"zhang"_s}),
        1);

    // A project deleted meanwhile: nothing is written or said.
    frmProjectMdy gone;
    ASSERT_TRUE(gone.PrepareFrom(2, false));
    // The dialog has already loaded project 2, so its save runs into a row that no longer exists.
    gConn.execute(u"DELETE FROM T_Project WHERE ID=2"_s);
    desktop->messages.clear();
    click(gone.Command2);
    EXPECT_TRUE(desktop->messages.isEmpty());
    // Preparing from a missing project returns false, which tells the caller not to show the
    // dialog.
    EXPECT_FALSE(frmProjectMdy().PrepareFrom(2, true));
}

TEST_F(ProjectMdyTest, EachOpenerGetsTheReloadItAskedFor)
{
    frmProjectList list;
    list.resize(1000, 700);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    click(list.CurtButton45);
    // The node that the list's new dialog takes its category from. It is set before the click
    // because the dialog reads it while it is being prepared.
    seam->keys[3] = u"Child1"_s;
    int saves = 0;
    bool continuousHidden = false;
    // Runs for each dialog opened below and saves it as the operator would. Dialogs of other types
    // are passed over with 0.
    desktop->onModal = [&](QDialog *dialog) {
        auto *d = qobject_cast<frmProjectMdy *>(dialog);
        if (!d)
            return 0;
        // isHidden tells whether the box itself was hidden. isVisible would also be false just
        // because the dialog is not on the screen.
        continuousHidden = d->Check2->isHidden();
        d->Check2->setChecked(false);
        // Only an add gets a fresh number (N1, N2); a modification keeps the one it has.
        if (d->Tag == u"Add"_s)
            d->Text1->setText(u"N%1"_s.arg(++saves));
        d->Text6->setText(u"\\\\工程部"_s);
        d->Text6->setProperty("Tag", u"5"_s);
        d->Text2->setText(u"项目%1"_s.arg(saves));
        click(d->Command2);
        return 1;
    };
    // New from the list: the category of the tree's node, today, shown at once.
    clickButton(list.Toolbar1, u"tj"_s);
    // Header plus three projects, with the new one first because the newest comes on top.
    EXPECT_EQ(list.grid()->Rows(), 4);
    EXPECT_EQ(list.grid()->TextMatrix(1, 0), u"3"_s);
    // count() returns the first value of the query, so here the 1 is the category id of Child1 and
    // not a number of rows.
    EXPECT_EQ(count(u"SELECT ClassID FROM T_Project WHERE ID=3"_s), 1);
    // A copy is saved but not shown until the next load.
    clickRow(list.grid(), 1);
    clickButton(list.Toolbar1, u"fz"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_Project"_s), 4);
    EXPECT_EQ(list.grid()->Rows(), 4);
    // A modification shows at once, and 修改 hides 连续新增.
    clickRow(list.grid(), 2);
    clickButton(list.Toolbar1, u"xg"_s);
    // Header plus four: this reload also brings in the copy saved before it.
    EXPECT_EQ(list.grid()->Rows(), 5);
    EXPECT_TRUE(continuousHidden);

    // The record picker's add: its tree's category, reloaded picker.
    int pickerRows = 0;
    // The handler is entered twice, one call inside the other: first for the picker, then for the
    // project dialog that OpenNew shows from within it.
    desktop->onModal = [&](QDialog *dialog) {
        if (auto *picker = qobject_cast<frmDataIndex *>(dialog)) {
            // The seam still says Child1 for the list, so category 3 in the dialog can only have
            // come from the picker's own tree.
            picker->TreeView1->setCurrentItem(picker->TreeView1->node(u"Child3"_s));
            frmProjectMdy::OpenNew(picker, frmProjectMdy::Origin::RecordPicker);
            // Read after OpenNew has returned and while the picker is still open; afterwards the
            // grid may be gone.
            pickerRows = picker->VSFlexGroup1->FlexGrid()->Rows();
            return 0;
        }
        auto *d = qobject_cast<frmProjectMdy *>(dialog);
        EXPECT_EQ(d->ClassID->text(), u"3"_s);
        EXPECT_EQ(d->labfrom->text(), u"1"_s);
        EXPECT_EQ(d->DTPicker2->value(), QDate(2024, 3, 5));
        d->Check2->setChecked(false);
        d->Text1->setText(u"P1"_s);
        d->Text2->setText(u"来自选择"_s);
        d->Text6->setText(u"\\\\工程部"_s);
        d->Text6->setProperty("Tag", u"5"_s);
        click(d->Command2);
        return 1;
    };
    frmDataIndex::Pick(nullptr, 1);
    // The header plus every project in use, including the P1 just added, so the picker did reload.
    EXPECT_EQ(pickerRows, 1 + int(count(u"SELECT COUNT(*) FROM T_Project WHERE ISUSE=0"_s)));
    EXPECT_EQ(prompts().last(), u"新增成功。"_s);
}

TEST_F(ProjectMdyTest, MainWindowNewProjectStartsTodayAndReloadsNothing)
{
    // The caption is read from this table when the dialog is built, so the change has to come
    // before OpenNew.
    gConn.execute(u"UPDATE T_DataFiled SET field_name=? WHERE field_table=? AND field_objid=3"_s,
        {u"工程名称X"_s, u"T_Project"_s});
    seam->keys[3] = u"Child3"_s;
    desktop->onModal = [&](QDialog *dialog) {
        auto *d = qobject_cast<frmProjectMdy *>(dialog);
        EXPECT_EQ(d->DTPicker1->value(), QDate(2024, 3, 5));
        EXPECT_EQ(d->DTPicker2->value(), QDate(2024, 3, 5));
        EXPECT_EQ(d->Text3->text(), u"\\\\房建"_s);
        EXPECT_EQ(d->Label1[3]->text(), u"工程名称X"_s);
        EXPECT_EQ(d->labShowList->text(), u"0"_s);
        int refreshes = 0;
        QObject::connect(d, &frmProjectMdy::listRefresh, [&] { ++refreshes; });
        d->Text1->setText(u"M1"_s);
        // Text7 is left alone here: a new dialog starts with a number in it, or this save would be
        // refused. That is also why the tests of the box itself clear it first.
        d->Text2->setText(u"主窗口"_s);
        d->Text6->setText(u"\\\\工程部"_s);
        click(d->Command2);
        // Checked straight after the save and while the dialog still exists. The row count below
        // shows that the save did succeed, so the silence is not that of a refusal.
        EXPECT_EQ(refreshes, 0);
        return 1;
    };
    frmProjectMdy::OpenNew(nullptr, frmProjectMdy::Origin::MainWindow);
    EXPECT_EQ(desktop->modalsShown.size(), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM T_Project WHERE Bh='M1' AND ClassID=3"_s), 1);
}

TEST_F(ProjectMdyTest, InvestmentBoxTakesDigitsAndDotsOnly)
{
    frmProjectMdy d;
    d.Text7->clear();
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // The letters and the minus sign are swallowed one by one while the other keys go through, so
    // 1, 2, the dot and 5 remain.
    QTest::keyClicks(d.Text7, u"1a2.-5x"_s);
    EXPECT_EQ(d.Text7->text(), u"12.5"_s);
}

} // namespace
