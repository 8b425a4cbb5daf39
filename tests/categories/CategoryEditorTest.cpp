/*
 * Drives the category editor window without showing it: a test fills the tables, selects nodes,
 * presses toolbar keys, and then checks the widgets, the rows and the messages caught by the
 * scripted desktop. The first fixture runs each test once per editor kind, taking the table name
 * and the expected texts from that kind's info record, so one set of rules is checked on all of
 * them. Messages pile up in the desktop until they are taken or cleared, so each step must collect
 * its own before the next one is judged. The second fixture holds cases for a single kind: the
 * numbering help and a delete that meets another connection's write lock.
 */
#include "categories/frmCategoryEditor.h"
#include "core/Globals.h"
#include "core/Mod_Main.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/Workstation.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Every editor on the same small tree: 甲(1, built-in) > 乙(2) > 丙(3), and 丁(4) at the top.
class CategoryEditorTest : public ::testing::TestWithParam<CategoryKind> {
protected:
    Workstation ws;
    ScriptedDesktopGuard desktop;
    std::unique_ptr<frmCategoryEditor> editor;

    CategoryEditorTest()
    {
        gSysTitle = QString::fromUtf16(SysTitleText);
        // The editors write for a manager; every write tests the settings item.
        gIsManager = true;
        // The table is emptied first, so the ids 1 to 4 are free and the counts in the tests start
        // from exactly four rows.
        gConn.execute(u"DELETE FROM "_s + table());
        addRow(1, 0, u"甲"_s, 1);
        addRow(2, 1, u"乙"_s);
        addRow(3, 2, u"丙"_s);
        addRow(4, 0, u"丁"_s);
    }

    const CategoryEditorInfo &info() const { return CategoryEditor(GetParam()); }
    QString table() const { return QString::fromLatin1(info().table); }
    void addRow(int id, int up, const QString &name, int isowner = 0)
    {
        gConn.insert(table(), {u"ID"_s, u"UpID"_s, u"MC"_s, u"Isowner"_s}, {id, up, name, isowner});
    }
    int count() const { return gConn.scalar(u"SELECT COUNT(*) FROM "_s + table()).toInt(); }
    QVariant field(int id, const QString &column) const
    {
        return gConn.scalar(u"SELECT "_s + column + u" FROM "_s + table() + u" WHERE ID=?"_s, {id});
    }

    frmCategoryEditor &open()
    {
        // Form_Load is called by hand because the window is never shown. The returned reference is
        // good until the next open(), which replaces the editor.
        editor = std::make_unique<frmCategoryEditor>(GetParam());
        editor->Form_Load();
        return *editor;
    }
    void clickNode(const QString &key)
    {
        // Loading a row takes both steps, the selection and the click handler. Tests of delete
        // call selectNode alone, since delete acts on the selected node. A failed ASSERT leaves
        // only this helper, not the test that called it.
        ASSERT_TRUE(editor->TreeView1->selectNode(key)) << key.toStdString();
        editor->TreeView1_NodeClick(editor->TreeView1->node(key));
    }
    void press(const QString &key) { editor->Toolbar1->click(key); }
    // The prompts shown since the last call, and their icons.
    QList<std::pair<QString, int>> takeMessages()
    {
        // The title is checked here for every message, so callers compare just prompt and icon. An
        // icon of 0 means the message box had none. Clearing the list afterwards keeps one step's
        // messages from being counted in the next.
        QList<std::pair<QString, int>> out;
        for (const auto &m : std::as_const(desktop->messages)) {
            EXPECT_EQ(m.title, gSysTitle);
            out.append({m.prompt, m.icon()});
        }
        desktop->messages.clear();
        return out;
    }
    using Shown = QList<std::pair<QString, int>>;
};

QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}

