// The main window driven through Qt's event loop, as the operator drives it:
// commands on a damaged database, and the work windows that are closed and
// opened again.
#include "core/StatusPanel.h"
#include "core/print/frmVSPrintReport.h"
#include "platform/protect/PasswordHash.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VSFlexGrid.h"
#include "shell/frmLogin.h"
#include "shell/frmWnl.h"
#include "tests/shell/ShellFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Most commands here go in as mouse clicks or action triggers, so the handlers run inside Qt's
// event delivery. An exception must not escape there, because Qt does not support exceptions
// passing through its event loop.
class EventLoopTest : public ShellTest {
protected:
    // Signs in through the real login form and returns the main window. The rights are given as a
    // comma-bracketed list such as ",13,". The checks are EXPECTs, so a failed sign-in is recorded
    // but the caller still gets its reference.
    frmMDIForm &loginAs(const QString &account, const QString &rights)
    {
        addUser(account, PasswordHash::hash(u"pw1"_s), 0, 0, u"-1"_s, rights);
        frmLogin login;
        // The form lives on the stack, so Qt must not delete it when it closes.
        login.setAttribute(Qt::WA_DeleteOnClose, false);
        login.Form_Load();
        login.User->setText(account);
        login.Pwd->setText(u"pw1"_s);
        login.Check1->setChecked(false);
        QTest::mouseClick(login.Command1, Qt::LeftButton);
        EXPECT_EQ(gUserAccount, account);
        frmMDIForm &main = frmMDIForm::instance();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
        return main;
    }
    // The ASSERT leaves only this helper. After an unknown key, the calling test carries on
    // without a click.
    static void clickButton(ToolBar *toolbar, const QString &key)
    {
        QWidget *button = toolbar->widgetForAction(toolbar->button(key));
        ASSERT_NE(button, nullptr) << key.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // A file that cannot be opened gives an empty array, the same as an empty file. Comparing two
    // results therefore proves something only when one is known to hold data.
    QByteArray databaseBytes() const
    {
        QFile file(ws.databaseFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The one message of the last command: the database's description of
    // the failure, with the error icon and the program's caption.
    void expectOneFailure(const QString &mentions)
    {
        // Stops before messages[0] is read when there was no message. The list is then left
        // uncleared, so the next call counts the leftovers as well.
        ASSERT_EQ(desktop->messages.size(), 1) << prompts().join(u'|').toStdString();
        const auto &m = desktop->messages[0];
        EXPECT_TRUE(m.prompt.contains(mentions, Qt::CaseInsensitive)) << m.prompt.toStdString();
        EXPECT_EQ(m.icon(), vbCritical);
        EXPECT_EQ(m.buttons(), vbOKOnly);
        EXPECT_EQ(m.title, u"Zentaro合同管理系统(商业版)"_s);
        // Each call expects exactly one message, so the list has to be empty before the next
        // command runs.
        desktop->messages.clear();
    }
};

TEST_F(EventLoopTest, CommandsOnADamagedDatabaseEndWithOneMessageAndTheProgramGoesOn)
{
    frmMDIForm &main = loginAs(u"clerk"_s, u",13,"_s);
    // The table is dropped only after the sign-in, so the main window is already up and the
    // failure belongs to the command clicked below.
    gConn.execute(u"DROP TABLE T_ShopKind"_s);
    const QByteArray before = databaseBytes();
    desktop->messages.clear();

    clickButton(main.Toolbar1, u"sxfl"_s);
    expectOneFailure(u"T_ShopKind"_s);

    // Every guarded command reads the operator's rights first.
    gConn.execute(u"DROP TABLE T_User"_s);
    // The snapshot is taken after the second DROP, since dropping a table itself changes the file.
    // The comparison at the end then covers only what the commands did.
    const QByteArray withoutUsers = databaseBytes();
    for (const char16_t *key : {u"xzht", u"xzxm", u"xzkh"}) {
        SCOPED_TRACE(QString::fromUtf16(key).toStdString());
        clickButton(main.Toolbar1, QString::fromUtf16(key));
        expectOneFailure(u"T_User"_s);
    }
    main.gsxx->trigger();
    expectOneFailure(u"T_User"_s);
    // The failed rights check stops each command before it opens a dialog.
    EXPECT_TRUE(desktop->modalsShown.isEmpty());
    // Called directly, as other windows call them, the handlers let nothing out either.
    EXPECT_NO_THROW(main.Toolbar1_ButtonClick(u"sxfl"_s));
    // T_User is missing by now too, yet this command still names T_ShopKind, so its failure comes
    // before any need of the rights.
    expectOneFailure(u"T_ShopKind"_s);
    EXPECT_NO_THROW(main.ListView1_ItemClick(main.ListView1->item(u"yhqx"_s)));
    expectOneFailure(u"T_User"_s);

    // Shows that the database file could be read at all, since two unreadable snapshots would also
    // compare equal.
    EXPECT_NE(before, QByteArray());
    EXPECT_EQ(databaseBytes(), withoutUsers);
    EXPECT_TRUE(desktop->endedWith.isEmpty());
    EXPECT_TRUE(main.isVisible());
    // The event loop still serves the window.
    clickButton(main.Toolbar1, u"zkfl"_s);
    EXPECT_EQ(main.Toolbar1->button(u"zkfl"_s)->text(), u"收缩分类"_s);
    EXPECT_TRUE(desktop->messages.isEmpty());
}

TEST_F(EventLoopTest, CalendarClosedAndOpenedAgain)
{
    frmMDIForm &main = frmMDIForm::instance();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Walks the subwindows afresh on every call, so a calendar that has gone is not counted. The
    // cast passes over subwindows of other kinds.
    auto calendars = [&main] {
        QList<frmWnl *> found;
        for (QMdiSubWindow *sub : main.MDIClient->subWindowList())
            if (auto *calendar = qobject_cast<frmWnl *>(sub->widget()))
                found << calendar;
        return found;
    };

    // Closed by its own button, then by the tab's close; each time it opens anew.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        main.wnl->trigger();
        ASSERT_EQ(calendars().size(), 1);
        // A QPointer turns null when the calendar is deleted, where a plain pointer would dangle.
        QPointer<frmWnl> calendar = calendars()[0];
        EXPECT_TRUE(calendar->isVisible());
        if (round == 0)
            clickButton(calendar->Toolbar1, u"gb"_s);
        else
            main.MDIClient->activeSubWindow()->close();
        // Closing need not delete the window at once. The wait keeps the event loop running until
        // the deletion has happened.
        EXPECT_TRUE(QTest::qWaitFor([&] { return calendar.isNull(); }));
        EXPECT_TRUE(calendars().isEmpty());
    }
    // The second trigger, with the calendar still open, must bring up the same window and not add
    // another.
    main.wnl->trigger();
    main.wnl->trigger();
    ASSERT_EQ(calendars().size(), 1);
    EXPECT_EQ(main.MDIClient->activeSubWindow()->widget(), calendars()[0]);
}

TEST_F(EventLoopTest, PrintPreviewClosedAndOpenedAgain)
{
    VSFlexGrid grid;
    // Row 0 holds the column titles, and AddItem puts the single data row below it.
    grid.setRows(1);
    grid.setCols(2);
    grid.setTextMatrix(0, 0, u"ID"_s);
    grid.setTextMatrix(0, 1, u"合同编号"_s);
    grid.AddItem({u"1"_s, u"HT-0001"_s});

    // Filled by the handler but declared outside it, so each preview can still be checked after
    // PrintGrid has returned.
    QList<QPointer<frmVSPrintReport>> previews;
    // Takes the place of the modal loop: it has to show the dialog, click its button and hand back
    // the result itself, or PrintGrid would have no answer to go on.
    desktop->onModal = [&previews](QDialog *dialog) {
        auto *preview = qobject_cast<frmVSPrintReport *>(dialog);
        previews << preview;
        preview->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(preview));
        QTest::mouseClick(preview->CurtButton5, Qt::LeftButton);
        return preview->result();
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(frmVSPrintReport::PrintGrid(&grid, u"合同信息清单"_s, {}, {}, 0));
        EXPECT_FALSE(frmVSPrintReport::isLoaded());
        // Each round must bring one new preview, so round 2 ends with three entries. The ASSERT
        // also keeps last() from being called on an empty list.
        ASSERT_EQ(previews.size(), round + 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return previews.last().isNull(); }));
    }
}

