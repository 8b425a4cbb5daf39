// The advanced project search opened from the project list.
#include "platform/ui/ComboBox.h"
#include "projects/frmProjectList.h"
#include "projects/frmSearchProject.h"
#include "tests/projects/MasterFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Each test starts from four projects and a visible list. Project 4 carries the extra last
// argument and is the one out of use, so it turns up just where a case ticks Check1.
class SearchProjectTest : public MasterFixture {
protected:
    frmProjectList list;

    SearchProjectTest()
    {
        addCategories();
        addProject(1, u"XM001"_s, u"滨江道路"_s, 2, 7);
        addProject(2, u"XM002"_s, u"城东管网"_s, 1, 5);
        addProject(3, u"XM_03"_s, u"科技楼"_s, 3, 8);
        addProject(4, u"XM004"_s, u"旧桥改造"_s, 2, 7, 1);
        // Entry 901 is given to project 2 alone, so a search for the text "市政工程" in GCXZ can match
        // by the entry's name and find exactly one project.
        gConn.insert(
            u"T_DataDictionary"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {901, 76, u"市政工程"_s});
        gConn.execute(u"UPDATE T_Project SET GCXZ=901 WHERE ID=2"_s);
        list.resize(1000, 700);
        list.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&list));
        click(list.CurtButton45);
        // A page other than the first lets the cases see that a search leaves this number at 4
        // while the label shows page 1.
        gProjectPage = 4;
    }

    // Runs the search through the "高级" button with the choices made by `choose`.
    void search(const std::function<void(frmSearchProject &)> &choose)
    {
        // The click on CurtButton4 below runs this handler while the dialog is open, so the
        // handler has to be in place before that click.
        desktop->onModal = [&](QDialog *dialog) {
            auto *d = qobject_cast<frmSearchProject *>(dialog);
            // ASSERT_NE cannot stand here, since it returns void and the lambda returns a value;
            // the `if` keeps a null dialog from being used.
            EXPECT_NE(d, nullptr);
            if (d) {
                choose(*d);
                click(d->Command2);
            }
            return d ? d->result() : 0;
        };
        click(list.CurtButton4);
    }
    static int indexOf(const frmSearchProject &d, const QString &code)
    {
        // The position in List1 serves as the index in Combo1, so the two must list the columns in
        // the same order.
        return int(d.List1.indexOf(code));
    }
};

TEST_F(SearchProjectTest, OneColumnOrAllProjectsWithOrWithoutThoseOutOfUse)
{
    // Cases without `stopped` leave project 4 out even where its text would match. "城 东,管.网'%"
    // finds 城东管网 because the blank, the punctuation, the quote and the percent sign are taken out
    // first.
    const struct {
        const char16_t *name;
        bool all;
        const char16_t *code;
        const char16_t *text;
        bool stopped;
        QSet<int> ids;
    } cases[] = {
        {u"all in use", true, nullptr, nullptr, false, {1, 2, 3}},
        {u"all with stopped", true, nullptr, nullptr, true, {1, 2, 3, 4}},
        {u"name", false, u"XMMC", u"滨江", false, {1}},
        {u"stopped name", false, u"XMMC", u"旧桥", true, {4}},
        {u"cleaned text", false, u"XMMC", u"城 东,管.网'%", false, {2}},
        {u"underscore literally", false, u"Bh", u"_", false, {3}},
        {u"blanks match all", false, u"Bh", u"  ", false, {1, 2, 3}},
        // A category by its own name: the parent's name finds none of the child's.
        {u"category", false, u"ClassID", u"市政", false, {2}},
        {u"category child", false, u"ClassID", u"道路", true, {1, 4}},
        {u"department", false, u"SSBM", u"财务", false, {3}},
        {u"nature", false, u"GCXZ", u"市政工程", false, {2}},
    };
    for (const auto &c : cases) {
        search([&](frmSearchProject &d) {
            if (c.all) {
                d.Option1[0]->click();
                EXPECT_FALSE(d.Combo1->isEnabled());
            } else {
                d.Combo1->setCurrentIndex(indexOf(d, QString::fromUtf16(c.code)));
                d.Text1->setText(QString::fromUtf16(c.text));
            }
            d.Check1->setChecked(c.stopped);
        });
        EXPECT_EQ(gridIds(list.grid()), c.ids) << QString::fromUtf16(c.name).toStdString();
        EXPECT_EQ(gProjectPage, 4);
        EXPECT_EQ(list.Label1->text().left(4), u"当前第1"_s);
    }
    // The search is the list's filter: the refresh shows it again.
    clickButton(list.Toolbar1, u"sx"_s);
    // The last case searched GCXZ for 市政工程, which found project 2; a refresh that dropped the
    // filter would bring back more.
    EXPECT_EQ(gridIds(list.grid()), QSet<int> {2});
}

TEST_F(SearchProjectTest, RefusalsKeepTheDialogOpen)
{
    // Starting from an empty filter lets the last check show that none of the three refused
    // searches stored one.
    gProjectFilter = {};
    search([&](frmSearchProject &d) { d.Text1->clear(); });
    EXPECT_EQ(prompts(), QStringList {u"查询内容不能为空。"_s});
    desktop->messages.clear();
    search([&](frmSearchProject &d) {
        // The text is filled in here, so the refusal can come from the column alone.
        d.Combo1->setCurrentIndex(-1);
        d.Text1->setText(u"x"_s);
    });
    EXPECT_EQ(prompts(), QStringList {u"请选择查询字段。"_s});
    // A searchable column that the table does not have never reaches a statement.
    gConn.execute(u"UPDATE T_DataFiled SET field_code=? WHERE field_gettable=? AND "
                  u"field_code=?"_s,
        {u"XMMC) or (1=1"_s, u"Project_list"_s, u"XMMC"_s});
    desktop->messages.clear();
    search([&](frmSearchProject &d) {
        d.Combo1->setCurrentIndex(indexOf(d, u"XMMC) or (1=1"_s));
        d.Text1->setText(u"x"_s);
    });
    EXPECT_EQ(prompts(), QStringList {u"请选择查询字段。"_s});
    EXPECT_TRUE(gProjectFilter.isEmpty());
}

TEST_F(SearchProjectTest, KeysOfTheDialog)
{
    frmSearchProject d(list.grid());
    d.show();
    d.activateWindow();
    // Focus and key events depend on the window being active, so nothing is typed before that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.Text1->setFocus();
    QTest::keyClicks(d.Text1, u"a'b|c"_s);
    EXPECT_EQ(d.Text1->text(), u"abc"_s);
    QTest::keyClick(d.Text1, Qt::Key_Return);
    EXPECT_FALSE(d.Text1->hasFocus());
}

TEST_F(SearchProjectTest, AFailingLoadKeepsTheFilterAndTheDialog)
{
    // Searching by ClassID needs the category names of this table, so the search fails in the
    // database after the dialog's own checks have passed.
    gConn.execute(u"DROP TABLE T_ProjectKind"_s);
    gProjectFilter = {};
    search([&](frmSearchProject &d) {
        d.Combo1->setCurrentIndex(indexOf(d, u"ClassID"_s));
        d.Text1->setText(u"市政"_s);
    });
    // This stops the test when there is no message, since the next line reads the first one.
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
    EXPECT_TRUE(gProjectFilter.isEmpty());
}

} // namespace