TEST_P(CategoryEditorTest, OpensWithItsTextsTreeAndParentList)
{
    frmCategoryEditor &w = open();
    EXPECT_EQ(w.objectName(), s(info().window));
    EXPECT_EQ(w.windowTitle(), s(info().caption));
    EXPECT_EQ(w.Frame1->title(), s(info().frame1));
    // The project editor opens with a title of its own; its usual new-row title appears only after
    // a click on the root or on 新增, as checked further down.
    EXPECT_EQ(w.Frame3->title(),
        GetParam() == CategoryKind::ProjectKind ? u"新增分类"_s : s(info().frame3New));
    EXPECT_EQ(w.Label1->text(), s(info().label1));
    EXPECT_EQ(w.Label4->text(), s(info().label4));
    EXPECT_EQ(w.Label2->text(), s(info().label2));
    EXPECT_EQ(w.Text3->height() > 150, info().tallText3);
    EXPECT_EQ(w.Label3 != nullptr, GetParam() == CategoryKind::Parameter);
    EXPECT_EQ(w.SaveID->text(), u"0"_s);
    // The window itself is not shown, so isVisible() would be false for any widget. isVisibleTo()
    // tells whether the field would stay hidden once the window is shown.
    EXPECT_FALSE(w.SaveID->isVisibleTo(&w));
    EXPECT_EQ(w.Text1->maxLength(), 25);
    for (const auto &[key, caption] : {std::pair {u"new"_s, u"新增"_s}, {u"save"_s, u"保存"_s},
             {u"del"_s, u"删除"_s}, {u"exit"_s, u"退出"_s}})
        EXPECT_EQ(w.Toolbar1->button(key)->text(), caption);

    TreeView *tree = w.TreeView1;
    EXPECT_EQ(tree->node(u"Root"_s)->text(0), s(info().rootText));
    EXPECT_EQ(tree->selectedKey(), u"Root"_s);
    EXPECT_TRUE(tree->node(u"Root"_s)->isExpanded());
    // Five nodes are the root and the four rows. The parent list below also has five entries, but
    // there the extra one is the top level, 最顶层.
    EXPECT_EQ(tree->nodeCount(), 5);
    EXPECT_EQ(tree->node(u"Child3"_s)->text(0), u"丙(ID:3)"_s);
    EXPECT_EQ(TreeView::keyOf(tree->node(u"Child3"_s)->parent()), u"Child2"_s);
    EXPECT_EQ(TreeView::keyOf(tree->node(u"Child2"_s)->parent()), u"Child1"_s);
    EXPECT_FALSE(tree->node(u"Child1"_s)->isExpanded());

    ASSERT_EQ(w.Combo1->count(), 5);
    EXPECT_EQ(w.Combo1->currentIndex(), 0);
    EXPECT_EQ(w.Combo1->itemText(0), u"最顶层"_s);
    // The entry is looked up by its id, not by position. The list shows the bare name, while the
    // tree adds the id, as in 丙(ID:3).
    EXPECT_EQ(w.Combo1->itemText(w.Combo1->findData(3)), u"丙"_s);

    // A row loads afresh from the table; the root returns to new-row mode and keeps the parent.
    gConn.execute(u"UPDATE "_s + table() + u" SET MemoValue=? WHERE ID=2"_s, {u"B2"_s});
    clickNode(u"Child2"_s);
    EXPECT_EQ(w.Text1->text(), u"乙"_s);
    EXPECT_EQ(w.Text3->toPlainText(), u"B2"_s);
    EXPECT_EQ(w.Frame3->title(), s(info().frame3Edit));
    EXPECT_EQ(w.Combo1->selectedItemData(), 1);
    EXPECT_EQ(w.SaveID->text(), u"2"_s);
    clickNode(u"Root"_s);
    EXPECT_EQ(w.Text1->text(), QString());
    EXPECT_EQ(w.Text3->toPlainText(), QString());
    EXPECT_EQ(w.Frame3->title(), s(info().frame3New));
    EXPECT_EQ(w.SaveID->text(), u"0"_s);
    EXPECT_EQ(w.Combo1->selectedItemData(), 1);

    // 新增 refills the parents with the top level chosen, except for customer categories.
    clickNode(u"Child3"_s);
    press(u"new"_s);
    // 丙 has 乙 (2) as its parent, so its click leaves 2 chosen. The customer editor keeps that
    // choice on 新增, and the others go back to 0, the top level.
    EXPECT_EQ(w.Combo1->selectedItemData(), GetParam() == CategoryKind::CustomerKind ? 2 : 0);
    EXPECT_EQ(w.SaveID->text(), u"0"_s);
    EXPECT_EQ(w.Frame3->title(), s(info().frame3New));
    EXPECT_TRUE(desktop->messages.isEmpty());
}