TEST_F(EventLoopTest, LowerFoldersReachTheMainWindowThroughTheSeam)
{
    StatusPanel::Set(QString::fromUtf16(StatusPanel::Loading));
    EXPECT_FALSE(frmMDIForm::isLoaded()); // the seam never loads the main window

    // Inserted before the main window is made, so that its tree can hold the node. ID 3 gives the
    // key htlb_Child3 used below.
    gConn.insert(u"T_PactKind"_s, {u"ID"_s, u"UpID"_s, u"MC"_s}, {3, 0, u"销售合同"_s});
    frmMDIForm &main = frmMDIForm::instance();
    StatusPanel::Set(QString::fromUtf16(StatusPanel::Loading));
    EXPECT_EQ(main.StatusBar1->panelText(1), u"正在加载数据，请稍候....."_s);

    Seam::current().setNavigationWidth(4000);
    // The width is kept in whole pixels but given in a finer unit, so anything from 3985 to 4015
    // passes.
    EXPECT_NEAR(Seam::current().navigationWidth(), 4000, 15); // to the pixel
    EXPECT_EQ(Seam::current().navigationWidth(), main.NavigationWidth());

    // A page and a filter are planted first, since the reset could not be seen if both were
    // already clear.
    gContractPage = 7;
    gShopFilter = {u"IsUse=?"_s, {0}};
    Seam::current().nodeClick(1, u"htlb_Child3"_s);
    EXPECT_EQ(Seam::current().selectedNodeKey(1), u"htlb_Child3"_s);
    EXPECT_EQ(main.TreeView1[1]->selectedKey(), u"htlb_Child3"_s);
    EXPECT_EQ(gContractPage, 0); // reset, then the list loaded: it has no contracts
    EXPECT_TRUE(gShopFilter.isEmpty());
    // An index with no tree behind it gives an empty key, not a failure.
    EXPECT_EQ(Seam::current().selectedNodeKey(9), QString());
}

} // namespace
