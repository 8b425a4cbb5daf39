/*
 * Exercises the main window through its own handlers and checks what the operator would meet:
 * trees, button texts, menu marks, messages, dialogs and the files left on disk. There is one
 * window at a time: prepareFrame() begins it, instance() completes it or builds it whole, and
 * unload() drops it so that the next instance() starts anew. Tests of rights and saved style enter
 * through loginAs(), which runs a real login, while many others touch instance() with nobody
 * logged in. The trees are read from the database as the frame is made, so rows a test expects are
 * inserted before that.
 */
#include "core/common/Connection.h"
#include "core/loaders/Aside.h"
#include "platform/protect/PasswordHash.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"
#include "shell/frmAbout.h"
#include "shell/frmLogin.h"
#include "shell/frmLoginFirst.h"
#include "shell/frmWnl.h"
#include "tests/shell/ShellFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTest>
#include <QToolBar>
#include <QToolBox>

using namespace Qt::StringLiterals;

namespace {

class MainWindowTest : public ShellTest {
protected:
    // Runs a whole login on a short-lived login window and returns the main window it opened. The
    // account must exist with the password addOperator gives, in the same spelling, since
    // gUserAccount is compared with it. The reference is good until frmMDIForm::unload(), after
    // which this may be called again.
    frmMDIForm &loginAs(const QString &account)
    {
        frmLogin login;
        // The login window lives on the stack, so Qt must not delete it when it closes.
        login.setAttribute(Qt::WA_DeleteOnClose, false);
        login.Form_Load();
        login.User->setText(account);
        login.Pwd->setText(u"pw1"_s);
        login.Check1->setChecked(false);
        login.Command1_Click();
        EXPECT_EQ(gUserAccount, account);
        return frmMDIForm::instance();
    }
    // Rights are a list of numbers with a comma at both ends: ",13," grants one, and "," alone
    // grants none.
    void addOperator(const QString &account, const QString &rights)
    {
        addUser(account, PasswordHash::hash(u"pw1"_s), 0, 0, u"-1"_s, rights);
    }
};

TEST_F(MainWindowTest, FrameTreesAndSettingsList)
{
    // The row's ID ends up in the node's key, so ID 3 is looked for below as "htlb_Child3".
    gConn.insert(u"T_PactKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {3, 0, u"销售合同"_s});
    frmMDIForm &main = frmMDIForm::instance();
    EXPECT_EQ(main.PanelControl1->count(), 7);
    const QStringList titles {u"合同管理"_s, u"客商管理"_s, u"项目管理"_s, u"货品管理"_s,
        u"文档管理"_s, u"统计汇总"_s, u"系统设置"_s};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(main.PanelControl1->itemText(i), titles[i]);
    EXPECT_EQ(main.PanelControl1->currentIndex(), 0);
    EXPECT_EQ(main.PanelControl1->widget(5)->property("groupNumber").toInt(), 64);

    // The tree array does not follow the order of the pages: contracts are the first page but
    // TreeView1[1], goods are the fourth page but TreeView1[0], and statistics are the sixth page
    // and TreeView1[4].
    EXPECT_NE(main.TreeView1[1]->node(u"htlb_Child3"_s), nullptr);
    EXPECT_EQ(main.TreeView1[0]->node(u"Root"_s)->text(0), u"货品分类目录"_s);
    EXPECT_NE(main.TreeView1[5]->node(u"Child83"_s), nullptr); // documents start under row 102

    // The statistics tree: fourteen reports under four groups, only the top open.
    TreeView *stats = main.TreeView1[4];
    QStringList keys;
    int groups = 0;
    // A node with a key is a report. One without a key is a group if it has a parent; the root has
    // neither and is not counted. The keys are gathered in tree order, so the comparison below
    // fixes the order of the reports too.
    for (QTreeWidgetItem *n : stats->allNodes()) {
        if (!TreeView::keyOf(n).isEmpty())
            keys << TreeView::keyOf(n);
        else if (n->parent()) {
            ++groups;
            EXPECT_FALSE(n->isExpanded());
        }
    }
    EXPECT_EQ(groups, 4);
    EXPECT_EQ(keys,
        (QStringList {u"dsjejs"_s, u"dsfhjl"_s, u"sfkjsbb"_s, u"sfkhz"_s, u"ysyf"_s, u"zxqkmx"_s,
            u"httx"_s, u"bgqk"_s, u"hpmxcx"_s, u"fhjlmx"_s, u"ywyhtsfktj"_s, u"xmsfktj"_s,
            u"xmhtmx"_s, u"kstx"_s}));
    EXPECT_TRUE(stats->topLevelItem(0)->isExpanded());

    QStringList settings;
    // itemAt() counts from 1, so the loop runs up to and including itemCount().
    for (int i = 1; i <= main.ListView1->itemCount(); ++i)
        settings << ListView::keyOf(main.ListView1->itemAt(i));
    EXPECT_EQ(settings,
        (QStringList {
            u"yhqx"_s, u"cssz"_s, u"htbm"_s, u"htfl"_s, u"khfl"_s, u"xmfl"_s, u"hpfl"_s}));
    EXPECT_EQ(main.StatusBar1->panelText(1), u"完成"_s);
}

// What makes up the main window: its named parts, its menus, its toolbar's
// buttons and the nodes of its trees and settings list.
QStringList frameOf(frmMDIForm &main)
{
    QStringList out;
    for (const QObject *o : main.findChildren<QObject *>())
        if (!o->objectName().isEmpty())
            out << QString::fromLatin1(o->metaObject()->className()) + u':' + o->objectName();
    // Sorted because parts made over several turns may be created in another order than those made
    // in one go. Duplicates stay in the list, so a part made twice shows as an extra entry. The
    // counts appended later keep their places.
    out.sort();
    for (const QAction *a : main.menuBar()->actions())
        out << a->text() + u'/' + QString::number(a->menu()->actions().size());
    out << QString::number(main.Toolbar1->actions().size());
    for (TreeView *tree : main.TreeView1)
        out << QString::number(tree->allNodes().size());
    out << QString::number(main.ListView1->itemCount());
    return out;
}

// Searches the top-level windows instead of calling instance(), which would complete the frame and
// spoil the view of it half made. Returns null if there is none.
frmMDIForm *preparedFrame()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *frame = qobject_cast<frmMDIForm *>(w))
            return frame;
    return nullptr;
}