TEST_P(CategoryEditorTest, SaveRefusesEmptyNamesAndParentsThatWouldBreakTheTree)
{
    frmCategoryEditor &w = open();
    const int critical = vbCritical;
    for (const QString &name : {QString(), u"   "_s}) {
        w.Text1->setText(name);
        press(u"save"_s);
        EXPECT_EQ(takeMessages(), (Shown {{s(info().emptyName), critical}}));
    }
    EXPECT_EQ(count(), 4);

    // The row itself, and each row below it, are refused as its parent.
    clickNode(u"Child1"_s);
    // The parent list still offers the edited row and its descendants, so the check happens on
    // save. For row 1, choosing 1 is the row itself, 2 is its child and 3 its grandchild; the last
    // case shows that the whole chain is followed, not just one step.
    for (const auto &[parent, message] : {std::pair {1, u"上级分类不能为本身。"_s},
             {2, u"不能选择本分类或其下级分类作为上级分类。"_s},
             {3, u"不能选择本分类或其下级分类作为上级分类。"_s}}) {
        ASSERT_TRUE(w.Combo1->selectItemData(parent));
        press(u"save"_s);
        EXPECT_EQ(takeMessages(), (Shown {{message, critical}}));
        EXPECT_EQ(field(1, u"UpID"_s).toInt(), 0);
    }

    // A parent deleted meanwhile by another workstation, or one no longer below the top.
    press(u"new"_s);
    w.Text1->setText(u"新"_s);
    // The list was filled while row 4 existed and still offers it after the DELETE, so only a
    // fresh look at the table during save can find the parent gone.
    ASSERT_TRUE(w.Combo1->selectItemData(4));
    gConn.execute(u"DELETE FROM "_s + table() + u" WHERE ID=4"_s);
    press(u"save"_s);
    EXPECT_EQ(takeMessages(), (Shown {{u"上级分类已不存在，请刷新。"_s, critical}}));
    ASSERT_TRUE(w.Combo1->selectItemData(3));
    // Row 3 still exists, but its chain now runs 3, 2, 1, 77 and no row 77 is there, so it never
    // reaches the top level 0. Saving below it would add a row to a broken branch.
    gConn.execute(u"UPDATE "_s + table() + u" SET UpID=77 WHERE ID=1"_s);
    press(u"save"_s);
    EXPECT_EQ(takeMessages(), (Shown {{u"上级分类已不存在，请刷新。"_s, critical}}));
    EXPECT_EQ(count(), 3);
    gConn.execute(u"UPDATE "_s + table() + u" SET UpID=0 WHERE ID=1"_s);

    // A fourth level below 丙: the largest id plus one, the trimmed texts, no built-in flag, the
    // clock.
    w.Text3->setPlainText(u"  C-01 "_s);
    // Row 4 was deleted above, so the largest id is 3 and the new row gets 3 + 1 = 4. The name
    // typed before the two refusals is still in its box, which shows that a refused save keeps the
    // input.
    press(u"save"_s);
    EXPECT_EQ(takeMessages(), (Shown {{u"新增成功。"_s, 0}}));
    EXPECT_EQ(field(4, u"MC"_s).toString(), u"新"_s);
    EXPECT_EQ(field(4, u"UpID"_s).toInt(), 3);
    EXPECT_EQ(field(4, u"MemoValue"_s).toString(), u"C-01"_s);
    EXPECT_EQ(field(4, u"Isowner"_s).toInt(), 0);
    EXPECT_EQ(Database::toDateTime(field(4, u"addtime"_s)), desktop->clock);
    EXPECT_EQ(w.Text1->text().isEmpty(), info().clearNameAfterAdd);
    EXPECT_EQ(TreeView::keyOf(w.TreeView1->node(u"Child4"_s)->parent()), u"Child3"_s);
    EXPECT_EQ(w.TreeView1->selectedKey(), u"Root"_s);
    EXPECT_EQ(w.Combo1->findText(u"新"_s), -1); // not refilled: the new row is not offered yet

    // An update moves a built-in row and keeps its flag; the edited row stays loaded.
    clickNode(u"Child1"_s);
    w.Text1->setText(u" 甲一 "_s);
    ASSERT_TRUE(w.Combo1->selectItemData(0));
    press(u"save"_s);
    EXPECT_EQ(takeMessages(), (Shown {{u"修改成功。"_s, 0}}));
    EXPECT_EQ(field(1, u"MC"_s).toString(), u"甲一"_s);
    EXPECT_EQ(field(1, u"Isowner"_s).toInt(), 1);
    EXPECT_EQ(w.SaveID->text(), u"1"_s);

    // A row deleted meanwhile: nothing written, nothing said.
    clickNode(u"Child4"_s);
    // The click has loaded row 4 for editing, so this save is an update that finds no row. The
    // count of 3 afterwards proves that it does not insert the row again.
    gConn.execute(u"DELETE FROM "_s + table() + u" WHERE ID=4"_s);
    press(u"save"_s);
    EXPECT_TRUE(takeMessages().isEmpty());
    EXPECT_EQ(count(), 3);
}

