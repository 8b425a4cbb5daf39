#include "admin/OperatorRules.h"
#include "categories/frmCategoryEditor.h"
#include "categories/frmClassSelected.h"
#include "contracts/records/frmPactMdy.h"
#include "platform/protect/PasswordHash.h"
#include "shell/frmLogin.h"
#include "tests/admin/UsersFixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

const QString NoPurview = QString::fromUtf16(Pub_Common::NoPurviewText);

class frmUserTest : public UsersTest {
protected:
    // Departments 5 > 7, and 9 beside them.
    frmUserTest()
    {
        for (const auto &[id, up, name] :
            {std::tuple {5, 0, u"销售部"_s}, {7, 5, u"华东组"_s}, {9, 0, u"财务部"_s}})
            gConn.insert(u"T_PactDeptKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {id, up, name});
    }
    int users() const { return gConn.scalar(u"SELECT COUNT(*) FROM T_User"_s).toInt(); }
};

// A manager makes an operator through the widgets; the operator logs in with
// the landed login check and may run exactly the commands he was given.
TEST_F(frmUserTest, AnOperatorMadeHereLogsInAndIsGrantedPerHisTicks)
{
    ASSERT_TRUE(openUsers([&](frmUser &w) {
        EXPECT_EQ(w.windowTitle(), u"用户权限"_s);
        EXPECT_EQ(w.Frame2->title(), u"新增用户"_s);
        EXPECT_EQ(w.TreeView1->node(u"Root"_s)->text(0), u"操作员"_s);
        EXPECT_NE(w.TreeView1->node(userKey(u"Admin"_s)), nullptr);

        // The account box keeps letters and digits only.
        w.Text6->setFocus();
        QTest::keyClicks(w.Text6, u"cl erk-1!"_s);
        EXPECT_EQ(w.Text6->text(), u"clerk1"_s);
        QTest::keyClicks(w.Text4, u"pw9"_s);
        QTest::keyClicks(w.Text1, u"pw9"_s);
        type(w.Text7, u"出纳"_s);
        tick(w.TVW, u"Child18"_s);
        tick(w.TVW, u"Child40"_s);
        EXPECT_EQ(w.TVW->node(u"Child1"_s)->checkState(0), Qt::Checked);
        EXPECT_EQ(w.TVW->node(u"Root"_s)->checkState(0), Qt::Checked);
        choose(w.Option1[1]);
        EXPECT_EQ(w.labBmID->text(), u"0"_s);
        press(w, u"save"_s);

        // Back in new-operator mode, with the new operator in the tree.
        EXPECT_EQ(w.SaveID->text(), u"0"_s);
        EXPECT_TRUE(w.Text6->text().isEmpty());
        EXPECT_NE(w.TreeView1->node(userKey(u"clerk1"_s)), nullptr);
        EXPECT_EQ(w.TVW->node(u"Child18"_s)->checkState(0), Qt::Unchecked);
        press(w, u"exit"_s);
    }));
    ASSERT_EQ(prompts(), QStringList {u"执行成功。"_s});
    EXPECT_EQ(desktop->messages[0].icon(), 0);

    EXPECT_EQ(field(u"clerk1"_s, u"UserQX"_s).toString(), u",Root,1,18,12,40,"_s);
    EXPECT_EQ(field(u"clerk1"_s, u"Bz"_s).toString(), u"出纳"_s);
    EXPECT_EQ(field(u"clerk1"_s, u"BmID"_s).toInt(), 0);
    EXPECT_EQ(field(u"clerk1"_s, u"IsUse"_s).toInt(), 0);
    EXPECT_EQ(field(u"clerk1"_s, u"IsManager"_s).toInt(), 0);
    EXPECT_TRUE(PasswordHash::isHash(field(u"clerk1"_s, u"Pwd"_s).toString()));
    EXPECT_EQ(Database::toDateTime(field(u"clerk1"_s, u"AddTime"_s)),
        QDateTime(desktop->clock.date(), QTime(0, 0)));

    frmMDIForm::unload();
    desktop->messages.clear();
    {
        frmLogin login;
        login.setAttribute(Qt::WA_DeleteOnClose, false);
        login.Form_Load();
        login.User->setText(u"clerk1"_s);
        login.Pwd->setText(u"pw9"_s);
        login.Check1->setChecked(false);
        login.Command1_Click();
    }
    ASSERT_EQ(gUserAccount, u"clerk1"_s);
    EXPECT_FALSE(gIsManager);
    EXPECT_EQ(gContractScope.clause, u"T_Contract.ADDREN=?"_s);

    QStringList opened;
    desktop->onModal = [&](QDialog *dialog) {
        opened << dialog->objectName();
        return int(QDialog::Rejected);
    };
    frmMDIForm &main = frmMDIForm::instance();
    main.Toolbar1_ButtonClick(u"xzht"_s); // 18: granted
    main.ListView1_ItemClick(main.ListView1->item(u"htfl"_s)); // 40: granted
    main.Toolbar1_ButtonClick(u"xzkh"_s); // 19: refused
    EXPECT_EQ(opened, (QStringList {u"frmPactMdy"_s, u"frmPactKind"_s}));
    EXPECT_EQ(prompts(), QStringList {NoPurview});
}

TEST_F(frmUserTest, SaveChecksShowTheirMessageAndWriteNothing)
{
    addUser(u"clerk"_s, u"old123"_s);
    struct Case {
        const char *name;
        bool showClerk;
        QString account, password, confirm;
        int option;
        QString message;
    } cases[] = {
        {"boxes differ", false, u"x1"_s, u"abc"_s, u""_s, 0,
            u"两次密码输入不相同,请重新输入密码。"_s},
        {"no account", false, u"!!"_s, u"a1"_s, u"a1"_s, 0,
            u"帐号和密码均不能为空，请重新输入。"_s},
        {"new without password", false, u"x1"_s, u""_s, u""_s, 0,
            u"帐号和密码均不能为空，请重新输入。"_s},
        {"new, nothing left of it", false, u"x1"_s, u"-- ?"_s, u"-- ?"_s, 0,
            u"帐号和密码均不能为空，请重新输入。"_s},
        {"shown, nothing left of it", true, u""_s, u"#$"_s, u"#$"_s, 0,
            u"帐号和密码均不能为空，请重新输入。"_s},
        {"taken", false, u"Admin"_s, u"a1"_s, u"a1"_s, 0, u"此帐号已存在，违反帐号唯一原则！"_s},
        {"department not chosen", false, u"x1"_s, u"a1"_s, u"a1"_s, 2, u"请选择指定部门。"_s},
    };
    ASSERT_TRUE(openUsers([&](frmUser &w) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            press(w, u"adduser"_s);
            choose(w.Option1[0]);
            if (c.showClerk)
                clickNode(w.TreeView1, userKey(u"clerk"_s));
            else
                w.Text6->setText(c.account);
            w.Text4->setText(c.password);
            w.Text1->setText(c.confirm);
            choose(w.Option1[c.option]);
            desktop->messages.clear();
            press(w, u"save"_s);
            ASSERT_EQ(desktop->messages.size(), 1);
            EXPECT_EQ(desktop->messages[0].prompt, c.message);
            EXPECT_EQ(desktop->messages[0].style, vbCritical | vbOKOnly);
            EXPECT_EQ(desktop->messages[0].title, gSysTitle);
            EXPECT_EQ(users(), 2);
        }

        // The operator shown is deleted behind the window's back.
        clickNode(w.TreeView1, userKey(u"clerk"_s));
        gConn.execute(u"DELETE FROM T_User WHERE Zh='clerk'"_s);
        desktop->messages.clear();
        press(w, u"save"_s);
        EXPECT_EQ(prompts(), QStringList {u"此帐号已不存在！"_s});
        EXPECT_EQ(users(), 1);
    }));
}