// The frame made ahead while the password is checked comes a part at a turn
// of the event loop. Taken half made by the first touch, it is made whole,
// and no part comes twice, then or at a later turn.
TEST_F(MainWindowTest, FrameMadeAheadComesInPartsAndIsTakenHalfMade)
{
    gConn.insert(u"T_PactKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {3, 0, u"销售合同"_s});
    // The reference: a window built in one go on the same data, dropped again before the frame is
    // made ahead.
    const QStringList whole = frameOf(frmMDIForm::instance());
    frmMDIForm::unload();

    frmMDIForm::prepareFrame();
    frmMDIForm *frame = preparedFrame();
    ASSERT_NE(frame, nullptr);
    // Right after prepareFrame() there is only the bare window; its toolbar is left to later turns
    // of the event loop.
    EXPECT_TRUE(frame->findChildren<QToolBar *>().isEmpty());
    QCoreApplication::processEvents();
    // After one round of events the navigation pane is still to come, so the call below really
    // does meet an unfinished frame.
    EXPECT_TRUE(frame->findChildren<QToolBox *>().isEmpty());

    frmMDIForm &main = frmMDIForm::instance();
    EXPECT_EQ(&main, frame);
    EXPECT_EQ(frameOf(main), whole);
    // Turns already queued for the remaining parts run now and must find nothing left to make.
    QTest::qWait(50);
    EXPECT_EQ(frameOf(main), whole);
    EXPECT_EQ(preparedFrame(), &main); // the only main window
}

// A frame made ahead during a check that failed waits for the next one.
// The trees it read then are read again during that check: a category added
// meanwhile shows once the operator is in.
TEST_F(MainWindowTest, AFrameMadeDuringAFailedCheckShowsTheTreesOfTheNextOne)
{
    frmMDIForm::prepareFrame();
    QTest::qWait(100); // every part and tree made, then the password found wrong
    // Inserted after the first frame has read its trees, so only a second reading can bring the
    // node "Child7".
    gConn.insert(u"T_ShopKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {7, 0, u"新货品类"_s});
    frmMDIForm::prepareFrame(); // the next check
    QTest::qWait(100);
    frmMDIForm &main = frmMDIForm::instance();
    // Fatal, because the next line follows the pointer.
    ASSERT_NE(main.TreeView1[0]->node(u"Child7"_s), nullptr);
    EXPECT_EQ(main.TreeView1[0]->node(u"Child7"_s)->text(0), u"新货品类"_s);
}

// At the navigation pane's starting width every report's name in the
// statistics tree shows whole, the deepest and longest included.
TEST_F(MainWindowTest, StatisticsTreeNamesShowWholeAtTheStartingWidth)
{
    addOperator(u"li4"_s, u","_s);
    frmMDIForm &main = loginAs(u"li4"_s);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Page 5 holds the statistics tree, which is TreeView1[4]; it has to be the visible page to be
    // laid out at its real width.
    main.PanelControl1->setCurrentIndex(5);
    TreeView *stats = main.TreeView1[4];
    // Rows under a closed node do not count towards the column's width, so everything is opened
    // before measuring.
    for (QTreeWidgetItem *n : stats->allNodes())
        n->setExpanded(true);
    QTest::qWait(50);
    // Pictures are saved only when the environment names a folder; the checks are the same either
    // way.
    if (const QString shots = qEnvironmentVariable("ZENTARO_SHOTS"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        main.Picture1->grab().save(shots + u"/statistics-tree.png"_s);
    }
    // The column takes the widest row, its indentation included.
    EXPECT_LE(stats->columnWidth(0), stats->viewport()->width());
    EXPECT_FALSE(stats->horizontalScrollBar()->isVisible());
}

TEST_F(MainWindowTest, ToolbarViewCommands)
{
    frmMDIForm &main = frmMDIForm::instance();
    QAction *hide = main.Toolbar1->button(u"showhidden"_s);
    // The handler takes the button's key and toggles: the first call hides the pane and the second
    // brings it back. The button's text names what the next press will do.
    main.Toolbar1_ButtonClick(u"showhidden"_s);
    // The main window itself is not shown in this test, so isVisible() would be false in any case.
    // isVisibleTo() asks whether the pane would show along with its window.
    EXPECT_FALSE(main.Picture1->isVisibleTo(&main));
    EXPECT_EQ(hide->text(), u"显示导航"_s);
    EXPECT_TRUE(main.dhs->isChecked()); // the menu's mark is its own
    main.Toolbar1_ButtonClick(u"showhidden"_s);
    EXPECT_TRUE(main.Picture1->isVisibleTo(&main));
    EXPECT_EQ(hide->text(), u"隐藏导航"_s);

    main.Toolbar1_ButtonClick(u"zkfl"_s);
    // Nodes without children are let through, as being expanded means nothing for them.
    for (TreeView *tree : main.TreeView1)
        for (QTreeWidgetItem *n : tree->allNodes())
            EXPECT_TRUE(n->childCount() == 0 || n->isExpanded());
    EXPECT_EQ(main.Toolbar1->button(u"zkfl"_s)->text(), u"收缩分类"_s);
    main.Toolbar1_ButtonClick(u"zkfl"_s);
    for (QTreeWidgetItem *n : main.TreeView1[4]->allNodes())
        EXPECT_FALSE(n->isExpanded());
    EXPECT_EQ(main.Toolbar1->button(u"zkfl"_s)->text(), u"展开分类"_s);

    // A width below the minimum is raised to 500 twips and then cut to whole pixels: at 15 twips a
    // pixel, 500 / 15 gives 33, and 33 * 15 is 495.
    main.SetNavigationWidth(120);
    EXPECT_EQ(main.NavigationWidth(), 495); // 500 twips, to the pixel
    main.ztl_Click();
    EXPECT_FALSE(main.ztl->isChecked());
    EXPECT_FALSE(main.StatusBar1->isVisibleTo(&main));
    // Set while the bar is hidden: the text must be kept and be there when the bar returns.
    main.StatusBar1->setPanelText(1, u"完成"_s);
    main.ztl_Click();
    EXPECT_EQ(main.StatusBar1->panelText(1), u"完成"_s);
}

TEST_F(MainWindowTest, PermissionRefusals)
{
    // This operator holds one right, and none of the five commands below is covered by it.
    addOperator(u"clerk"_s, u",13,"_s);
    frmMDIForm &main = loginAs(u"clerk"_s);
    // Drops anything the login recorded, so that the count of five belongs to the commands alone.
    desktop->messages.clear();
    main.Toolbar1_ButtonClick(u"xzht"_s);
    main.Toolbar1_ButtonClick(u"xzxm"_s);
    main.Toolbar1_ButtonClick(u"xzkh"_s);
    main.ListView1_ItemClick(main.ListView1->item(u"yhqx"_s));
    main.gsxx_Click();
    ASSERT_EQ(desktop->messages.size(), 5);
    for (const auto &m : desktop->messages) {
        EXPECT_EQ(m.prompt, u"对不起，你没有权限(请与系统管理员联系)。"_s);
        EXPECT_EQ(m.icon(), vbCritical);
        EXPECT_EQ(m.title, gSysTitle);
    }
    // The refusal comes before any dialog is opened, not after it.
    EXPECT_TRUE(desktop->modalsShown.isEmpty());
}

TEST_F(MainWindowTest, CompanyInformationFromTheMenuKeepsItsExitButton)
{
    // This right admits the command that the operator with only ",13," is refused.
    addOperator(u"boss"_s, u",40,"_s);
    frmMDIForm &main = loginAs(u"boss"_s);
    bool exitEnabled = false;
    // Set after the login, so that only a dialog opened by the menu command can set the flag. The
    // null test keeps any other dialog from counting as a pass.
    desktop->onModal = [&](QDialog *dialog) {
        auto *first = qobject_cast<frmLoginFirst *>(dialog);
        exitEnabled = first && first->CurtButton3->isEnabled();
        return int(QDialog::Rejected);
    };
    main.gsxx_Click();
    EXPECT_TRUE(exitEnabled);
}

TEST_F(MainWindowTest, ExitAsksFirst)
{
    frmMDIForm &main = frmMDIForm::instance();
    main.show();
    // Answers are queued before the call, since the question is asked and answered inside it.
    desktop->answers.enqueue(vbNo);
    main.tcxt_Click();
    EXPECT_TRUE(main.isVisible());
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt, u"确定退出系统吗？"_s);
    EXPECT_EQ(desktop->messages[0].buttons(), vbYesNo);
    EXPECT_EQ(desktop->messages[0].icon(), vbQuestion);
    desktop->answers.enqueue(vbYes);
    // The toolbar's exit asks the same question as the menu's, so it needs an answer of its own.
    main.Toolbar1_ButtonClick(u"exit"_s);
    EXPECT_FALSE(main.isVisible());
}

// Leaving right after a save: the program's end closes the readers beside the
// window before its own connection, whose close then takes the log into the
// file. Alone on the file, nothing but the file stays; beside another
// workstation the log may stay, but the file holds the save all the same.
TEST_F(MainWindowTest, LeavingRightAfterASaveLeavesItInTheFileAlone)
{
    for (const bool another : {false, true}) {
        SCOPED_TRACE(another ? "another workstation has the file open" : "alone on the file");
        // The first round ends with the connection closed, so the second has to open it again.
        if (!gConn.isOpen())
            ws.openConnection();
        const QString file = ws.databaseFile();
        QSqlDatabase other;
        if (another) {
            other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other-workstation"_s);
            other.setDatabaseName(file);
            ASSERT_TRUE(other.open());
            // SQLite touches the database file only when it is first used, so a query is run to
            // make this connection really take part. The temporary query ends with the statement
            // and holds no read open.
            QSqlQuery(u"SELECT COUNT(*) FROM T_DataDictionary"_s, other).next();
        }
        // The readers beside the window have read the file, as the desktop does.
        for (const auto kind : {Mod_DataManager::Readers::DesktopCounts,
                 Mod_DataManager::Readers::Reports, Mod_DataManager::Readers::ListPages})
            ASSERT_TRUE(Mod_DataManager::RunAside(
                kind, [](Database &db) { db.scalar(u"SELECT COUNT(*) FROM T_User"_s); }));
        // Each round has its own name, because the first round's row is still in the file and the
        // count below must be exactly 1.
        const QString name = another ? u"参数乙"_s : u"参数甲"_s;
        Pub_Common::InsertWithNextID(u"T_DataDictionary"_s, {u"MC"_s, u"UpID"_s}, {name, 0});

        frmMDIForm &main = frmMDIForm::instance();
        main.show();
        desktop->answers.enqueue(vbYes);
        main.tcxt_Click();
        ASSERT_FALSE(main.isVisible());
        // Called directly, since closing the window under test does not end the process.
        frmMDIForm::endOfProgram();

        EXPECT_FALSE(gConn.isOpen());
        // SQLite removes these two files when the last connection closes cleanly, so one left
        // behind would mean a reader was still open.
        if (!another) {
            EXPECT_FALSE(QFile::exists(file + u"-wal"_s));
            EXPECT_FALSE(QFile::exists(file + u"-shm"_s));
        }
        // Only the main file is copied, without its log. A row still waiting in the log would be
        // missing from the copy, whereas opening the original could read it from there.
        const QString copy = ws.file(u"copy.db"_s);
        // QFile::copy does not overwrite, and the first round's copy is still there in the second.
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(file, copy));
        {
            // The handle and the query live in this block so that both are gone before
            // removeDatabase(), which must not be called while the connection is in use.
            QSqlDatabase copied = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"copy"_s);
            copied.setDatabaseName(copy);
            ASSERT_TRUE(copied.open());
            QSqlQuery q(copied);
            ASSERT_TRUE(
                q.exec(u"SELECT COUNT(*) FROM T_DataDictionary WHERE MC='"_s + name + u"'"_s));
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toInt(), 1);
        }
        QSqlDatabase::removeDatabase(u"copy"_s);
        if (another) {
            other.close();
            // The local handle is emptied first, for the same reason: it would still refer to the
            // connection being removed.
            other = QSqlDatabase();
            QSqlDatabase::removeDatabase(u"other-workstation"_s);
        }
    }
}

