#include "setup/frmSysStep.h"
#include "core/AppFolder.h"
#include "core/Globals.h"
#include "core/Mod_Main.h"
#include "core/common/Connection.h"
#include "core/common/Settings.h"
#include "platform/db/ConnectionString.h"
#include "platform/protect/Protect.h"
#include "tests/support/RecordingSeam.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/Workstation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Section that holds the four connection keys; a key named pwd also occurs in the login section,
// so the key name alone does not identify a value.
const QString Db = u"database"_s;

// Returns the raw bytes, so a comparison before and after a click also catches changed line ends
// or a changed order of keys. A file that cannot be opened gives a marker text, which keeps an
// absent file distinct from an empty one.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Goes through plain WriteIni, so the password lands in the file as clear text and not in its
// protected form.
void writeDatabaseKeys(const QString &ini, const QString &server, const QString &login,
    const QString &pwd, const QString &database)
{
    Pub_Common::WriteIni(Db, u"server"_s, server, ini);
    Pub_Common::WriteIni(Db, u"login"_s, login, ini);
    Pub_Common::WriteIni(Db, u"pwd"_s, pwd, ini);
    Pub_Common::WriteIni(Db, u"DatabaseName"_s, database, ini);
}

// Also records how the window looked while each message was up, that is
// while the test was still running.
class WatchingDesktop : public ScriptedDesktop {
public:
    // Not owned. Until a test sets it, messages are recorded without a sample of the window's
    // state.
    frmSysStep *form = nullptr;
    // Gets one entry per message, in step with cursors, so a one-element list also shows that a
    // single message came up.
    QList<bool> buttonEnabled;
    QList<Qt::CursorShape> cursors;

    int messageBox(const QString &prompt, int style, const QString &title) override
    {
        // The sample has to be taken inside this call: by the time click() returns, the window has
        // gone back to its normal state.
        if (form) {
            buttonEnabled.append(form->Command1->isEnabled());
            cursors.append(form->cursor().shape());
        }
        return ScriptedDesktop::messageBox(prompt, style, title);
    }
};

// Swaps in the watching desktop for the guard's lifetime and puts the former one back at the end,
// so the next test finds the desktop it expects.
class WatchingDesktopGuard {
public:
    WatchingDesktopGuard()
    {
        // The raw pointer is taken before the move, because install() receives the ownership and d
        // is null afterwards.
        auto d = std::make_unique<WatchingDesktop>();
        desktop = d.get();
        previous = Desktop::install(std::move(d));
    }
    ~WatchingDesktopGuard() { Desktop::install(std::move(previous)); }
    WatchingDesktop *operator->() const { return desktop; }

    WatchingDesktop *desktop;
    // Keeps the replaced desktop alive until the destructor hands it back.
    std::unique_ptr<Desktop> previous;
};