TEST_F(frmUserTest, EditingKeepsOrReplacesThePasswordAndTheBuiltInFlags)
{
    addUser(u"clerk"_s, u"old123"_s, 0, 0, u"-1"_s, u",Root,1,18,"_s);
    addUser(u"boss"_s, PasswordHash::hash(u"b1"_s), 0, 1);
    const QString bossPwd = field(u"boss"_s, u"Pwd"_s).toString();
    ASSERT_TRUE(openUsers([&](frmUser &w) {
        // Shown: the stored ticks and fields, never a password.
        clickNode(w.TreeView1, userKey(u"clerk"_s));
        EXPECT_EQ(w.Frame2->title(), u"修改用户信息"_s);
        EXPECT_EQ(w.Text6->text(), u"clerk"_s);
        EXPECT_FALSE(w.Text6->isEnabled());
        EXPECT_TRUE(w.Text4->text().isEmpty());
        EXPECT_EQ(w.TVW->node(u"Child18"_s)->checkState(0), Qt::Checked);
        EXPECT_EQ(w.TVW->node(u"Child16"_s)->checkState(0), Qt::Unchecked);

        // Both password boxes empty: the stored password stays, even a clear-text one.
        w.Text7->setText(u"  新备注 "_s);
        press(w, u"save"_s);
        EXPECT_EQ(field(u"clerk"_s, u"Pwd"_s).toString(), u"old123"_s);
        EXPECT_EQ(field(u"clerk"_s, u"Bz"_s).toString(), u"新备注"_s);
        EXPECT_EQ(w.Frame2->title(), u"修改用户信息"_s); // stays in edit mode

        // Pasted blanks and punctuation are not part of the password.
        w.Text4->setText(u"a b-1"_s);
        w.Text1->setText(u"a b-1"_s);
        press(w, u"save"_s);

        // Admin stays a manager and cannot be frozen; anyone else is saved as no manager.
        clickNode(w.TreeView1, userKey(u"Admin"_s));
        choose(w.Check1);
        ASSERT_TRUE(w.Check1->isChecked());
        press(w, u"save"_s);
        clickNode(w.TreeView1, userKey(u"boss"_s));
        press(w, u"save"_s);
    }));
    EXPECT_EQ(prompts(), QStringList(4, u"执行成功。"_s));
    const QString clerkPwd = field(u"clerk"_s, u"Pwd"_s).toString();
    EXPECT_TRUE(PasswordHash::verify(clerkPwd, u"ab1"_s));
    EXPECT_EQ(field(u"Admin"_s, u"IsManager"_s).toInt(), 1);
    EXPECT_EQ(field(u"Admin"_s, u"IsUse"_s).toInt(), 0);
    EXPECT_EQ(field(u"boss"_s, u"IsManager"_s).toInt(), 0);
    EXPECT_EQ(field(u"boss"_s, u"Pwd"_s).toString(), bossPwd);
}

