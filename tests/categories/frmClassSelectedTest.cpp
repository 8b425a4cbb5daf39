/*
 * Drives the category picker with clicks on a shown window and checks what reaches the dialog that
 * asked for it. Each test hands whileShown a handler and then calls Pick or PickInto, whose modal
 * show runs that handler; what it clicks decides the result. The Caller widget is captured as a
 * map of texts and tags before and after, so a stray write shows up as well as a missing one. The
 * five tree tables share the IDs 31 to 34 and differ in the prefix of their names, so a name tells
 * which table was read.
 */
#include "categories/frmClassSelected.h"
#include "platform/ui/TreeView.h"
#include "tests/categories/PickerFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Three levels in each tree table: 31 top { 32 middle { 33 bottom } }, and 34 beside 31.
void addTree(const QString &table, const QString &prefix)
{
    const QStringList columns {u"ID"_s, u"UpID"_s, u"MC"_s};
    gConn.insert(table, columns, {31, 0, QString(prefix + u"一"_s)});
    gConn.insert(table, columns, {32, 31, QString(prefix + u"二"_s)});
    gConn.insert(table, columns, {33, 32, QString(prefix + u"三"_s)});
    gConn.insert(table, columns, {34, 0, QString(prefix + u"四"_s)});
}

// A dialog of the kind that opens the picker: every control any mode writes,
// each holding a text of its own.
class Caller : public QWidget {
public:
    Caller()
    {
        // The object names are the keys in state(), and the starting texts differ from anything
        // the picker writes, so a control left alone can be told from one that was written.
        for (const char16_t *name : {u"labBmID", u"ClassID"}) {
            auto *label = new QLabel(u"old "_s + QString::fromUtf16(name), this);
            label->setObjectName(QString::fromUtf16(name));
            label->hide();
        }
        for (const char16_t *name :
            {u"Text1", u"Text2", u"Text3", u"Text6", u"Text10", u"Text14", u"Text15"}) {
            auto *box = new QLineEdit(u"old "_s + QString::fromUtf16(name), this);
            box->setObjectName(QString::fromUtf16(name));
            box->setReadOnly(true);
            box->setProperty("Tag", u"old tag"_s);
        }
    }
    // Every text and box tag, by control name.
    QMap<QString, QString> state() const
    {
        QMap<QString, QString> out;
        for (const QLabel *l : findChildren<QLabel *>())
            out[l->objectName()] = l->text();
        for (const QLineEdit *b : findChildren<QLineEdit *>()) {
            out[b->objectName()] = b->text();
            // The suffix keeps a box's tag apart from its text, since some modes put the ID in the
            // tag and the path in the text of the same box.
            out[b->objectName() + u".Tag"_s] = b->property("Tag").toString();
        }
        return out;
    }
};