// Starts with no settings file at all, so the first save has to create it, and a second save over
// the same file then clears the password.
TEST(frmSysStepTest, WithoutSysIniTheBoxesAreEmptyAndASaveCreatesTheFile)
{
    Workstation ws(Workstation::With::Nothing);
    ScriptedDesktopGuard desktop;
    frmSysStep form;
    EXPECT_EQ(form.iniPath(), ws.sysIni());
    for (QLineEdit *box : {form.Text1, form.Text2, form.Text3, form.Text4})
        EXPECT_EQ(box->text(), u""_s) << box->objectName().toStdString();
    EXPECT_EQ(form.Text4->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.windowTitle(), u"与数据库服务器连接配置"_s);

    // The server name carries a backslash, and password and database name contain Chinese
    // characters, so reading them back also covers escaping and encoding.
    form.Text2->setText(u"db01\\SQLEXPRESS"_s);
    form.Text3->setText(u"sa"_s);
    form.Text4->setText(u"密码Pw1"_s);
    form.Text1->setText(u"合同库"_s);
    form.Command2->click();

    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt, u"保存成功。"_s);
    EXPECT_EQ(desktop->messages[0].icon(), vbQuestion);
    EXPECT_EQ(desktop->messages[0].buttons(), vbOKOnly);
    EXPECT_EQ(desktop->messages[0].title, u"KRTS"_s);
    EXPECT_EQ(Pub_Common::ReadIni(Db, u"server"_s, ws.sysIni()), u"db01\\SQLEXPRESS"_s);
    EXPECT_EQ(Pub_Common::ReadIni(Db, u"login"_s, ws.sysIni()), u"sa"_s);
    // The raw value has to be in protected form, while the protected reader has to give back
    // exactly what was typed.
    EXPECT_TRUE(Protect::isProtected(Pub_Common::ReadIni(Db, u"pwd"_s, ws.sysIni())));
    EXPECT_EQ(Pub_Common::ReadProtectedIni(Db, u"pwd"_s, ws.sysIni()), u"密码Pw1"_s);
    EXPECT_EQ(Pub_Common::ReadIni(Db, u"DatabaseName"_s, ws.sysIni()), u"合同库"_s);
    // The search uses the ASCII tail of the password, so it does not depend on how the Chinese
    // characters are encoded.
    EXPECT_FALSE(contents(ws.sysIni()).contains("Pw1"));

    // An empty box stores an empty value, also for the password.
    form.Text4->clear();
    form.Command2->click();
    EXPECT_EQ(Pub_Common::ReadIni(Db, u"pwd"_s, ws.sysIni()), u""_s);
    // The bytes show that the key line itself remains, with nothing after the equals sign and with
    // CR LF line ends.
    EXPECT_TRUE(contents(ws.sysIni()).contains("\r\npwd=\r\n"));
}

// A password typed into the file by hand stays usable: the window shows it as it is, the save
// replaces it with the protected form, and the main program's reader still gets the same text.
TEST(frmSysStepTest, ClearTextPasswordIsShownAndSavedBackProtected)
{
    Workstation ws;
    Pub_Common::WriteIni(Db, u"login"_s, u"sa"_s, ws.sysIni());
    Pub_Common::WriteIni(Db, u"pwd"_s, u"Clear#1"_s, ws.sysIni());
    // Other sections are not the tool's business and stay as they are.
    Pub_Common::WriteIni(u"soft"_s, u"dwmc"_s, u"某某公司"_s, ws.sysIni());
    // The same key name in another section would expose a save that looked for pwd without regard
    // to the section.
    Pub_Common::WriteIni(u"login"_s, u"pwd"_s, u"remembered"_s, ws.sysIni());
    ScriptedDesktopGuard desktop;
    frmSysStep form;
    // Server and database were not set by this test; they are the values the Workstation itself
    // provides.
    EXPECT_EQ(form.Text2->text(), u"sqlite"_s);
    EXPECT_EQ(form.Text3->text(), u"sa"_s);
    EXPECT_EQ(form.Text4->text(), u"Clear#1"_s);
    EXPECT_EQ(form.Text1->text(), u"zentaroht.db"_s);

    form.Command1->click();
    form.Command2->click();
    ASSERT_EQ(desktop->messages.size(), 2);
    EXPECT_EQ(desktop->messages[0].prompt, u"测试连接成功。请单击保存配置。"_s);
    EXPECT_EQ(desktop->messages[1].prompt, u"保存成功。"_s);

    EXPECT_TRUE(Protect::isProtected(Pub_Common::ReadIni(Db, u"pwd"_s, ws.sysIni())));
    EXPECT_FALSE(contents(ws.sysIni()).contains("Clear#1"));
    EXPECT_EQ(Pub_Common::ReadIni(u"soft"_s, u"dwmc"_s, ws.sysIni()), u"某某公司"_s);
    EXPECT_EQ(Pub_Common::ReadIni(u"login"_s, u"pwd"_s, ws.sysIni()), u"remembered"_s);
    // Closes the shared connection, so that the one opened next is made after the save and with
    // the protected password in the file.
    gConn.close();
    EXPECT_TRUE(Pub_Common::OpenConnection());
    EXPECT_EQ(
        ConnectionString::parse(Pub_Common::ConnectionStringFromIni(ws.sysIni())).value(u"pwd"_s),
        u"Clear#1"_s);

    // A value protected on another machine cannot be read here: the box stays empty.
    Pub_Common::WriteIni(Db, u"pwd"_s,
        u"ENC1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"_s, ws.sysIni());
    // A second window is needed, as the first one filled its boxes before this value was in the
    // file.
    frmSysStep other;
    EXPECT_EQ(other.Text4->text(), u""_s);
}

