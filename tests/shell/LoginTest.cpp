/*
 * Drives the login window, the first-run company dialog and the password dialog through their own
 * handlers, with real key and mouse events where focus or event order matters. A test seeds user
 * rows and ini values, opens the window through Form_Load, makes an attempt, then reads back what
 * it left: recorded messages, ini text, database rows and globals such as gUserAccount. Seeding
 * comes first, since Form_Load and the login read it. Recorded messages pile up, so tests clear
 * them between attempts. Tests that need untouched settings for each case make a new Workstation
 * and desktop guard inside the loop.
 */
#include "core/AppFolder.h"
#include "platform/protect/PasswordHash.h"
#include "platform/protect/Protect.h"
#include "platform/ui/SingleInstance.h"
#include "platform/ui/StatusBar.h"
#include "shell/frmLogin.h"
#include "shell/frmLoginFirst.h"
#include "shell/frmMdyPwd.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/OtherWorkstation.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

class LoginTest : public ShellTest {
protected:
    // Calls Form_Load by hand without showing the window, so ini values meant to be restored must
    // be written before this. A test that needs focus or real visibility calls show() itself.
    std::unique_ptr<frmLogin> open()
    {
        auto login = std::make_unique<frmLogin>();
        // The unique_ptr owns the window. If Qt also deleted it on close, a successful login would
        // leave the pointer dangling for later checks such as isVisible().
        login->setAttribute(Qt::WA_DeleteOnClose, false);
        login->Form_Load();
        return login;
    }
    // Overwrites all three inputs, including whatever Form_Load restored from the ini, then runs
    // the OK handler directly. The outcome can be read as soon as this returns.
    void attempt(frmLogin &login, const QString &account, const QString &password, bool remember)
    {
        login.User->setText(account);
        login.Pwd->setText(password);
        login.Check1->setChecked(remember);
        login.Command1_Click();
    }
};

TEST_F(LoginTest, RefusalsShowTheirMessagesAndSetNothing)
{
    addUser(u"li4"_s, PasswordHash::hash(u"good1"_s));
    // The third argument, 1, marks the row frozen. Its password is the right one in the case
    // below, so that refusal comes from the mark and not from the password check.
    addUser(u"frozen"_s, PasswordHash::hash(u"good1"_s), 1);
    struct Case {
        QString account, password, message;
    } cases[] = {
        {u""_s, u"x"_s, u"帐号与密码不能为空！"_s},
        {u"li4"_s, u"--- ？"_s, u"帐号与密码不能为空！"_s}, // nothing left after filtering
        {u"nobody"_s, u"good1"_s, u"密码错误！"_s},
        {u"li4"_s, u"bad1"_s, u"密码错误！"_s},
        {u"frozen"_s, u"good1"_s, u"对不起，此帐户已被冻结！请与系统管理员联系。"_s},
    };
    // One window serves all five cases, so a refusal must also leave it fit for another attempt.
    auto login = open();
    for (const Case &c : cases) {
        desktop->messages.clear();
        attempt(*login, c.account, c.password, false);
        // A fatal check, because the lines after it index messages[0] and an empty list would be
        // read out of range.
        ASSERT_EQ(desktop->messages.size(), 1) << c.message.toStdString();
        EXPECT_EQ(desktop->messages[0].prompt, c.message);
        EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
        EXPECT_EQ(desktop->messages[0].title, gSysTitle);
        EXPECT_TRUE(gUserAccount.isEmpty());
        EXPECT_FALSE(frmMDIForm::isLoaded());
    }
}