TEST_F(frmUserTest, ScopeAndDepartmentPicker)
{
    addUser(u"clerk"_s, u"old123"_s, 0, 0, u"7"_s);
    ASSERT_TRUE(openUsers(
        [&](frmUser &w) {
            // The stored department shows with its path.
            clickNode(w.TreeView1, userKey(u"clerk"_s));
            EXPECT_TRUE(w.Option1[2]->isChecked());
            EXPECT_TRUE(w.Text2->isVisible());
            EXPECT_EQ(w.Text2->text(), u"\\\\销售部\\\\华东组"_s);

            // A new operator keeps the scope; another department is picked for him.
            press(w, u"adduser"_s);
            EXPECT_TRUE(w.Text6->isEnabled());
            EXPECT_EQ(w.labBmID->text(), u"7"_s);
            QTest::mouseClick(w.Command1, Qt::LeftButton);
            EXPECT_EQ(w.labBmID->text(), u"9"_s);
            EXPECT_EQ(w.Text2->text(), u"\\\\财务部"_s);
            w.Text6->setText(u"cashier"_s);
            w.Text4->setText(u"c1"_s);
            w.Text1->setText(u"c1"_s);
            choose(w.Check1);
            w.Text7->setText(u"财务"_s);
            press(w, u"save"_s);
            // The note, the frozen tick and the scope stay for the next operator.
            EXPECT_EQ(w.Text7->text(), u"财务"_s);
            EXPECT_TRUE(w.Check1->isChecked());
            EXPECT_EQ(w.labBmID->text(), u"9"_s);

            // The first two options hide the path and forget it.
            choose(w.Option1[0]);
            EXPECT_EQ(w.labBmID->text(), u"-1"_s);
            EXPECT_FALSE(w.Text2->isVisible());
            choose(w.Option1[2]);
            EXPECT_TRUE(w.Text2->text().isEmpty());
            EXPECT_EQ(w.labBmID->text(), u"-1"_s);
        },
        [](QDialog *dialog) {
            auto *picker = qobject_cast<frmClassSelected *>(dialog);
            EXPECT_NE(picker, nullptr);
            if (!picker)
                return int(QDialog::Rejected);
            EXPECT_EQ(picker->TreeView1->node(u"Root"_s)->text(0), u"指定部门"_s);
            picker->TreeView1->selectNode(u"Child9"_s);
            picker->Command1_Click();
            return picker->result();
        }));
    EXPECT_EQ(field(u"cashier"_s, u"BmID"_s).toInt(), 9);
    EXPECT_EQ(field(u"cashier"_s, u"IsUse"_s).toInt(), 1);
}