// A failed connection test has to be free of side effects: file, boxes, cursor and button are the
// same afterwards, and the message does not give the password away.
TEST(frmSysStepTest, TestShowsTheLayersMessageAndLeavesEverythingAsItWas)
{
    // Contains a semicolon, the separator of connection strings, so it has to be quoted there; the
    // message is searched for the password as typed.
    const QString password = u"S3c;ret"_s;
    struct Case {
        const char *what;
        QString server, login, database;
        QString inMessage; // a piece of the layer's message
    };
    const Case cases[] = {
        {"missing database file", u"sqlite"_s, u""_s, u"nowhere.db"_s, u"数据库文件不存在"_s},
        {"unreachable server", u"127.0.0.1,1"_s, u"sa"_s, u"htgl"_s, u""_s},
        {"no server", u""_s, u"sa"_s, u"htgl"_s, u"没有指定数据库服务器。"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Workstation ws;
        // Closed for each case, so that no case can profit from a connection an earlier test left
        // open.
        gConn.close();
        writeDatabaseKeys(ws.sysIni(), c.server, c.login, password, c.database);
        const QByteArray before = contents(ws.sysIni());
        WatchingDesktopGuard desktop;
        frmSysStep form;
        desktop->form = &form;

        // Runs the whole attempt and its message before it returns, so the results can be read
        // straight away.
        form.Command1->click();

        ASSERT_EQ(desktop->messages.size(), 1);
        const auto &m = desktop->messages[0];
        EXPECT_FALSE(m.prompt.isEmpty());
        EXPECT_TRUE(m.prompt.contains(c.inMessage)) << m.prompt.toStdString();
        EXPECT_FALSE(m.prompt.contains(password)) << m.prompt.toStdString();
        EXPECT_EQ(m.icon(), vbCritical);
        EXPECT_EQ(m.buttons(), vbOKOnly);
        EXPECT_EQ(m.title, u"KRTS"_s);
        // Busy while the test ran, normal again afterwards.
        EXPECT_EQ(desktop->buttonEnabled, QList<bool> {false});
        EXPECT_EQ(desktop->cursors, QList<Qt::CursorShape> {Qt::BusyCursor});
        EXPECT_TRUE(form.Command1->isEnabled());
        EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
        EXPECT_EQ(contents(ws.sysIni()), before);
        EXPECT_EQ(form.Text4->text(), password);
        // SQLite by default creates a database file that is missing when it is opened. Testing a
        // mistyped name must not leave an empty database behind.
        EXPECT_FALSE(QFile::exists(ws.file(u"nowhere.db"_s)));
    }
}

// Sets box and file against each other: first the file names a wrong database and the box the
// right one, then the box names a server that cannot be reached. Both results follow the boxes,
// while the file keeps its bytes throughout.
TEST(frmSysStepTest, TestUsesTheEditedBoxesAndCancelWritesNothing)
{
    Workstation ws;
    gConn.close();
    Pub_Common::WriteIni(Db, u"DatabaseName"_s, u"moved.db"_s, ws.sysIni());
    const QByteArray before = contents(ws.sysIni());
    WatchingDesktopGuard desktop;
    frmSysStep form;
    desktop->form = &form;
    // Shown first, so that the visibility check after the cancel button proves a change.
    form.show();
    EXPECT_EQ(form.Text1->text(), u"moved.db"_s);

    form.Text1->setText(u"zentaroht.db"_s);
    form.Command1->click();
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt, u"测试连接成功。请单击保存配置。"_s);
    EXPECT_EQ(desktop->messages[0].icon(), vbQuestion);
    EXPECT_EQ(desktop->messages[0].buttons(), vbOKOnly);
    EXPECT_EQ(desktop->messages[0].title, u"KRTS"_s);
    EXPECT_EQ(desktop->buttonEnabled, QList<bool> {false});
    // The success message too comes up while the window is still busy; cursor and button are
    // restored after it is answered.
    EXPECT_EQ(desktop->cursors, QList<Qt::CursorShape> {Qt::BusyCursor});
    EXPECT_TRUE(form.Command1->isEnabled());
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(contents(ws.sysIni()), before);

    // And back to a wrong value: the box is tested, not the file.
    form.Text2->setText(u"127.0.0.1,1"_s);
    form.Command1->click();
    ASSERT_EQ(desktop->messages.size(), 2);
    EXPECT_EQ(desktop->messages[1].icon(), vbCritical);

    form.Command3->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(contents(ws.sysIni()), before);
    // Still two messages: cancelling does not ask, although the boxes differ from the file.
    EXPECT_EQ(desktop->messages.size(), 2);
}