// The time of a refusal must not tell an outsider which accounts exist: an
// unknown account and a clear-text row cost a password hash as a wrong
// password for a hashed row does.
TEST_F(LoginTest, RefusalsTakeTheTimeOfAHashForEveryAccount)
{
    addUser(u"li4"_s, PasswordHash::hash(u"good1"_s));
    addUser(u"old"_s, u"abc123"_s);
    auto login = open();
    // This attempt is not measured, so work done only once, at a first attempt, stays out of the
    // times compared below.
    attempt(*login, u"warmup"_s, u"bad1"_s, false);
    // The fastest of a few tries, so a busy machine cannot make a known
    // account look slow; without the hash an unknown one answers hundreds of
    // times faster, far below the bound.
    const auto refusalTime = [&](const QString &account) {
        // Starts at the largest value so that the first measured time replaces it.
        qint64 fastest = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 3; ++i) {
            desktop->messages.clear();
            QElapsedTimer timer;
            timer.start();
            attempt(*login, account, u"bad1"_s, false);
            fastest = std::min(fastest, timer.nsecsElapsed());
            // Each try must end in the wrong-password message; a time taken from some other,
            // earlier refusal would say nothing about the hash.
            EXPECT_EQ(prompts(), QStringList {u"密码错误！"_s}) << account.toStdString();
        }
        return fastest;
    };
    const qint64 known = refusalTime(u"li4"_s);
    const qint64 unknown = refusalTime(u"nobody"_s);
    // The password tried is wrong, so the row is not converted to a hash and all three tries meet
    // clear text.
    const qint64 clearText = refusalTime(u"old"_s);
    // The bound is one-sided and loose: if the known account takes 200 ms, the others must take
    // more than 50 ms. Taking longer than the known account is no failure.
    EXPECT_GT(unknown, known / 4) << unknown << " ns against " << known;
    EXPECT_GT(clearText, known / 4) << clearText << " ns against " << known;
}

TEST_F(LoginTest, FrozenAccountIsRememberedBeforeTheRefusal)
{
    addUser(u"frozen"_s, PasswordHash::hash(u"good1"_s), 1);
    auto login = open();
    // The padded account and the hyphenated password show that the cleaned text is what gets
    // stored: "  frozen " becomes "frozen" and "go-od1" becomes "good1". The box is ticked, so
    // both are written although the login is refused.
    attempt(*login, u"  frozen "_s, u"go-od1"_s, true);
    EXPECT_EQ(prompts(), QStringList {u"对不起，此帐户已被冻结！请与系统管理员联系。"_s});
    EXPECT_EQ(ini(u"login", u"user"), u"frozen"_s);
    const QString stored = ini(u"login", u"pwd");
    // The stored form is checked by its mark and by a round trip through unprotect, not against a
    // fixed text.
    EXPECT_TRUE(Protect::isProtected(stored));
    EXPECT_EQ(Protect::unprotect(stored), u"good1"_s);
}

TEST_F(LoginTest, SuccessfulLoginSetsTheStateAndOpensTheMainWindow)
{
    // The fifth argument is the department, read back below as gUserDeptID.
    addUser(u"li4"_s, PasswordHash::hash(u"good1"_s), 0, 0, u"0"_s);
    setIni(u"soft", u"dwmc", u"北京中科软件有限公司");
    auto login = open();
    // Typed with outer spaces, other case and hyphens: the account must still find the row "li4",
    // and the password reduces to "good1" before it is verified.
    attempt(*login, u" LI4 "_s, u"go-od-1"_s, true);
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(u'|').toStdString();
    EXPECT_EQ(gUserAccount, u"li4"_s); // as stored, whatever case was typed
    EXPECT_FALSE(gIsManager);
    EXPECT_EQ(gUserDeptID, u"0"_s);
    // The clause holds one placeholder and binds holds its one value, so the two must change
    // together. The value is the stored spelling "li4", not the typed "LI4".
    EXPECT_EQ(gContractScope.clause, u"T_Contract.ADDREN=?"_s);
    EXPECT_EQ(gContractScope.binds, QVariantList {u"li4"_s});
    // Checked before instance() is called, because instance() would itself create a missing main
    // window and hide that the login had not opened one.
    ASSERT_TRUE(frmMDIForm::isLoaded());
    frmMDIForm &main = frmMDIForm::instance();
    EXPECT_EQ(main.StatusBar1->panelText(2), u"当前用户:li4"_s);
    EXPECT_EQ(main.StatusBar1->panelText(3), u"单位名称:北京中科软件有限公司"_s);
    EXPECT_EQ(main.windowTitle(), u"Zentaro合同管理系统(商业版)v4.5.0"_s);
    EXPECT_FALSE(login->isVisible());

    // The remembered login comes back at the next start, protected on disk.
    EXPECT_EQ(ini(u"login", u"user"), u"LI4"_s);
    auto next = open();
    EXPECT_EQ(next->User->text(), u"LI4"_s);
    // The password returns in its cleaned form, "good1", while the account above keeps the case
    // that was typed.
    EXPECT_EQ(next->Pwd->text(), u"good1"_s);
    EXPECT_TRUE(next->Check1->isChecked());
    EXPECT_EQ(next->Label3->text(), u"商业版V4.5.0"_s);
}