TEST_P(CategoryEditorTest, DeleteKeepsParentsBuiltInAndReferencedRows)
{
    frmCategoryEditor &w = open();
    press(u"del"_s); // the root: nothing asked
    EXPECT_TRUE(takeMessages().isEmpty());

    w.TreeView1->selectNode(u"Child4"_s);
    desktop->answers.enqueue(vbNo);
    press(u"del"_s);
    ASSERT_EQ(desktop->messages.size(), 1);
    // vbDefaultButton2 puts the default on No, so pressing Enter at the question does not delete.
    EXPECT_EQ(desktop->messages[0].style, vbYesNo | vbDefaultButton2);
    EXPECT_EQ(takeMessages(), (Shown {{s(info().deleteQuestion), 0}}));
    EXPECT_EQ(count(), 4);

    const int critical = vbCritical;
    // No answer is queued from here to the end of this test, yet the last delete succeeds, so the
    // desktop's reply to an empty queue lets a delete go on. The refusals that follow therefore
    // come from the editor's own checks.
    w.TreeView1->selectNode(u"Child2"_s);
    press(u"del"_s);
    EXPECT_EQ(
        takeMessages(), (Shown {{s(info().deleteQuestion), 0}, {s(info().hasChildren), critical}}));

    // Each reference keeps the leaf 丙, and the built-in flag keeps 丁.
    for (const CategoryReference &ref : info().references) {
        // One reference row is added and removed again in each pass, so every table has to block
        // the delete by itself and none is left to block the final one.
        const QString refTable = QString::fromLatin1(ref.table);
        const QString column = QString::fromLatin1(ref.column);
        SCOPED_TRACE(refTable.toStdString());
        if (refTable == u"T_User"_s)
            gConn.insert(refTable, {u"Zh"_s, column}, {u"u3"_s, 3});
        else
            gConn.insert(refTable, {column}, {3});
        w.TreeView1->selectNode(u"Child3"_s);
        press(u"del"_s);
        // Unlike a row with children, a referenced row is kept without a word: the question is the
        // only message. The selection falls back to the root, which is why each pass selects 丙
        // again.
        EXPECT_EQ(takeMessages(), (Shown {{s(info().deleteQuestion), 0}}));
        EXPECT_EQ(count(), 4);
        EXPECT_EQ(w.TreeView1->selectedKey(), u"Root"_s);
        gConn.execute(u"DELETE FROM "_s + refTable + u" WHERE "_s + column + u"=3"_s);
    }
    // 丁 has no children and no references, so the flag is the only thing that can keep it.
    gConn.execute(u"UPDATE "_s + table() + u" SET Isowner=1 WHERE ID=4"_s);
    w.TreeView1->selectNode(u"Child4"_s);
    press(u"del"_s);
    EXPECT_EQ(takeMessages(), (Shown {{s(info().deleteQuestion), 0}}));
    EXPECT_EQ(count(), 4);

    w.TreeView1->selectNode(u"Child3"_s);
    press(u"del"_s);
    EXPECT_EQ(takeMessages(), (Shown {{s(info().deleteQuestion), 0}, {u"删除成功。"_s, 0}}));
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(w.TreeView1->node(u"Child3"_s), nullptr);
}