class ClassSelectedTest : public PickerTest {
protected:
    ClassSelectedTest()
    {
        addTree(u"T_PactDeptKind"_s, u"部"_s);
        addTree(u"T_PactKind"_s, u"合"_s);
        addTree(u"T_ShopKind"_s, u"货"_s);
        addTree(u"T_CustomerKind"_s, u"客"_s);
        addTree(u"T_ProjectKind"_s, u"项"_s);
    }
    static void clickNode(TreeView *tree, const QString &key)
    {
        QTreeWidgetItem *item = tree->node(key);
        ASSERT_NE(item, nullptr) << key.toStdString();
        for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
            p->setExpanded(true);
        tree->scrollToItem(item);
        // On a category this click is already the choice and makes the picker close, while on the
        // top node it leaves the picker open.
        QTest::mouseClick(
            tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
};

TEST_F(ClassSelectedTest, EveryModeWritesTheIdAndThePathIntoItsTwoControls)
{
    // Eight modes share five tables: 1, 11, 6 and 7 all read the departments and differ in the
    // caption of the top node and the controls they fill. Modes 2, 3 and 4 put the ID into the
    // same label but the path into different boxes.
    struct Case {
        int mode;
        QString prefix; // of the names in the mode's table
        QString rootText;
        QString idControl; // "name" for a label's text, "name.Tag" for a box's tag
        QString pathBox;
    } cases[] = {
        {1, u"部"_s, u"指定部门"_s, u"labBmID"_s, u"Text2"_s},
        {11, u"部"_s, u"合同部门分类"_s, u"Text10.Tag"_s, u"Text10"_s},
        {2, u"货"_s, u"货品资料分类"_s, u"ClassID"_s, u"Text1"_s},
        {3, u"客"_s, u"客商分类目录"_s, u"ClassID"_s, u"Text14"_s},
        {4, u"项"_s, u"项目信息分类"_s, u"ClassID"_s, u"Text3"_s},
        {5, u"合"_s, u"合同信息分类"_s, u"Text2.Tag"_s, u"Text2"_s},
        {6, u"部"_s, u"合同部门分类"_s, u"Text6.Tag"_s, u"Text6"_s},
        {7, u"部"_s, u"部门分类"_s, u"Text15.Tag"_s, u"Text15"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        Caller caller;
        const QMap<QString, QString> before = caller.state();
        whileShown<frmClassSelected>([&](frmClassSelected &picker) {
            EXPECT_EQ(picker.windowTitle(), u"选择"_s);
            EXPECT_EQ(picker.Tag, QString::number(c.mode));
            QTreeWidgetItem *root = picker.TreeView1->node(u"Root"_s);
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(root->text(0), c.rootText);
            EXPECT_TRUE(root->isExpanded());
            EXPECT_EQ(picker.TreeView1->selectedKey(), u"Root"_s);
            EXPECT_EQ(picker.TreeView1->node(u"Child33"_s)->text(0), c.prefix + u"三"_s);
            clickNode(picker.TreeView1, u"Child33"_s);
            // The window need not be hidden yet when the click returns, so events are processed
            // until it is. The handler must not end earlier, because the picker's result is read
            // right after it.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !picker.isVisible(); }));
        });
        EXPECT_TRUE(frmClassSelected::PickInto(&caller, c.mode));
        EXPECT_EQ(desktop->modalsShown.size(), 1);
        // Emptied so that the count of one holds for the next mode too.
        desktop->modalsShown.clear();

        // Starting from the old state and replacing two entries makes the comparison cover the
        // controls this mode must not touch.
        QMap<QString, QString> expected = before;
        expected[c.idControl] = u"33"_s;
        // Two backslashes stand before each level, from the top down: mode 2 gives \\货一\\货二\\货三.
        expected[c.pathBox]
            = u"\\\\"_s + c.prefix + u"一\\\\"_s + c.prefix + u"二\\\\"_s + c.prefix + u"三"_s;
        EXPECT_EQ(caller.state(), expected);
        EXPECT_TRUE(desktop->messages.isEmpty());
    }
}

TEST_F(ClassSelectedTest, TheTopNodeCancelAndTheCloseBoxLeaveTheCallerAsItWas)
{
    Caller caller;
    const QMap<QString, QString> before = caller.state();

    // OK on the top node and a click on it keep the picker open; Cancel then closes it.
    whileShown<frmClassSelected>([&](frmClassSelected &picker) {
        // The picker opens with the top node selected, so OK has no category to take here.
        QTest::mouseClick(picker.Command1, Qt::LeftButton);
        clickNode(picker.TreeView1, u"Root"_s);
        // Gives a close that was put off by the click time to happen before the window is checked.
        QTest::qWait(20);
        EXPECT_TRUE(picker.isVisible());
        EXPECT_FALSE(picker.Choice);
        QTest::mouseClick(picker.Command2, Qt::LeftButton);
        EXPECT_FALSE(picker.isVisible());
    });
    EXPECT_FALSE(frmClassSelected::PickInto(&caller, 5));

    // A category chosen and then the close box: nothing is written either.
    whileShown<frmClassSelected>([&](frmClassSelected &picker) {
        // Selecting from code is not a click, so the picker stays open until the close box ends it
        // without a choice.
        picker.TreeView1->selectNode(u"Child34"_s);
        picker.close();
    });
    EXPECT_FALSE(frmClassSelected::PickInto(&caller, 11));
    EXPECT_EQ(caller.state(), before);
    EXPECT_EQ(desktop->modalsShown.size(), 2);
    EXPECT_TRUE(desktop->messages.isEmpty());
}

TEST_F(ClassSelectedTest, OpeningANodeByItsArrowChoosesNothing)
{
    whileShown<frmClassSelected>([&](frmClassSelected &picker) {
        TreeView *tree = picker.TreeView1;
        // The order matters: Child32 has no rectangle on screen until Child31 has been opened.
        for (const QString key : {u"Child31"_s, u"Child32"_s}) {
            QTreeWidgetItem *item = tree->node(key);
            ASSERT_FALSE(item->isExpanded());
            const QRect r = tree->visualItemRect(item);
            // The item's rectangle begins right of its arrow, which lies in the indentation before
            // it. Half an indentation to the left hits its middle: with an indentation of 20 the
            // click lands 10 pixels before the item.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                QPoint(r.left() - tree->indentation() / 2, r.center().y()));
            EXPECT_TRUE(item->isExpanded());
            EXPECT_TRUE(picker.isVisible());
        }
        clickNode(tree, u"Child33"_s);
    });
    const std::optional<ClassChoice> choice = frmClassSelected::Pick(nullptr, 7);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->id, 33);
}

TEST_F(ClassSelectedTest, OkChoosesTheSelectedCategoryAndAModeOutsideTheEightWritesNothing)
{
    whileShown<frmClassSelected>([&](frmClassSelected &picker) {
        picker.TreeView1->selectNode(u"Child34"_s);
        QTest::mouseClick(picker.Command1, Qt::LeftButton);
    });
    const std::optional<ClassChoice> choice = frmClassSelected::Pick(nullptr, 4);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->id, 34);
    EXPECT_EQ(choice->path, u"\\\\项四"_s);

    // The program never opens another mode; a picker told one closes on OK.
    EXPECT_FALSE(frmClassSelected::Pick(nullptr, 9));
    // The one window counted is that of mode 4, so mode 9 was turned down before anything was
    // shown.
    EXPECT_EQ(desktop->modalsShown.size(), 1);
    for (const QString tag : {u"9"_s, u"x"_s, u""_s}) {
        frmClassSelected picker;
        // This picker is built without Pick, so the node to select is added by hand and the OK
        // handler is called directly.
        picker.TreeView1->addNode(QString(), u"Child31"_s, u"部一"_s);
        picker.TreeView1->selectNode(u"Child31"_s);
        picker.Tag = tag;
        picker.Command1_Click();
        EXPECT_EQ(picker.result(), QDialog::Rejected);
        EXPECT_FALSE(picker.Choice);
    }
    Caller caller;
    const QMap<QString, QString> before = caller.state();
    // 8 falls in the gap between modes 7 and 11, so even a ready choice is refused.
    EXPECT_FALSE(frmClassSelected::WriteChoice(&caller, 8, {31, u"x"_s}));
    EXPECT_EQ(caller.state(), before);
}

TEST_F(ClassSelectedTest, AFailingDatabaseGivesOneMessageAndWritesNothing)
{
    Caller caller;
    const QMap<QString, QString> before = caller.state();

    gConn.execute(u"DROP TABLE T_ShopKind"_s);
    EXPECT_FALSE(frmClassSelected::PickInto(&caller, 2));
    // Also clears the message, so that the second failure below is counted from zero.
    expectOneFailure();
    EXPECT_TRUE(desktop->modalsShown.isEmpty());

    // The tree was read, then the table went away before the path was built.
    whileShown<frmClassSelected>([&](frmClassSelected &picker) {
        // The nodes are already in the tree and can still be clicked, but building the path reads
        // the table again and fails. The picker stays open after that, so Cancel is needed to end
        // the modal show.
        gConn.execute(u"DROP TABLE T_ProjectKind"_s);
        clickNode(picker.TreeView1, u"Child32"_s);
        EXPECT_TRUE(picker.isVisible());
        QTest::mouseClick(picker.Command2, Qt::LeftButton);
    });
    EXPECT_FALSE(frmClassSelected::PickInto(&caller, 4));
    expectOneFailure();
    EXPECT_EQ(caller.state(), before);
}

} // namespace