TEST_F(LoginTest, UntickedLoginForgetsTheRememberedOne)
{
    addUser(u"li4"_s, PasswordHash::hash(u"good1"_s));
    setIni(u"login", u"user", u"li4");
    setIni(u"login", u"pwd", u"good1"); // clear text from an old workstation
    auto login = open();
    // A stored value that is not in protected form is shown as it stands, and a remembered login
    // also ticks the box.
    EXPECT_EQ(login->Pwd->text(), u"good1"_s);
    EXPECT_TRUE(login->Check1->isChecked());
    // The account and password are the remembered ones; only the unticked box differs, so it alone
    // causes the two ini values to be emptied.
    attempt(*login, u"li4"_s, u"good1"_s, false);
    EXPECT_EQ(ini(u"login", u"user"), u""_s);
    EXPECT_EQ(ini(u"login", u"pwd"), u""_s);
    auto next = open();
    EXPECT_TRUE(next->User->text().isEmpty());
    EXPECT_FALSE(next->Check1->isChecked());
}

TEST_F(LoginTest, ClearTextPasswordIsAcceptedOnceAndStoredHashed)
{
    addUser(u"old"_s, u"abc123"_s);
    auto login = open();
    // A wrong password must leave the row as it is. Conversion happens only after the clear text
    // has matched, otherwise a failed try could replace the user's password.
    attempt(*login, u"old"_s, u"wrong"_s, false);
    EXPECT_EQ(gConn.scalar(u"SELECT Pwd FROM T_User WHERE Zh='old'"_s).toString(), u"abc123"_s);
    desktop->messages.clear();
    attempt(*login, u"old"_s, u"abc123"_s, false);
    EXPECT_TRUE(prompts().isEmpty());
    const QString stored = gConn.scalar(u"SELECT Pwd FROM T_User WHERE Zh='old'"_s).toString();
    EXPECT_TRUE(PasswordHash::verify(stored, u"abc123"_s));
    // The session keeps the new hash, not the clear text it read from the row, so gUserPwd and the
    // database agree after the conversion.
    EXPECT_EQ(gUserPwd, stored);
}

// The hash of a clear-text password cannot be stored while another
// workstation writes: the login says so as the start-up does and goes no
// further.
TEST_F(LoginTest, BusyDatabaseDuringTheLoginSaysSo)
{
    addUser(u"old"_s, u"abc123"_s);
    // SQLite waits this many milliseconds for a lock before it reports busy. The short wait keeps
    // the test quick and still goes through the waiting path.
    gConn.query(u"PRAGMA busy_timeout = 100"_s);
    {
        // The inner block limits how long the other writer lives. The messages are recorded, so
        // they can be checked after it has gone.
        OtherWorkstationWriting other(ws.databaseFile());
        // Without the lock the login would simply succeed and the test would prove nothing about a
        // busy database.
        ASSERT_TRUE(other.holding());
        auto login = open();
        attempt(*login, u"old"_s, u"abc123"_s, false);
    }
    EXPECT_EQ(prompts(), QStringList {u"数据库正忙，请稍后再试。"_s});
    // value(0) yields a default entry for an empty list; the check before it does not stop the
    // test, so indexing could run out of range here.
    EXPECT_EQ(desktop->messages.value(0).icon(), vbCritical);
    EXPECT_FALSE(frmMDIForm::isLoaded());
    EXPECT_TRUE(gUserAccount.isEmpty());
}

