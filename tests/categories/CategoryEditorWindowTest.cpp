// The tree editors opened from the main window's settings list and driven
// through their widgets inside the event loop, as the operator drives them.
#include "categories/frmCategoryEditor.h"
#include "core/Mod_Main.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"
#include "tests/shell/ShellFixture.h"

#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Fixture for the editor tests: its static helpers turn a button key, a node key or a parent's
// name into mouse and key events on the widgets. An ASSERT inside a helper leaves that helper
// only, so the test body carries on after such a failure.
class CategoryEditorWindowTest : public ShellTest {
protected:
    // Runs anew for each test, so the first test's switch to a non-manager does not reach the ones
    // after it.
    CategoryEditorWindowTest() { gIsManager = true; }

    static void pressButton(frmCategoryEditor *w, const QString &key)
    {
        QWidget *button = w->Toolbar1->widgetForAction(w->Toolbar1->button(key));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void clickNode(frmCategoryEditor *w, const QString &key)
    {
        QTreeWidgetItem *node = w->TreeView1->node(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        // An item under a collapsed ancestor has no rectangle to click, so the way up to the top
        // is opened first.
        for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
            up->setExpanded(true);
        w->TreeView1->scrollToItem(node);
        QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, {},
            w->TreeView1->visualItemRect(node).center());
    }
    // Chinese text arrives as the input method's commit, as it does from the operator's keyboard.
    static void type(QWidget *box, const QString &text)
    {
        // The commit goes in at the cursor and replaces selected text only, so a box that still
        // holds other text would keep it.
        box->setFocus();
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(box, &commit);
    }
    static void chooseParent(frmCategoryEditor *w, const QString &name)
    {
        w->Combo1->setFocus();
        QTest::keyClick(w->Combo1, Qt::Key_Home);
        // Home starts at the first entry and each Down moves on by one, so a name at index 2 takes
        // two presses. The bound on i ends the loop when the name is not in the list, and the
        // ASSERT below then reports it.
        for (int i = 0; i < w->Combo1->count() && w->Combo1->currentText() != name; ++i)
            QTest::keyClick(w->Combo1, Qt::Key_Down);
        ASSERT_EQ(w->Combo1->currentText(), name);
    }
};

TEST_F(CategoryEditorWindowTest, SettingsListOpensEachEditorModally)
{
    frmMDIForm &main = frmMDIForm::instance();
    QStringList opened;
    desktop->onModal = [&](QDialog *dialog) {
        opened << dialog->objectName() + u' ' + dialog->windowTitle();
        return int(QDialog::Rejected);
    };
    for (const char16_t *key : {u"htfl", u"htbm", u"khfl", u"xmfl", u"hpfl", u"cssz"})
        main.ListView1_ItemClick(main.ListView1->item(QString::fromUtf16(key)));
    EXPECT_EQ(opened,
        (QStringList {u"frmPactKind 合同分类"_s, u"frmPactDeptKind 部门分类"_s,
            u"frmCustomerKind 客商分类"_s, u"frmProjectKind 项目分类"_s, u"frmShopKind 货品分类"_s,
            u"frmParameter 参数设置"_s}));
    EXPECT_TRUE(desktop->messages.isEmpty());

    // Without right 40 nothing opens.
    gIsManager = false;
    gUserAccount = u"clerk"_s;
    // The rights text lists 41 but not 40, so having some other right must not be enough.
    addUser(u"clerk"_s, u"x"_s, 0, 0, u"-1"_s, u",41,"_s);
    main.ListView1_ItemClick(main.ListView1->item(u"htfl"_s));
    EXPECT_EQ(opened.size(), 6);
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt, u"对不起，你没有权限(请与系统管理员联系)。"_s);
}