TEST_F(frmUserTest, DeleteAsksAndReturnsToANewAccount)
{
    addUser(u"clerk"_s, u"old123"_s);
    ASSERT_TRUE(openUsers([&](frmUser &w) {
        // The root and Admin: nothing happens, nothing is shown.
        for (const QString &key : {u"Root"_s, userKey(u"Admin"_s)}) {
            clickNode(w.TreeView1, key);
            press(w, u"del"_s);
        }
        EXPECT_TRUE(desktop->messages.isEmpty());

        const QString clerk = userKey(u"clerk"_s);
        clickNode(w.TreeView1, clerk);
        desktop->answers.enqueue(vbNo);
        press(w, u"del"_s);
        EXPECT_EQ(users(), 2);
        desktop->answers.enqueue(vbYes);
        desktop->answers.enqueue(vbOK);
        press(w, u"del"_s);
        EXPECT_EQ(users(), 1);
        EXPECT_EQ(w.TreeView1->node(clerk), nullptr);
        EXPECT_EQ(w.SaveID->text(), u"0"_s);
        EXPECT_EQ(w.Frame2->title(), u"新增用户"_s);
        // A new account can be typed at once.
        EXPECT_TRUE(w.Text6->isEnabled());
        QTest::keyClicks(w.Text6, u"next1"_s);
        EXPECT_EQ(w.Text6->text(), u"next1"_s);
    }));
    ASSERT_EQ(desktop->messages.size(), 3);
    for (int i : {0, 1}) {
        EXPECT_EQ(desktop->messages[i].prompt, u"确定删除吗？"_s);
        EXPECT_EQ(desktop->messages[i].style, vbYesNo | vbQuestion);
    }
    EXPECT_EQ(desktop->messages[2].prompt, u"执行成功。"_s);
    EXPECT_EQ(desktop->messages[2].style, vbOKOnly | vbQuestion);
}