TEST_F(MainWindowTest, NotepadHelpAboutAndCalendar)
{
    frmMDIForm &main = frmMDIForm::instance();
    // With no notepad file present, the command creates one holding just the heading, and then
    // opens it.
    main.jsb_Click();
    QFile notepad(ws.file(u"jsb.txt"_s));
    ASSERT_TRUE(notepad.open(QIODevice::ReadOnly));
    const QString heading = u"记事本(临时记录一些重要信息)\r\n"_s + QString(34, u'=') + u"\r\n"_s;
    // Compared as raw bytes, so the line ends must be CR LF and no byte order mark may come before
    // the text.
    EXPECT_EQ(notepad.readAll(), heading.toUtf8());
    notepad.close();
    ASSERT_EQ(desktop->opened.size(), 1);
    EXPECT_EQ(desktop->opened[0], ws.file(u"jsb.txt"_s));

    // A file kept in code page 936 reaches the editor as UTF-8 with the same
    // text; a UTF-8 file is not touched.
    QStringEncoder gbk("GBK");
    // The added line mixes Chinese, a full-width currency sign and plain digits, so a wrong
    // decoding would change the bytes.
    const QString kept = heading + u"周三 付款 ￥1,200\r\n"_s;
    const struct {
        QByteArray before, after;
    } existing[] = {
        {gbk.encode(kept), kept.toUtf8()},
        {kept.toUtf8(), kept.toUtf8()},
    };
    for (const auto &c : existing) {
        // Each case starts by writing its own bytes, so the second does not inherit the file
        // converted by the first.
        QFile::remove(ws.file(u"jsb.txt"_s));
        QFile file(ws.file(u"jsb.txt"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.before);
        file.close();
        main.jsb_Click();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.after);
    }
    EXPECT_TRUE(desktop->messages.isEmpty());

    // A second use opens the file as it is; a failure to open carries the program's title.
    QFile::remove(ws.file(u"jsb.txt"_s));
    QFile mine(ws.file(u"jsb.txt"_s));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("mine");
    mine.close();
    // From here on the desktop refuses to open files. The contents must stay as they are, although
    // the command ends in a message.
    desktop->openSucceeds = false;
    main.jsb_Click();
    QFile again(ws.file(u"jsb.txt"_s));
    again.open(QIODevice::ReadOnly);
    EXPECT_EQ(again.readAll(), QByteArray("mine"));
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt,
        u"无法打开 ’"_s + ws.file(u"jsb.txt"_s) + u"’\n系统中没有设置打开这类文件的程序。"_s);
    EXPECT_EQ(desktop->messages[0].icon(), vbInformation);
    EXPECT_EQ(desktop->messages[0].title, u"zentaroht"_s);

    desktop->messages.clear();
    // Opening still fails here. The help command reports it in one line under gSysTitle, where the
    // notepad's message has a second line and the program's name.
    main.rhsy_Click();
    ASSERT_EQ(desktop->messages.size(), 1);
    EXPECT_EQ(desktop->messages[0].prompt, u"无法打开 ’"_s + ws.file(u"help.doc"_s) + u"’"_s);
    EXPECT_EQ(desktop->messages[0].title, gSysTitle);

    frmAbout about;
    EXPECT_EQ(about.Label2->text(), u"版本号:4.5.0"_s);

    main.wnl_Click();
    main.wnl_Click();
    int calendars = 0;
    // Other child windows may be open in the area, so only those holding a calendar are counted.
    // The second click must reuse the first one's window.
    for (QMdiSubWindow *sub : main.MDIClient->subWindowList())
        calendars += qobject_cast<frmWnl *>(sub->widget()) ? 1 : 0;
    EXPECT_EQ(calendars, 1);
}