TEST_P(CategoryEditorTest, NoIdAboveTheLargestSixteenBitNumber)
{
    frmCategoryEditor &w = open();
    // With 32766 as the largest id, the next save gets 32767, the top of the signed 16-bit range.
    // The one after it would need 32768 and must be refused, which leaves six rows: four from the
    // fixture, this one and the one saved.
    addRow(32766, 0, u"近满"_s);
    w.Text1->setText(u"最后一个"_s);
    press(u"save"_s);
    EXPECT_EQ(takeMessages(), (Shown {{u"新增成功。"_s, 0}}));
    EXPECT_EQ(field(32767, u"MC"_s).toString(), u"最后一个"_s);

    // The name is typed again because some editors clear the box after an add; an empty one would
    // be refused for its name before the id is looked at.
    w.Text1->setText(u"再一个"_s);
    press(u"save"_s);
    const Shown shown = takeMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].first.contains(u"32767"_s)) << shown[0].first.toStdString();
    EXPECT_EQ(shown[0].second, int(vbCritical));
    EXPECT_EQ(count(), 6);
}

TEST_P(CategoryEditorTest, FailingDatabaseShowsOneMessagePerCommand)
{
    frmCategoryEditor &w = open();
    // Loading row 4 before the table is dropped makes the save below an update of an existing row.
    // The tree nodes live in memory, so they can still be selected once the table is gone.
    clickNode(u"Child4"_s);
    gConn.execute(u"DROP TABLE "_s + table());

    const auto oneFailure = [&](const char *what) {
        SCOPED_TRACE(what);
        // Exactly one message must be waiting, it must name the missing table, and taking it
        // clears the list for the next command.
        const Shown shown = takeMessages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].first.contains(table())) << shown[0].first.toStdString();
        EXPECT_EQ(shown[0].second, int(vbCritical));
    };
    press(u"save"_s);
    oneFailure("save");
    w.TreeView1->selectNode(u"Child4"_s);
    desktop->answers.enqueue(vbYes);
    press(u"del"_s);
    ASSERT_FALSE(desktop->messages.isEmpty());
    desktop->messages.removeFirst(); // the question
    oneFailure("delete");
    clickNode(u"Child4"_s);
    oneFailure("node click");
    press(u"new"_s);
    // Where 新增 does not refill the parent list, no message is required at this point. One shown
    // all the same would stay in the list and make the "open" check below count two.
    if (info().newRefillsParents)
        oneFailure("new");

    // Opening the editor on the missing table says so once and shows nothing.
    frmCategoryEditor::Open(nullptr, GetParam());
    oneFailure("open");
    EXPECT_TRUE(desktop->modalsShown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Editors, CategoryEditorTest,
    ::testing::Values(CategoryKind::PactKind, CategoryKind::PactDeptKind,
        CategoryKind::CustomerKind, CategoryKind::ProjectKind, CategoryKind::ShopKind,
        CategoryKind::Parameter),
    [](const auto &param) {
        // The window name becomes the suffix of the test name. GoogleTest needs these to be unique
        // and made of letters, digits and underscores.
        return QString::fromUtf16(CategoryEditor(param.param).window).toStdString();
    });

class OneEditorTest : public ::testing::Test {
protected:
    Workstation ws;
    ScriptedDesktopGuard desktop;

    // No category rows are set up here; each test brings its own. The manager flag is set so that
    // the editor is allowed to write.
    OneEditorTest() { gIsManager = true; }
};