// Follows values with separators and quotes along the whole way: box, connection text, parser,
// protected key in the file, and the string the main program builds from it.
TEST(frmSysStepTest, PasswordsWithSeparatorsStayOneValue)
{
    Workstation ws;
    gConn.close();
    ScriptedDesktopGuard desktop;
    frmSysStep form;
    // Were a value not kept whole, "Initial Catalog=nowhere.db" would replace
    // the database box, which comes before the password, and the test would fail.
    for (const QString &pw :
        {u"x;Initial Catalog=nowhere.db"_s, u"a\"b;c"_s, u"'q'"_s, u" lead;"_s, u"plain"_s}) {
        // The list has a password that looks like a key, one with an inner double quote, one
        // enclosed in single quotes and one with a leading blank; the last one is an ordinary word
        // for comparison.
        SCOPED_TRACE(pw.toStdString());
        // One window serves all the passwords, so the messages of the previous round are dropped
        // to keep the count below at two.
        desktop->messages.clear();
        // A login that fell apart here would not spoil the connection attempt, since the real Data
        // Source comes later in the text. The check of the user id below is what catches it.
        form.Text3->setText(u"sa;Data Source=127.0.0.1,1"_s);
        form.Text4->setText(pw);

        const QString text = form.ConnectionText();
        EXPECT_TRUE(text.startsWith(u"Provider=SQLOLEDB.1;Persist Security Info=False;User "
                                    u"ID=\"sa;Data Source=127.0.0.1,1\";"
                                    "Initial Catalog=zentaroht.db;PWD="_s));
        EXPECT_TRUE(text.endsWith(u";Data Source=sqlite"_s));
        const auto parts = ConnectionString::parse(text);
        // Provider, Persist Security Info, User ID, Initial Catalog, PWD and Data Source make six;
        // a piece split off under a new name would raise the number.
        EXPECT_EQ(parts.size(), 6);
        EXPECT_EQ(parts.value(u"pwd"_s), pw);
        EXPECT_EQ(parts.value(u"user id"_s), u"sa;Data Source=127.0.0.1,1"_s);

        form.Command1->click();
        form.Command2->click();
        ASSERT_EQ(desktop->messages.size(), 2);
        EXPECT_EQ(desktop->messages[0].prompt, u"测试连接成功。请单击保存配置。"_s);
        EXPECT_EQ(desktop->messages[1].prompt, u"保存成功。"_s);
        EXPECT_EQ(Pub_Common::ReadProtectedIni(Db, u"pwd"_s, ws.sysIni()), pw);

        // The main program builds its own string from the file and gets the same values.
        const auto main = ConnectionString::parse(Pub_Common::ConnectionStringFromIni(ws.sysIni()));
        EXPECT_EQ(main.value(u"pwd"_s), pw);
        EXPECT_EQ(main.value(u"data source"_s), u"sqlite"_s);
        EXPECT_EQ(main.value(u"initial catalog"_s), u"zentaroht.db"_s);
        // Connects from the saved file and closes again, so the next password starts without an
        // open connection.
        EXPECT_TRUE(Pub_Common::OpenConnection());
        gConn.close();
    }
}