// Enter presses "确定" when the box opens and while the web link has the
// focus; the link opens only when it is clicked.
TEST_F(MainWindowTest, AboutBoxClosesWithEnterAndOpensTheLinkOnlyWhenClicked)
{
    for (bool onLink : {false, true}) {
        SCOPED_TRACE(onLink);
        frmAbout about;
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
        // In the first round the focus stays where the box puts it on opening; in the second it is
        // moved to the link, which must not take Return for itself.
        if (onLink)
            about.CurtButton2->setFocus();
        // The key goes to the focused widget, as a real key press would, or to the dialog if
        // nothing has the focus.
        QTest::keyClick(about.focusWidget() ? about.focusWidget() : &about, Qt::Key_Return);
        EXPECT_EQ(about.result(), int(QDialog::Accepted));
        EXPECT_TRUE(about.isHidden());
        EXPECT_TRUE(desktop->opened.isEmpty());
    }
    const QString shots = qEnvironmentVariable("ZENTARO_SHOTS");
    // A new box for the click, since those in the loop were closed by Return.
    frmAbout about;
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        about.grab().save(shots + u"/about-box.png"_s);
    }
    QTest::mouseClick(about.CurtButton2, Qt::LeftButton);
    // Compares the whole list, so the click must open the link once and nothing else; the address
    // opened is the text shown.
    EXPECT_EQ(desktop->opened, QStringList {about.CurtButton2->text()});
}