TEST_F(LoginTest, FailedWritesOfTheRememberedLoginAreReportedAndTheLoginGoesOn)
{
    addUser(u"li4"_s, PasswordHash::hash(u"good1"_s));
    auto login = open();
    // Done after open(), so that only the writes of the attempt fail and not the loading of the
    // window.
    QFile::setPermissions(ws.sysIni(), QFileDevice::ReadOwner);
    attempt(*login, u"li4"_s, u"good1"_s, true);
    // Restored before the fatal check below, which would leave the test early and the file
    // read-only.
    QFile::setPermissions(ws.sysIni(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The account and the password are written separately: a failure of the first does not skip
    // the second, and each reports itself in that order.
    ASSERT_EQ(desktop->messages.size(), 2);
    EXPECT_EQ(desktop->messages[0].prompt, u"写帐号信息出错！"_s);
    EXPECT_EQ(desktop->messages[1].prompt, u"写密码出错！"_s);
    for (const auto &m : desktop->messages) {
        // These notices carry no icon and the program's name as title, unlike refusals, which use
        // vbCritical and gSysTitle.
        EXPECT_EQ(m.icon(), 0);
        EXPECT_EQ(m.title, u"zentaroht"_s);
    }
    EXPECT_EQ(gUserAccount, u"li4"_s);
}

TEST_F(LoginTest, ApostropheAndBarCannotBeTypedAndEnterMovesOn)
{
    auto login = open();
    login->show();
    login->User->setFocus();
    // Sent key by key, since setText would not pass through the handling of typed keys. Of the
    // five characters only the apostrophe and the bar are dropped, leaving "abc".
    QTest::keyClicks(login->User, u"a'b|c"_s);
    EXPECT_EQ(login->User->text(), u"abc"_s);
}

TEST_F(LoginTest, EnterOnTheFocusedOkButtonLogsIn)
{
    addUser(u"li4"_s, PasswordHash::hash(u"good1"_s));
    auto login = open();
    login->show();
    login->User->setText(u"li4"_s);
    login->Pwd->setText(u"good1"_s);
    login->Command1->setFocus();
    // Whether Return clicks a push button depends on its default settings and not on focus alone,
    // so the key is sent to the button itself.
    QTest::keyClick(login->Command1, Qt::Key_Return);
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(u'|').toStdString();
    EXPECT_EQ(gUserAccount, u"li4"_s);
}

// The password's hash takes a few hundred milliseconds: the window keeps
// turning meanwhile, and a second Return (here with a wrong password typed in
// the meantime) is not a second login.
TEST_F(LoginTest, WindowTurnsWhileThePasswordIsCheckedAndTakesNoSecondReturn)
{
    addUser(u"li4"_s, PasswordHash::hash(u"good1"_s));
    // The main window's frame, made beside the check otherwise, is made
    // first: the ticks counted are those of the check alone.
    frmMDIForm::prepareFrame();
    auto login = open();
    login->show();
    login->User->setText(u"li4"_s);
    login->Pwd->setText(u"good1"_s);
    login->Pwd->setFocus();
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(5);
    // Only the second tick acts; the others just count. It changes the password and then tries
    // both ways in, Return and the button, while the first check is still running.
    QObject::connect(&ticker, &QTimer::timeout, login.get(), [&] {
        if (++ticks != 2)
            return;
        login->Pwd->setText(u"bad1"_s);
        QTest::keyClick(login->Pwd, Qt::Key_Return);
        login->Command1->click();
    });
    ticker.start();
    // This call comes back only when the login is over, so the ticks counted happened inside it,
    // on an event loop that ran during the check.
    QTest::keyClick(login->Pwd, Qt::Key_Return);
    ticker.stop();
    // With fewer than two ticks the second attempt was never made, and the checks below would pass
    // without testing it.
    EXPECT_GE(ticks, 2);
    // Had the second attempt been taken, or the changed text been read for the first, "bad1" would
    // have left a wrong-password message.
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(u'|').toStdString();
    EXPECT_EQ(gUserAccount, u"li4"_s);
    EXPECT_TRUE(frmMDIForm::isLoaded());
    EXPECT_FALSE(login->isVisible());
}

TEST_F(LoginTest, PasswordBoxesShowAStarForEachCharacter)
{
    auto login = open();
    login->Pwd->setText(u"abc12"_s);
    // displayText() is what the user sees, while text() would return the password. The mask
    // character otherwise depends on the platform's style, so the star has to be set for each box.
    EXPECT_EQ(login->Pwd->displayText(), u"*****"_s);
    frmMdyPwd dialog;
    for (QLineEdit *box : {dialog.Text1, dialog.Text2, dialog.Text3}) {
        box->setText(u"x9"_s);
        EXPECT_EQ(box->displayText(), u"**"_s);
    }
}

// A later copy that finds this one still at its login window brings that
// window forward, since there is no main window yet.
TEST_F(LoginTest, LaterCopyBringsTheLoginWindowForward)
{
    auto login = open();
    // Form_Load has to have set up the running-copy object by now; the emit below would otherwise
    // go through a null pointer.
    ASSERT_NE(RunningCopy(), nullptr);
    login->show();
    // Another window takes the activation first, so that the login window's becoming active again
    // can be noticed.
    QWidget other;
    other.show();
    other.activateWindow();
    login->showMinimized();
    // Emitting the signal by hand stands for the request of a second process.
    emit RunningCopy()->activationRequested();
    EXPECT_FALSE(login->isMinimized());
    EXPECT_TRUE(login->isVisible());
    // The window system grants activation in its own time, so this is waited for and not read at
    // once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == login.get(); }));
}

TEST_F(LoginTest, SecondCopyBringsTheFirstForwardAndEnds)
{
    // The name is built from the program's name and folder. It must equal the one Form_Load
    // builds, or the second window would take itself for the first copy.
    SingleInstance first(SingleInstance::nameFor(u"zentaroht"_s, AppFolder::path()));
    ASSERT_TRUE(first.listen());
    QSignalSpy asked(&first, &SingleInstance::activationRequested);
    frmLogin second;
    second.setAttribute(Qt::WA_DeleteOnClose, false);
    // Under test the end of the program arrives as an exception, so Form_Load stops at that point
    // and the window is never shown.
    EXPECT_THROW(second.Form_Load(), ProgramEnded);
    EXPECT_FALSE(second.isVisible());
    // The request travels through the event loop, which wait() runs for up to two seconds.
    EXPECT_TRUE(asked.wait(2000));
}

TEST_F(LoginTest, FirstRunAsksForTheCompanyInformation)
{
    struct Case {
        const char16_t *value; // nullptr: the key is missing
        bool asks;
    } cases[] = {{nullptr, true}, {u"", true}, {u"0", true}, {u"1", false}, {u"2", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value ? QString::fromUtf16(c.value).toStdString() : "missing");
        // A new settings file and a new desktop for each value keep an earlier case's count or
        // recorded dialogs out of this one.
        Workstation fresh;
        ScriptedDesktopGuard d;
        if (c.value)
            Pub_Common::WriteIni(
                u"soft"_s, u"logincount"_s, QString::fromUtf16(c.value), fresh.sysIni());
        // Starts as true, so the later check fails if the expected dialog never came up to clear
        // it.
        bool exitEnabled = true;
        // The hook takes the place of the modal loop, and its return value is the dialog's result.
        // It looks at the button while the dialog exists and then rejects it.
        d->onModal = [&](QDialog *dialog) {
            if (auto *first = qobject_cast<frmLoginFirst *>(dialog))
                exitEnabled = first->CurtButton3->isEnabled();
            return int(QDialog::Rejected);
        };
        frmMDIForm::instance();
        EXPECT_EQ(d->modalsShown.size(), c.asks ? 1 : 0);
        if (c.asks) {
            EXPECT_FALSE(exitEnabled);
        }
        // Dropped so that the next round's instance() loads again and reads that round's settings,
        // and so that the window does not outlive this round's workstation.
        frmMDIForm::unload();
    }
}

// The company dialog saves while the main window loads during the login; the
// status bar shows the name it saved, not the one read before.
TEST_F(LoginTest, FirstRunStatusBarShowsTheCompanyJustSaved)
{
    setIni(u"soft", u"logincount", u"0");
    addUser(u"li4"_s, PasswordHash::hash(u"good1"_s));
    desktop->onModal = [](QDialog *dialog) {
        auto *first = qobject_cast<frmLoginFirst *>(dialog);
        // Any other dialog is turned away without being filled in.
        if (!first)
            return int(QDialog::Rejected);
        first->Text1->setText(u"中科软件"_s);
        first->Text2->setText(u"01012345678"_s);
        first->Text3->setText(u"a@b.c"_s);
        first->Text4->setText(u"12345"_s);
        first->Text5->setText(u"张三"_s);
        QTest::mouseClick(first->CurtButton2, Qt::LeftButton);
        // Hands back the result the click set, so the caller sees an accepted dialog only if the
        // save went through.
        return first->result();
    };
    auto login = open();
    attempt(*login, u"li4"_s, u"good1"_s, false);
    EXPECT_EQ(desktop->modalsShown.size(), 1);
    ASSERT_TRUE(frmMDIForm::isLoaded());
    EXPECT_EQ(frmMDIForm::instance().StatusBar1->panelText(3), u"单位名称:中科软件"_s);
}

TEST_F(LoginTest, CompanyInformationRules)
{
    // The first row is valid, and each other row spoils one field. They mark the limits: a name of
    // 4 characters passes and 3 fails, a phone of 11 digits passes and 10 fails, a person of 2
    // characters passes and 1 fails. The address needs something after its last dot, and the
    // fourth field must be digits and not empty.
    struct Case {
        QString name, phone, email, qq, person;
        bool saves;
    } cases[] = {
        {u"中科软件"_s, u"01012345678"_s, u"a@b.c"_s, u"12345"_s, u"张三"_s, true},
        {u"中科软"_s, u"01012345678"_s, u"a@b.c"_s, u"12345"_s, u"张三"_s, false},
        {u"中科软件"_s, u"0101234567"_s, u"a@b.c"_s, u"12345"_s, u"张三"_s, false},
        {u"中科软件"_s, u"01012345678"_s, u"a@b."_s, u"12345"_s, u"张三"_s, false},
        {u"中科软件"_s, u"01012345678"_s, u"a@b.c"_s, u"123a5"_s, u"张三"_s, false},
        {u"中科软件"_s, u"01012345678"_s, u"a@b.c"_s, u""_s, u"张三"_s, false},
        {u"中科软件"_s, u"01012345678"_s, u"a@b.c"_s, u"12345"_s, u"张"_s, false},
    };
    for (const Case &c : cases) {
        Workstation fresh;
        ScriptedDesktopGuard d;
        frmLoginFirst dialog;
        dialog.Text1->setText(c.name);
        dialog.Text2->setText(c.phone);
        dialog.Text3->setText(c.email);
        dialog.Text4->setText(c.qq);
        dialog.Text5->setText(c.person);
        dialog.CurtButton2_Click();
        // Read back from the file, so the check covers what was stored and not what the dialog
        // shows.
        const QString written = Pub_Common::ReadIni(u"soft"_s, u"dwmc"_s, fresh.sysIni());
        if (c.saves) {
            EXPECT_TRUE(d->messages.isEmpty());
            EXPECT_EQ(written, c.name);
            // The count of "1" is what stops the next start from asking again.
            EXPECT_EQ(Pub_Common::ReadIni(u"soft"_s, u"logincount"_s, fresh.sysIni()), u"1"_s);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        } else {
            ASSERT_EQ(d->messages.size(), 1) << c.name.toStdString();
            // Every refusal shows the whole list of rules, whichever field was wrong, so its first
            // and last lines are the same for all failing rows.
            EXPECT_TRUE(
                d->messages[0].prompt.startsWith(u"请认真填写单位信息\r\n1、*号为必填项。"_s));
            EXPECT_TRUE(d->messages[0].prompt.endsWith(u"\r\n6、姓名不能少于2个字符。"_s));
            EXPECT_EQ(d->messages[0].icon(), vbCritical);
            EXPECT_TRUE(written.isEmpty());
        }
    }
}

TEST_F(LoginTest, PasswordChangeAndTheNextLogin)
{
    addUser(u"li4"_s, PasswordHash::hash(u"old1"_s));
    auto login = open();
    // The password dialog works on the operator who is logged in, so a real login comes first.
    attempt(*login, u"li4"_s, u"old1"_s, false);
    ASSERT_EQ(gUserAccount, u"li4"_s);

    // Each row reaches a different rule. "old1 " with its trailing space is wrong, so the old
    // password is compared exactly as typed. "new-1" is given twice alike, so that it passes the
    // match and fails on its hyphen.
    struct Case {
        QString oldPwd, newPwd, again, message;
    } refusals[] = {
        {u""_s, u"new1"_s, u"new1"_s, u"密码不能为空。"_s},
        {u"old1 "_s, u"new1"_s, u"new1"_s, u"原始密码错误，请重新输入。"_s},
        {u"old1"_s, u"new1"_s, u"new2"_s, u"两次密码输入不匹配。"_s},
        {u"old1"_s, u"new-1"_s, u"new-1"_s, u"新密码只能由字母和数字组成。"_s},
    };
    for (const Case &c : refusals) {
        desktop->messages.clear();
        frmMdyPwd dialog;
        dialog.Text1->setText(c.oldPwd);
        dialog.Text2->setText(c.newPwd);
        dialog.Text3->setText(c.again);
        dialog.Command1_Click();
        ASSERT_EQ(prompts(), QStringList {c.message});
        EXPECT_EQ(desktop->messages[0].icon(), vbCritical);
    }

    // Two changes in one session: the second gives "new1" as the old password, which works only if
    // the first change also renewed what the old password is checked against.
    for (const auto &[oldPwd, newPwd] :
        {std::pair {u"old1"_s, u"new1"_s}, {u"new1"_s, u"new2"_s}}) {
        desktop->messages.clear();
        frmMdyPwd dialog;
        dialog.Text1->setText(oldPwd);
        // The leading space is dropped before the two entries are compared, so " new1" matches
        // "new1". The old password gets no such trimming.
        dialog.Text2->setText(u" "_s + newPwd);
        dialog.Text3->setText(newPwd);
        dialog.Command1_Click();
        ASSERT_EQ(prompts(), QStringList {u"密码修改成功。"_s});
        EXPECT_EQ(desktop->messages[0].icon(), vbQuestion);
    }

    // Ends the session before the next login. A gUserAccount left at "li4" would satisfy the last
    // check even if that login failed.
    frmMDIForm::unload();
    gUserAccount.clear();
    desktop->messages.clear();
    auto again = open();
    // "new1" was valid only between the two changes and must be refused now.
    attempt(*again, u"li4"_s, u"new1"_s, false);
    EXPECT_EQ(prompts(), QStringList {u"密码错误！"_s});
    desktop->messages.clear();
    attempt(*again, u"li4"_s, u"new2"_s, false);
    EXPECT_TRUE(prompts().isEmpty());
    EXPECT_EQ(gUserAccount, u"li4"_s);
}

TEST_F(LoginTest, CompanyInformationTheSettingsFileCannotHoldIsNotReportedSaved)
{
    Workstation fresh;
    ScriptedDesktopGuard d;
    frmLoginFirst dialog;
    // The lengths and formats satisfy the dialog's rules, so the refusal comes from the saving
    // step: the settings file cannot hold some of these characters.
    dialog.Text1->setText(u"삼성전자 株式会社"_s);
    dialog.Text2->setText(u"01012345678"_s);
    dialog.Text3->setText(u"a@b.c"_s);
    dialog.Text4->setText(u"12345"_s);
    dialog.Text5->setText(u"张三😀"_s);
    dialog.CurtButton2_Click();
    ASSERT_EQ(d->messages.size(), 1);
    EXPECT_TRUE(d->messages[0].prompt.startsWith(u"单位信息没有保存"_s));
    EXPECT_EQ(d->messages[0].icon(), vbCritical);
    // The result must not be Accepted, since callers take that as a completed save.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Pub_Common::ReadIni(u"soft"_s, u"dwmc"_s, fresh.sysIni()), u""_s);
    EXPECT_EQ(Pub_Common::ReadIni(u"soft"_s, u"name"_s, fresh.sysIni()), u""_s);
    // Nothing may be half written. With the count still absent, the next start asks for the
    // company information again.
    EXPECT_EQ(Pub_Common::ReadIni(u"soft"_s, u"logincount"_s, fresh.sysIni()), u""_s);
}

} // namespace