TEST_F(OneEditorTest, ParameterNumberingHelpShowsUnderItsParentAndStays)
{
    const QString help = QString::fromUtf16(NumberingHelpText);
    EXPECT_EQ(help,
        u"自定义规则，四位年份{YYYY} 两位年份{YY} 月{M} 日{D} 随机数{R,位数,增量,R} 合同分类编码{htcode} 部门分类编码{bmcode} 项目分类编码{xmcode} 项目信息编码{xmxxcode} 注：随机数在默认值中仅能使用一次。如设置合同编号为:1:HT200110150001 可定义规则为 1:HT{YYYY}{M}{D}{R,4,1} 其中第一位数1为启用此规则，0为不启用。"_s);
    Mod_Main::SeedNumberingRows();
    frmCategoryEditor w(CategoryKind::Parameter);
    w.Form_Load();
    EXPECT_EQ(w.Label3->text(), QString());

    const int rule
        = gConn.scalar(u"SELECT ID FROM T_DataDictionary WHERE MC=?"_s, {u"合同编号"_s}).toInt();
    // toInt() gives 0 when no such row is found, so this stops the test before it looks for a node
    // that cannot exist.
    ASSERT_GT(rule, 0);
    const QString key = u"Child"_s + QString::number(rule);
    ASSERT_TRUE(w.TreeView1->selectNode(key));
    w.TreeView1_NodeClick(w.TreeView1->node(key));
    EXPECT_EQ(w.Label3->text(), help);
    EXPECT_EQ(w.Text3->toPlainText(), u"0:HT{YYYY}{M}{D}{R,4,1,R}"_s);

    // Another parent leaves the help shown until the window closes.
    w.Combo1->setCurrentIndex(0);
    EXPECT_EQ(w.Label3->text(), help);

    // A fresh window shows it as soon as the operator chooses the numbering parent.
    frmCategoryEditor again(CategoryKind::Parameter);
    again.Form_Load();
    // No node is clicked in this window: the change of the parent list alone has to bring up the
    // help.
    again.Combo1->setCurrentIndex(again.Combo1->findText(QString::fromUtf16(NumberingParentName)));
    EXPECT_EQ(again.Label3->text(), help);
}

TEST_F(OneEditorTest, DeleteUnderAnotherWorkstationsWriteLockDeletesNothing)
{
    // Another workstation holds the table locked while it adds a contract of
    // category 9; the delete must not slip in between its read and its write.
    gSysTitle = QString::fromUtf16(SysTitleText);
    Database::setBusyTimeout(200);
    // This pointer is used only for its deleter, which puts the timeout back when the test ends,
    // even through a failed ASSERT. It holds &ws because a unique_ptr does not run its deleter on
    // null.
    const std::unique_ptr<void, void (*)(void *)> restore(
        &ws, [](void *) { Database::setBusyTimeout(10000); });
    ws.openConnection();
    gConn.execute(u"DELETE FROM T_PactKind"_s);
    gConn.insert(u"T_PactKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {9, 0, u"租赁"_s});
    frmCategoryEditor w(CategoryKind::PactKind);
    w.Form_Load();
    {
        // The inner block ends the life of the connection and its query before removeDatabase is
        // called; Qt requires that no handle to a connection is left by then.
        QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
        other.setDatabaseName(ws.databaseFile());
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        // BEGIN IMMEDIATE takes SQLite's write lock at once. Others may still read, so a delete
        // that checked for references first and locked later would miss the uncommitted contract.
        ASSERT_TRUE(q.exec(u"BEGIN IMMEDIATE"_s));
        ASSERT_TRUE(q.exec(u"INSERT INTO T_Contract (ClassID) VALUES (9)"_s));

        w.TreeView1->selectNode(u"Child9"_s);
        desktop->answers.enqueue(vbYes);
        w.Toolbar1_ButtonClick(u"del"_s);
        // The question comes first, then the failure once the wait for the lock has run out.
        ASSERT_EQ(desktop->messages.size(), 2);
        EXPECT_EQ(desktop->messages[1].icon(), int(vbCritical));
        EXPECT_TRUE(q.exec(u"COMMIT"_s));
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(u"other"_s);
    desktop->messages.clear();
    // The lock is gone and the contract of category 9 is committed, so this second delete fails
    // for another reason: the category is now referenced, and such a row is kept silently.
    w.TreeView1->selectNode(u"Child9"_s);
    desktop->answers.enqueue(vbYes);
    w.Toolbar1_ButtonClick(u"del"_s);
    ASSERT_EQ(desktop->messages.size(), 1); // the question; no "删除成功。"
    EXPECT_EQ(gConn.scalar(u"SELECT COUNT(*) FROM T_PactKind WHERE ID=9"_s).toInt(), 1);
}

} // namespace