TEST_F(MainWindowTest, ChosenStyleIsSavedAndAppliedAtTheNextLogin)
{
    addOperator(u"li4"_s, u","_s);
    frmMDIForm &first = loginAs(u"li4"_s);
    EXPECT_TRUE(first.mrys->isChecked());
    // trigger() acts like a choice in the menu. The choice is saved at once and the marks exclude
    // each other, so the default loses its own.
    first.zyys->trigger();
    EXPECT_EQ(ini(u"soft", u"style"), u"1"_s);
    EXPECT_TRUE(first.zyys->isChecked());
    EXPECT_FALSE(first.mrys->isChecked());
    // The window is dropped so that the next login builds a new one from the saved value. The
    // reference first must not be used after this.
    frmMDIForm::unload();

    frmMDIForm &second = loginAs(u"li4"_s);
    EXPECT_TRUE(second.zyys->isChecked());
    EXPECT_FALSE(second.mrys->isChecked());
    // The saved style sets two values that do not run alike: style 1 gives 1 for the navigation
    // pane and 0 for the tabs.
    EXPECT_EQ(second.PanelControl1Style, 1);
    EXPECT_EQ(second.jcMDITabs1Style, 0);

    // No style has the number 7, so loading falls back to the default: its menu mark is set and
    // the tabs take 4.
    setIni(u"soft", u"style", u"7");
    frmMDIForm::unload();
    frmMDIForm &third = loginAs(u"li4"_s);
    EXPECT_TRUE(third.mrys->isChecked());
    EXPECT_EQ(third.jcMDITabs1Style, 4);
}

} // namespace