// An operator who is no manager but may open the window: nobody leaves it
// with more than he has himself.
TEST_F(frmUserTest, AnOperatorWhoIsNoManagerRaisesNobodyAboveHimself)
{
    addUser(u"lead"_s, PasswordHash::hash(u"l1"_s), 0, 0, u"5"_s, u",Root,1,18,12,40,"_s);
    addUser(u"boss"_s, PasswordHash::hash(u"b1"_s), 0, 1);
    addUser(u"clerk"_s, PasswordHash::hash(u"c1"_s), 0, 0, u"-1"_s, u",Root,2,27,"_s);
    const QString bossPwd = field(u"boss"_s, u"Pwd"_s).toString();
    gIsManager = false;
    gUserAccount = u"lead"_s;

    ASSERT_TRUE(openUsers([&](frmUser &w) {
        // Items he does not hold cannot be ticked.
        EXPECT_TRUE(w.TVW->node(u"Child18"_s)->flags() & Qt::ItemIsUserCheckable);
        EXPECT_FALSE(w.TVW->node(u"Child16"_s)->flags() & Qt::ItemIsUserCheckable);
        tick(w.TVW, u"Child16"_s);
        EXPECT_EQ(w.TVW->node(u"Child16"_s)->checkState(0), Qt::Unchecked);

        // A new operator: a tick on the root reaches only what he holds.
        w.Text6->setText(u"helper"_s);
        w.Text4->setText(u"h1"_s);
        w.Text1->setText(u"h1"_s);
        tick(w.TVW, u"Root"_s);
        w.TVW->node(u"Child19"_s)->setCheckState(0, Qt::Checked); // around the lock
        struct Scope {
            int option;
            int department; // picked, 0 for none
            bool allowed;
        } scopes[] = {{0, 0, false}, {2, 9, false}, {2, 7, true}};
        for (const Scope &s : scopes) {
            desktop->messages.clear();
            choose(w.Option1[s.option]);
            if (s.department)
                w.labBmID->setText(QString::number(s.department));
            press(w, u"save"_s);
            EXPECT_EQ(prompts(), QStringList {s.allowed ? u"执行成功。"_s : NoPurview})
                << s.option << " " << s.department;
        }
        EXPECT_EQ(field(u"helper"_s, u"UserQX"_s).toString(), u",Root,1,18,12,40,"_s);
        EXPECT_EQ(field(u"helper"_s, u"BmID"_s).toInt(), 7);

        // His ticks on a row that holds more change only his own items.
        clickNode(w.TreeView1, userKey(u"clerk"_s));
        tick(w.TVW, u"Child18"_s);
        tick(w.TVW, u"Child2"_s); // locked: 2 and 27 stay granted
        press(w, u"save"_s); // keeps clerk's wider scope: it was stored already
        EXPECT_EQ(field(u"clerk"_s, u"UserQX"_s).toString(), u",Root,1,18,2,27,"_s);
        EXPECT_EQ(field(u"clerk"_s, u"BmID"_s).toInt(), -1);

        // A manager's row, its password included, is not his to change or delete.
        desktop->messages.clear();
        for (const QString &account : {u"Admin"_s, u"boss"_s}) {
            clickNode(w.TreeView1, userKey(account));
            w.Text4->setText(u"mine1"_s);
            w.Text1->setText(u"mine1"_s);
            press(w, u"save"_s);
        }
        desktop->answers.enqueue(vbYes);
        press(w, u"del"_s);
        EXPECT_EQ(prompts(), (QStringList {NoPurview, NoPurview, u"确定删除吗？"_s, NoPurview}));

        // Nor can he make a new Admin when that row is gone.
        gConn.execute(u"DELETE FROM T_User WHERE Zh='Admin'"_s);
        press(w, u"adduser"_s);
        choose(w.Option1[1]);
        w.Text6->setText(u"Admin"_s);
        w.Text4->setText(u"a1"_s);
        w.Text1->setText(u"a1"_s);
        desktop->messages.clear();
        press(w, u"save"_s);
        EXPECT_EQ(prompts(), QStringList {NoPurview});
    }));
    EXPECT_EQ(gConn.scalar(u"SELECT COUNT(*) FROM T_User WHERE Zh='Admin'"_s).toInt(), 0);
    EXPECT_EQ(field(u"boss"_s, u"Pwd"_s).toString(), bossPwd);
    EXPECT_EQ(field(u"boss"_s, u"IsManager"_s).toInt(), 1);
}