// A save treats its four keys one by one, in the order server, login, password, database, and goes
// on after a failure. A file that cannot be written therefore gives four messages, a password that
// cannot be protected gives one.
TEST(frmSysStepTest, FailedWritesGiveOneMessagePerKeyAndNoSuccess)
{
    struct Case {
        const char *what;
        bool readOnly;
        QString password;
        // The prompts expected, in the order in which the keys are written.
        QStringList messages;
    };
    const Case cases[] = {
        {"read-only sys.ini", true, u"pw"_s,
            {u"服务器信息写入出错！"_s, u"登陆名信息写入出错！"_s, u"密码信息写入出错！"_s,
                u"版本信息写入出错！"_s}},
        // Too long to protect within a settings value: that key alone fails,
        // and the key after it is still written.
        {"password too long", false, QString(200, u'p'), {u"密码信息写入出错！"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Workstation ws(Workstation::With::Nothing);
        // Known old values in all four keys let the checks below tell a key that was left alone
        // from one that was written.
        writeDatabaseKeys(ws.sysIni(), u"old"_s, u"old"_s, u"old"_s, u"old"_s);
        if (c.readOnly) {
            ASSERT_TRUE(QFile::setPermissions(
                ws.sysIni(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        const QByteArray before = contents(ws.sysIni());
        ScriptedDesktopGuard desktop;
        frmSysStep form;
        form.Text2->setText(u"srv"_s);
        form.Text3->setText(u"sa"_s);
        form.Text4->setText(c.password);
        form.Text1->setText(u"htgl"_s);

        form.Command2->click();

        QStringList shown;
        for (const auto &m : desktop->messages) {
            shown << m.prompt;
            // Failure messages have no icon and a title of their own, unlike the success message
            // with its question icon and the title KRTS.
            EXPECT_EQ(m.icon(), 0);
            EXPECT_EQ(m.buttons(), vbOKOnly);
            EXPECT_EQ(m.title, u"sqlserver连接"_s);
        }
        // Comparing the whole list also proves that no success message followed the failures.
        EXPECT_EQ(shown, c.messages);
        if (c.readOnly) {
            EXPECT_EQ(contents(ws.sysIni()), before);
        } else {
            EXPECT_EQ(Pub_Common::ReadIni(Db, u"server"_s, ws.sysIni()), u"srv"_s);
            EXPECT_EQ(Pub_Common::ReadIni(Db, u"login"_s, ws.sysIni()), u"sa"_s);
            // The failed key keeps its old value; it is neither emptied nor cut short.
            EXPECT_EQ(Pub_Common::ReadIni(Db, u"pwd"_s, ws.sysIni()), u"old"_s);
            EXPECT_EQ(Pub_Common::ReadIni(Db, u"DatabaseName"_s, ws.sysIni()), u"htgl"_s);
        }
    }
}

// Plays the round trip between the two programs over one folder: the main program cannot connect
// and starts the tool, the tool corrects the file, and a second start of the main program reaches
// the login.
TEST(frmSysStepTest, ToolStartedByTheMainProgramShowsTheSettingsThatFailed)
{
    Workstation ws;
    gConn.close();
    Pub_Common::WriteIni(Db, u"DatabaseName"_s, u"moved.db"_s, ws.sysIni());
    ScriptedDesktopGuard desktop;
    SeamGuard seam;

    // With moved.db there is no database to open, so Main() starts the tool and ends the program,
    // which arrives here as an exception and lets the test go on.
    EXPECT_THROW(Mod_Main::Main(), ProgramEnded);
    ASSERT_EQ(desktop->started.size(), 1);
    EXPECT_EQ(desktop->started[0].program,
        QCoreApplication::applicationDirPath() + u"/Corvenix_DataSet"_s);

    // The tool, started over the same workstation folder, shows what the main program read.
    frmSysStep form;
    EXPECT_EQ(form.iniPath(), AppFolder::sysIni());
    EXPECT_EQ(form.Text2->text(), u"sqlite"_s);
    EXPECT_EQ(form.Text1->text(), u"moved.db"_s);
    form.Text1->setText(u"zentaroht.db"_s);
    form.Command2->click();

    // Removes the messages so far, among them the one of the save, so that the empty list below
    // speaks for the second start alone.
    desktop->messages.clear();
    Mod_Main::Main();
    EXPECT_EQ(seam->loginsOpened, 1);
    EXPECT_TRUE(desktop->messages.isEmpty());
}

} // namespace