TEST_F(CategoryEditorWindowTest, OperatorBuildsAThreeLevelTreeEditsAndDeletes)
{
    frmMDIForm &main = frmMDIForm::instance();
    // With no rows left the new ones get the IDs 1, 2 and 3, on which the node keys Child1 to
    // Child3 below depend.
    gConn.execute(u"DELETE FROM T_PactKind"_s);
    // Checks inside the handler do not run if the editor fails to open; this flag turns that into
    // a failure.
    bool ran = false;
    desktop->onModal = [&](QDialog *dialog) {
        auto *w = qobject_cast<frmCategoryEditor *>(dialog);
        if (!w)
            return int(QDialog::Rejected);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        EXPECT_EQ(w->TreeView1->nodeCount(), 1);

        type(w->Text1, u"销售合同"_s);
        type(w->Text3, u"XS"_s);
        pressButton(w, u"save"_s);
        EXPECT_EQ(w->Text1->text(), QString()); // the contract editor empties the name
        pressButton(w, u"new"_s); // offers the row just added as a parent
        type(w->Text1, u"华东销售"_s);
        chooseParent(w, u"销售合同"_s);
        pressButton(w, u"save"_s);
        pressButton(w, u"new"_s);
        type(w->Text1, u"上海"_s);
        chooseParent(w, u"华东销售"_s);
        pressButton(w, u"save"_s);
        EXPECT_EQ(TreeView::keyOf(w->TreeView1->node(u"Child3"_s)->parent()), u"Child2"_s);

        // Moving the top row below its own grandchild is refused, with the focus on the parent.
        clickNode(w, u"Child1"_s);
        EXPECT_EQ(w->Frame3->title(), u"修改合同分类信息"_s);
        EXPECT_EQ(w->Text3->toPlainText(), u"XS"_s);
        // Row 3 hangs under 2 and 2 under 1, so giving 1 the parent 3 would close a ring with no
        // top. The list does offer that row, so the refusal has to come on saving.
        chooseParent(w, u"上海"_s);
        pressButton(w, u"save"_s);
        EXPECT_EQ(QApplication::focusWidget(), w->Combo1);

        // The middle row with children stays; the leaf goes.
        clickNode(w, u"Child2"_s);
        // The question is asked during the click, so its answer has to be queued beforehand. Even
        // after Yes the deletion is refused, because row 3 still hangs under row 2.
        desktop->answers.enqueue(vbYes);
        pressButton(w, u"del"_s);
        clickNode(w, u"Child3"_s);
        desktop->answers.enqueue(vbYes);
        pressButton(w, u"del"_s);

        pressButton(w, u"exit"_s);
        ran = true;
        EXPECT_FALSE(w->isVisible());
        return w->result();
    };
    main.ListView1_ItemClick(main.ListView1->item(u"htfl"_s));
    ASSERT_TRUE(ran);
    // Eight messages in the order of the steps: three additions, the refused move, then a question
    // and its outcome for each of the two deletions.
    EXPECT_EQ(prompts(),
        (QStringList {u"新增成功。"_s, u"新增成功。"_s, u"新增成功。"_s,
            u"不能选择本分类或其下级分类作为上级分类。"_s,
            u"确定删除此合同分类吗？已被引用的分类将不能被删除。"_s,
            u"当前合同分类下存在子合同分类。请先删除子合同分类后再删除此合同分类。"_s,
            u"确定删除此合同分类吗？已被引用的分类将不能被删除。"_s, u"删除成功。"_s}));
    QSqlQuery q = gConn.query(u"SELECT ID, UpID, MC, MemoValue FROM T_PactKind ORDER BY ID"_s);
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(q.value(0).toInt())
                    .arg(q.value(1).toInt())
                    .arg(q.value(2).toString(), q.value(3).toString());
    // Row 1 still has UpID 0, so the refused move wrote nothing, and row 3 is gone. Row 2 was
    // given no MemoValue, which leaves the blank at the end of its text.
    EXPECT_EQ(rows, (QStringList {u"1 0 销售合同 XS"_s, u"2 1 华东销售 "_s}));
}

// With ZENTARO_SCREENSHOT naming a folder, the department editor with a
// three-level tree and the parameter editor with its numbering help are drawn
// into it, to look at.
TEST_F(CategoryEditorWindowTest, Screenshot)
{
    const QString folder = qEnvironmentVariable("ZENTARO_SCREENSHOT");
    if (folder.isEmpty())
        GTEST_SKIP() << "ZENTARO_SCREENSHOT not set";
    const auto shoot = [&](frmCategoryEditor &w, const QString &clicked, const QString &name) {
        w.Form_Load();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        for (QTreeWidgetItem *node : w.TreeView1->allNodes())
            node->setExpanded(true);
        w.TreeView1->scrollToItem(w.TreeView1->node(clicked));
        QTest::mouseClick(w.TreeView1->viewport(), Qt::LeftButton, {},
            w.TreeView1->visualItemRect(w.TreeView1->node(clicked)).center());
        ASSERT_TRUE(w.grab().save(folder + u'/' + name));
    };
    gConn.execute(u"DELETE FROM T_PactDeptKind"_s);
    // The field up names the id of the parent and 0 marks a top row: 3 lies under 2 and 2 under 1,
    // which makes the three levels.
    const struct {
        int id, up;
        const char16_t *name, *code;
    } rows[] = {{1, 0, u"总公司", u"ZGS"}, {2, 1, u"销售部", u"XS"}, {3, 2, u"华东销售组", u"XS01"},
        {4, 2, u"华南销售组", u"XS02"}, {5, 1, u"财务部", u"CW"}, {6, 0, u"分公司", u"FGS"}};
    for (const auto &r : rows)
        gConn.insert(u"T_PactDeptKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s, u"MemoValue"_s},
            {r.id, r.up, QString::fromUtf16(r.name), QString::fromUtf16(r.code)});
    frmCategoryEditor departments(CategoryKind::PactDeptKind);
    shoot(departments, u"Child3"_s, u"frmPactDeptKind.png"_s);

    Mod_Main::SeedNumberingRows();
    // The ID is looked up by name after the seeding, because the node to click has the key Child
    // followed by that ID.
    const int rule
        = gConn.scalar(u"SELECT ID FROM T_DataDictionary WHERE MC=?"_s, {u"合同编号"_s}).toInt();
    frmCategoryEditor parameters(CategoryKind::Parameter);
    shoot(parameters, u"Child"_s + QString::number(rule), u"frmParameter.png"_s);
}

} // namespace