// An operator who is no manager changes the password or the frozen state of,
// or deletes, only an operator who holds nothing he lacks and sees nothing he
// cannot see; the other fields of a stronger row stay his to edit.
TEST_F(frmUserTest, ANonManagerTakesOverNobodyStrongerThanHimself)
{
    addUser(u"lead"_s, PasswordHash::hash(u"l1"_s), 0, 0, u"5"_s, u",Root,1,13,12,40,"_s);
    struct Target {
        const char16_t *account;
        const char16_t *scope;
        const char16_t *list;
        bool mayTakeOver;
    } targets[] = {
        {u"holds14", u"7", u",Root,1,14,", false}, // an item he lacks
        {u"seesall", u"-1", u",Root,1,13,", false}, // a wider scope
        {u"otherdept", u"9", u",Root,1,13,", false},
        {u"ownrows", u"0", u",Root,1,13,", false}, // his own rows may lie anywhere
        {u"below", u"7", u",Root,1,13,", true},
        {u"same", u"5", u",", true},
    };
    for (const Target &t : targets)
        addUser(QString::fromUtf16(t.account), PasswordHash::hash(u"old1"_s), 0, 0,
            QString::fromUtf16(t.scope), QString::fromUtf16(t.list));
    gIsManager = false;
    gUserAccount = u"lead"_s;
    const QString refusal = QString::fromUtf16(OperatorRules::StrongerOperatorText);

    ASSERT_TRUE(openUsers([&](frmUser &w) {
        for (const Target &t : targets) {
            const QString account = QString::fromUtf16(t.account);
            SCOPED_TRACE(account.toStdString());
            const QString key = userKey(account);
            const QString done = t.mayTakeOver ? u"执行成功。"_s : refusal;

            // A new password.
            desktop->messages.clear();
            clickNode(w.TreeView1, key);
            w.Text4->setText(u"mine1"_s);
            w.Text1->setText(u"mine1"_s);
            press(w, u"save"_s);
            EXPECT_EQ(prompts(), QStringList {done});
            EXPECT_EQ(PasswordHash::verify(field(account, u"Pwd"_s).toString(), u"mine1"_s),
                t.mayTakeOver);

            // Frozen: the tick turned over, nothing typed.
            desktop->messages.clear();
            clickNode(w.TreeView1, key);
            choose(w.Check1);
            press(w, u"save"_s);
            EXPECT_EQ(prompts(), QStringList {done});
            EXPECT_EQ(field(account, u"IsUse"_s).toInt(), t.mayTakeOver ? 1 : 0);

            // The note alone is no takeover.
            desktop->messages.clear();
            clickNode(w.TreeView1, key);
            w.Text7->setText(u"备注"_s);
            press(w, u"save"_s);
            EXPECT_EQ(prompts(), QStringList {u"执行成功。"_s});
            EXPECT_EQ(field(account, u"Bz"_s).toString(), u"备注"_s);

            desktop->messages.clear();
            clickNode(w.TreeView1, key);
            desktop->answers.enqueue(vbYes);
            press(w, u"del"_s);
            EXPECT_EQ(prompts(), (QStringList {u"确定删除吗？"_s, done}));
            EXPECT_EQ(field(account, u"Zh"_s).isValid(), !t.mayTakeOver);
        }
    }));
    EXPECT_EQ(desktop->messages.last().style, vbOKOnly | vbQuestion); // the last delete went
}

TEST_F(frmUserTest, AFailingDatabaseGivesOneMessagePerCommand)
{
    addUser(u"clerk"_s, u"old123"_s);
    ASSERT_TRUE(openUsers([&](frmUser &w) {
        clickNode(w.TreeView1, userKey(u"clerk"_s));
        gConn.execute(u"DROP TABLE T_User"_s);
        for (const char16_t *key : {u"save", u"del"}) {
            desktop->messages.clear();
            desktop->answers.enqueue(vbYes);
            press(w, QString::fromUtf16(key));
            const QStringList shown = prompts();
            ASSERT_EQ(shown.size(), QString::fromUtf16(key) == u"del"_s ? 2 : 1);
            EXPECT_TRUE(shown.last().contains(u"T_User"_s)) << shown.last().toStdString();
            EXPECT_EQ(desktop->messages.last().icon(), vbCritical);
        }
        EXPECT_EQ(w.Text6->text(), u"clerk"_s); // the fields keep what they held
    }));

    // Without the table the window does not open; the message says why.
    desktop->messages.clear();
    EXPECT_FALSE(openUsers([](frmUser &) {}));
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].title, gSysTitle);
}

} // namespace
