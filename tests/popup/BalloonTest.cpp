/*
 * Drives balloons through popUpBalloon and checks their layout, their place on the screen and the
 * calls they make on the host. A test fills BalloonArgs and passes it to Show for a modeless
 * balloon or to ShowModal for a modal one, then answers by calling the handlers or by sending
 * events. RecordingHost collects the calls as strings in host.calls. Geometry is mostly checked in
 * twips, 15 to the pixel. An answered modeless balloon is destroyed later through the event queue,
 * so a test calls Closed before it expects the object to be gone.
 */
#include "popup/DisplayMsg.h"
#include "popup/Globals.h"
#include "popup/frmBalloon.h"
#include "tests/popup/RecordingHost.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace Popup;

namespace {

// Balloons on an injected 1280 x 800 screen, shown through the class as a
// host shows them.
class Balloon : public testing::Test {
protected:
    void SetUp() override
    {
        // The choice goes by x alone: a point at x = 1279 is on the first screen, one at 1280 on
        // the second, whatever y is.
        Globals::SetScreenAt([](const QPoint &p) {
            // A second screen stands right of the first.
            return p.x() >= 1280 ? QRect(1280, 0, 1920, 1080) : QRect(0, 0, 1280, 800);
        });
        msg = new DisplayMsg;
    }
    void TearDown() override
    {
        msg->Release();
        // A test that stopped at a failed assertion can leave its balloon open, and Shown would
        // then find it in the next test.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<frmBalloon *>(w))
                delete w;
        Globals::SetScreenAt({});
    }

    // Skips balloons that are hidden but not yet deleted. With two visible it would return
    // whichever comes first, so tests show one at a time.
    static frmBalloon *Shown()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<frmBalloon *>(w); b && b->isVisible())
                return b;
        return nullptr;
    }
    // A modeless balloon anchored at (100, 100).
    frmBalloon *Show(BalloonArgs &a)
    {
        a.FormX = &host;
        a.vbMod = VARIANT_FALSE;
        // Unless the caller turned cursor placement off, it is turned off here and a coordinate of
        // 0 becomes 100. The arguments are changed in place, so a second Show with them keeps the
        // first anchor.
        if (a.PutAtCurrentMousePos == VARIANT_TRUE) {
            a.PutAtCurrentMousePos = VARIANT_FALSE;
            a.XinPixels = a.XinPixels ? a.XinPixels : 100;
            a.YinPixels = a.YinPixels ? a.YinPixels : 100;
        }
        EXPECT_EQ(popUpBalloon(*msg, a), S_OK);
        return Shown();
    }
    // A modal balloon answered from inside its own event loop.
    void ShowModal(BalloonArgs &a, std::function<void(frmBalloon *)> answer)
    {
        // Unlike in Show, a host already set by the caller is kept.
        a.FormX = a.FormX ? a.FormX : &host;
        a.vbMod = VARIANT_TRUE;
        bool answered = false;
        // A zero timer fires once events are processed, which here is the loop that the modal
        // balloon runs inside popUpBalloon. The callback has to end the balloon, or that call does
        // not return. Capturing locals by reference works because they live until then.
        QTimer::singleShot(0, [&] {
            frmBalloon *b = Shown();
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(b->isModal());
            answered = true;
            answer(b);
        });
        EXPECT_EQ(popUpBalloon(*msg, a), S_OK);
        EXPECT_TRUE(answered);
    }
    // deleteLater takes effect when control returns to an event loop, and a test body has none, so
    // the pending deletions are carried out by hand.
    static void Closed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    DisplayMsg *msg = nullptr;
    RecordingHost host;
};

TEST_F(Balloon, MessageAloneIsModalAtTheCursorWithACloseBoxAndTheTitleWrittenBack)
{
    BalloonArgs a;
    a.Message = u"只有消息"_s;
    QPoint at;
    ShowModal(a, [&](frmBalloon *b) {
        at = b->pos();
        EXPECT_EQ(b->lblTitle->text(), u"Popup     "_s);
        EXPECT_EQ(b->Twips(b->lblTitle).left(), 120);
        EXPECT_TRUE(b->imgIcon->isHidden());
        EXPECT_FALSE(b->imgX->isHidden());
        EXPECT_TRUE(b->cmdOK->isHidden() && b->cmdYes->isHidden() && b->cmdNo->isHidden());
        EXPECT_FALSE(b->Timer1->isActive());
        b->imgX_Click();
    });
    // The title comes back through the arguments with five spaces added, and one left unset
    // becomes Popup first.
    EXPECT_EQ(a.title, u"Popup     "_s);
    EXPECT_EQ(host.calls, QStringList {u"MsgBack:MiscEv"_s});
    const QPoint cursor = QCursor::pos();
    // The tip of the tail is 240 twips, or 16 pixels, from the left edge, so this puts it on the
    // cursor. The cursor has to stay still between the two readings.
    EXPECT_EQ(at, QPoint(cursor.x() - 16, cursor.y()));
    EXPECT_EQ(Shown(), nullptr);

    BalloonArgs named;
    named.Message = u"m"_s;
    named.title = u"提醒"_s;
    ShowModal(named, [](frmBalloon *b) { b->imgX_Click(); });
    EXPECT_EQ(named.title, u"提醒     "_s);
}

TEST_F(Balloon, IconsPlaceTheTitle)
{
    const struct {
        std::int32_t icon;
        bool shown;
        double iconTop;
        double titleLeft;
    } cases[] = {
        {vbNone, false, 420, 120},
        {vbExclamation, true, 360, 480},
        {vbCritical, true, 420, 480},
        {vbInformation, true, 420, 480},
    };
    for (const auto &c : cases) {
        BalloonArgs a;
        a.Message = u"m"_s;
        a.Icon = c.icon;
        frmBalloon *b = Show(a);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(!b->imgIcon->isHidden(), c.shown) << c.icon;
        EXPECT_EQ(b->Twips(b->imgIcon).top(), c.iconTop) << c.icon;
        EXPECT_EQ(b->Twips(b->lblTitle).left(), c.titleLeft) << c.icon;
        EXPECT_EQ(b->imgIcon->pixmap().isNull(), !c.shown) << c.icon;
        b->imgX_Click();
        Closed();
    }
}

// A step of the set-up that fails skips the rest: the balloon goes to the
// cursor with its title and message, and only the close box to end it.
TEST_F(Balloon, AFailedSetUpStepShowsTheBalloonAtTheCursor)
{
    // The auto-close test below accepts 32 s. Here 33 s would be 33000 ms, above 32767, the
    // largest signed 16-bit value.
    const struct {
        const char *name;
        std::int32_t icon;
        std::int16_t autoClose;
    } cases[] = {{"icon 32", 32, 5}, {"icon 8", 8, 5}, {"auto-close 33 s", vbNone, 33},
        {"negative auto-close", vbNone, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BalloonArgs a;
        a.Message = u"m"_s;
        a.Icon = c.icon;
        a.autoCloseTime = c.autoClose;
        // The third button, the hidden close box and the anchor at 300 are asked for so that the
        // checks below can show they were not applied.
        a.Button3 = VARIANT_TRUE;
        a.showClose = VARIANT_FALSE;
        a.XinPixels = 300;
        a.YinPixels = 300;
        frmBalloon *b = Show(a);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->pos(), QCursor::pos() - QPoint(16, 0));
        EXPECT_TRUE(b->cmdOK->isHidden() && b->cmdYes->isHidden() && b->cmdNo->isHidden());
        EXPECT_FALSE(b->Timer1->isActive());
        EXPECT_FALSE(b->imgX->isHidden());
        EXPECT_EQ(a.title, u"Popup     "_s);
        b->imgX_Click();
        Closed();
    }
}

TEST_F(Balloon, FitsItsText)
{
    BalloonArgs a;
    a.Message = u"短"_s;
    frmBalloon *b = Show(a);
    ASSERT_NE(b, nullptr);
    const double msgHeight = b->Twips(b->lblMsg).height();
    // A short message gets 3000 twips: 3000 / 15 = 200 pixels, with the close box at 3000 - 406 =
    // 2594.
    EXPECT_EQ(b->WindowWidth(), 3000);
    EXPECT_EQ(b->width(), 200);
    EXPECT_EQ(b->Twips(b->imgX).left(), 2594);
    EXPECT_EQ(b->WindowHeight(), 900 + msgHeight);
    b->imgX_Click();

    BalloonArgs wide;
    wide.Message
        = u"一条很长的消息，它比三千缇宽得多，所以气球要随着消息变宽才能放得下全部文字。"_s;
    wide.Button1 = VARIANT_TRUE;
    b = Show(wide);
    ASSERT_NE(b, nullptr);
    const QRectF m = b->Twips(b->lblMsg);
    EXPECT_GT(m.width(), 3000);
    EXPECT_EQ(b->WindowWidth(), m.left() + m.width() + 240);
    EXPECT_EQ(b->WindowHeight(), 900 + m.height() + 600);
    EXPECT_EQ(b->Twips(b->cmdOK).top(), b->WindowHeight() - 570);
    EXPECT_EQ(b->Twips(b->imgX).left(), b->WindowWidth() - 406);
}

TEST_F(Balloon, ButtonsStandAtTheHalfAndTheQuarters)
{
    const struct {
        VARIANT_BOOL b1, b2, b3;
        bool ok, yesNo;
    } cases[] = {
        {VARIANT_TRUE, VARIANT_FALSE, VARIANT_FALSE, true, false},
        {VARIANT_FALSE, VARIANT_TRUE, VARIANT_FALSE, false, true},
        {VARIANT_FALSE, VARIANT_FALSE, VARIANT_TRUE, true, true},
    };
    for (const auto &c : cases) {
        BalloonArgs a;
        a.Message = u"m"_s;
        a.Button1 = c.b1;
        a.Button2 = c.b2;
        a.Button3 = c.b3;
        frmBalloon *b = Show(a);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(!b->cmdOK->isHidden(), c.ok);
        EXPECT_EQ(!b->cmdYes->isHidden(), c.yesNo);
        EXPECT_EQ(!b->cmdNo->isHidden(), c.yesNo);
        // 3000 twips wide, buttons 855: centred on the half and the quarters.
        EXPECT_EQ(b->Twips(b->cmdOK).left(), 1500 - 427);
        // Half of 855 is 427.5, cut to 427, so the left edges of OK, Yes and No are 1073, 323 and
        // 1823. Hidden buttons are placed too, hence no condition on c.
        EXPECT_EQ(b->Twips(b->cmdYes).left(), 750 - 427);
        EXPECT_EQ(b->Twips(b->cmdNo).left(), 2250 - 427);
        b->imgX_Click();
        Closed();
    }
}

TEST_F(Balloon, InputBoxesRunBelowTheMessage)
{
    for (std::int16_t boxes : {1, 2, 3}) {
        SCOPED_TRACE(boxes);
        BalloonArgs a;
        a.Message = u"m"_s;
        a.Style = u"Input"_s;
        a.intBoxes = boxes;
        frmBalloon *b = Show(a);
        ASSERT_NE(b, nullptr);
        const QRectF m = b->Twips(b->lblMsg);
        const double top = m.top() + m.height() + 100;
        // Input style adds one button width, giving 3855. Ok and Cancel stand in a column at 3855
        // - 1050 = 2805, and the first box runs from 240 to 2685, which leaves 120 before them.
        EXPECT_EQ(b->WindowWidth(), 3000 + 855);
        EXPECT_EQ(b->cmdNo->text(), u"Cancel"_s);
        EXPECT_EQ(b->cmdOK->text(), u"Ok"_s);
        EXPECT_EQ(b->Twips(b->cmdOK), QRectF(3855 - 1050, 480, 855, 285));
        EXPECT_EQ(b->Twips(b->cmdNo), QRectF(3855 - 1050, 840, 855, 285));
        EXPECT_TRUE(b->cmdYes->isHidden());
        // Beside Cancel the first box ends short of it.
        EXPECT_EQ(b->Twips(b->txtInput), QRectF(240, top, 3855 - 1050 - 120 - 240, 285));
        EXPECT_FALSE(b->txtInput->geometry().intersects(b->cmdNo->geometry()));
        EXPECT_EQ(b->Twips(b->txtInput2).width(), 3855 - 430);
        EXPECT_EQ(b->txtInput2->isHidden(), boxes == 1);
        // Exactly two boxes move the second one under the first and make the balloon 400 taller.
        // With three it is shown but stays at 1440, and the height is that for one box.
        EXPECT_EQ(b->Twips(b->txtInput2).top(), boxes == 2 ? top + 430 : 1440);
        EXPECT_EQ(b->WindowHeight(), boxes == 2 ? top + 430 + 420 : top + 450);
        EXPECT_TRUE(b->imgX->isHidden());
        if (const QString shots = qEnvironmentVariable("ZENTARO_SHOTS"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            b->grab().save(shots + u"/balloon-input-%1.png"_s.arg(boxes));
        }
        b->cmdNo_Click();
        Closed();
    }
    // Below a taller message the first box starts under Cancel and runs across.
    BalloonArgs a;
    a.Message = u"一\n二\n三\n四"_s;
    a.Style = u"Input"_s;
    a.intBoxes = 1;
    frmBalloon *b = Show(a);
    ASSERT_NE(b, nullptr);
    // Cancel ends at 840 + 285 = 1125 twips. The width check below holds just for a box that
    // starts at or under that, so the test stops if the message is too short.
    ASSERT_GE(b->Twips(b->txtInput).top(), b->Twips(b->cmdNo).bottom());
    EXPECT_EQ(b->Twips(b->txtInput).width(), b->WindowWidth() - 430);
    b->cmdNo_Click();
    Closed();
}

TEST_F(Balloon, PlacementKeepsClearOfTheScreenEdges)
{
    const struct {
        const char *name;
        QPoint anchor;
        bool clampX, clampY;
        QRect screen;
    } cases[] = {
        {"open space", {100, 100}, false, false, {0, 0, 1280, 800}},
        {"10 px from the right edge", {1270, 100}, true, false, {0, 0, 1280, 800}},
        {"near the bottom", {100, 790}, false, true, {0, 0, 1280, 800}},
        {"second screen", {3000, 100}, false, false, {1280, 0, 1920, 1080}},
        {"far corner of the second screen", {3195, 1075}, true, true, {1280, 0, 1920, 1080}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BalloonArgs a;
        a.Message = u"m"_s;
        a.XinPixels = static_cast<std::int16_t>(c.anchor.x());
        a.YinPixels = static_cast<std::int16_t>(c.anchor.y());
        frmBalloon *b = Show(a);
        ASSERT_NE(b, nullptr);
        const double right = (c.screen.x() + c.screen.width()) * 15.0;
        const double bottom = (c.screen.y() + c.screen.height()) * 15.0;
        // The axes are clamped separately. At anchor x = 1270 the right edge is 1280 * 15 = 19200,
        // so a balloon 3000 wide goes to 19200 - 3000 - 50 = 16150, which rounds to pixel 1077.
        // Unclamped, x = 100 gives 1500 - 240 = 1260, pixel 84, with the tail at 100.
        const double left = c.clampX ? right - b->WindowWidth() - 50 : c.anchor.x() * 15.0 - 240;
        const double top = c.clampY ? bottom - b->WindowHeight() - 420 : c.anchor.y() * 15.0;
        EXPECT_EQ(b->pos(), QPoint(qRound(left / 15), qRound(top / 15)));
        if (!c.clampX && !c.clampY)
            EXPECT_EQ(b->pos() + QPoint(16, 0), c.anchor);
        b->imgX_Click();
        Closed();
    }
}

TEST_F(Balloon, RegionIsTheRoundedOutlineWithItsTail)
{
    // Each entry is the first and last column of a row, both included. The tail starts as one
    // pixel at column 16 and is 19 pixels wide at row 18, from 16 to 34. The body starts at row 19
    // with corners rounded over five rows, has its full width at rows 24 and 74, and its bottom
    // corners mirror the top ones.
    const auto rows = frmBalloon::RegionRows(200, 80);
    ASSERT_EQ(rows.size(), 80u);
    const struct {
        int row, first, last;
    } cases[] = {{0, 16, 16}, {18, 16, 34}, {19, 5, 194}, {20, 3, 196}, {21, 2, 197}, {22, 1, 198},
        {23, 1, 198}, {24, 0, 199}, {74, 0, 199}, {75, 1, 198}, {76, 1, 198}, {77, 2, 197},
        {78, 3, 196}, {79, 5, 194}};
    for (const auto &c : cases)
        EXPECT_EQ(rows[static_cast<std::size_t>(c.row)], std::make_pair(c.first, c.last)) << c.row;

    BalloonArgs a;
    a.Message = u"m"_s;
    frmBalloon *b = Show(a);
    ASSERT_NE(b, nullptr);
    const QRegion mask = b->mask();
    EXPECT_EQ(mask.boundingRect(), QRect(0, 0, b->width(), b->height()));
    EXPECT_TRUE(mask.contains(QPoint(16, 0)));
    EXPECT_FALSE(mask.contains(QPoint(15, 0)));
    EXPECT_FALSE(mask.contains(QPoint(17, 0)));
    EXPECT_FALSE(mask.contains(QPoint(0, 23)));
    EXPECT_TRUE(mask.contains(QPoint(0, 24)));
    EXPECT_FALSE(mask.contains(QPoint(b->width() - 1, b->height() - 1)));
}

// Every answer and the text it sends, from a recording host.
TEST_F(Balloon, AnswersCallTheHostByName)
{
    enum Action { OK, Yes, No, CloseBox, Tick, Escape };
    // The style is compared with its case: balloon in lower case sends nothing for OK, though
    // Escape still reports MiscEv. With one input box the text ends in the comma that would
    // separate the second, and Cancel sends its fixed word whatever Caption3 says.
    const struct {
        const char *name;
        QString style;
        std::int16_t boxes;
        QString first, second;
        Action action;
        QStringList calls;
    } cases[] = {
        {"ok", u"Balloon"_s, 1, {}, {}, OK, {u"MsgBack:确定(&O)"_s}},
        {"yes", u"Balloon"_s, 1, {}, {}, Yes, {u"MsgBack:&Yes"_s}},
        {"no", u"Balloon"_s, 1, {}, {}, No, {u"MsgBack:No way"_s}},
        {"close box", u"Balloon"_s, 1, {}, {}, CloseBox, {u"MsgBack:MiscEv"_s}},
        {"auto-close", u"Balloon"_s, 1, {}, {}, Tick, {u"MsgBack:MiscEv"_s}},
        {"escape", u"Balloon"_s, 1, {}, {}, Escape, {u"MsgBack:MiscEv"_s}},
        {"one box", u"Input"_s, 1, u"甲"_s, {}, OK, {u"InputBack:甲,"_s}},
        {"two boxes", u"Input"_s, 2, u"甲"_s, u"乙"_s, OK, {u"InputBack:甲,乙"_s}},
        {"cancel", u"Input"_s, 2, {}, {}, No, {u"InputBack:Cancel"_s}},
        {"escape on input", u"Input"_s, 1, {}, {}, Escape, {u"MsgBack:MiscEv"_s}},
        {"other style ok", u"balloon"_s, 1, {}, {}, OK, {}},
        {"other style escape", u"balloon"_s, 1, {}, {}, Escape, {u"MsgBack:MiscEv"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host.calls.clear();
        BalloonArgs a;
        a.Message = u"m"_s;
        a.Style = c.style;
        a.intBoxes = c.boxes;
        a.Button3 = VARIANT_TRUE;
        a.Caption1 = u"确定(&O)"_s;
        a.Caption2 = u"&Yes"_s;
        a.Caption3 = u"No way"_s;
        // Long enough not to fire by itself during a case; Tick calls the handler directly.
        a.autoCloseTime = 10;
        ShowModal(a, [&](frmBalloon *b) {
            b->txtInput->setText(c.first);
            b->txtInput2->setText(c.second);
            switch (c.action) {
            case OK:
                b->cmdOK_Click();
                break;
            case Yes:
                b->cmdYes_Click();
                break;
            case No:
                b->cmdNo_Click();
                break;
            case CloseBox:
                b->imgX_Click();
                break;
            case Tick:
                b->Timer1_Timer();
                break;
            case Escape: {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(b, &key);
                break;
            }
            }
            // Without a call on the host, nothing may hold the modal loop.
            if (b->isVisible())
                b->reject();
        });
        EXPECT_EQ(host.calls, c.calls);
    }
}

TEST_F(Balloon, InputWithAnEmptyVisibleBoxStaysOpen)
{
    // OK is refused when either of two shown boxes is empty. A hidden second box does not count,
    // as the one-box answer in the test above shows.
    const struct {
        std::int16_t boxes;
        QString first, second;
    } cases[] = {{1, {}, {}}, {2, u"a"_s, {}}, {2, {}, u"b"_s}};
    for (const auto &c : cases) {
        host.calls.clear();
        BalloonArgs a;
        a.Message = u"m"_s;
        a.Style = u"Input"_s;
        a.intBoxes = c.boxes;
        frmBalloon *b = Show(a);
        ASSERT_NE(b, nullptr);
        b->txtInput->setText(c.first);
        b->txtInput2->setText(c.second);
        b->cmdOK_Click();
        EXPECT_TRUE(b->isVisible());
        EXPECT_TRUE(host.calls.isEmpty());
        b->cmdNo_Click();
        Closed();
    }
}

TEST_F(Balloon, AutoCloseUpToThirtyTwoSeconds)
{
    BalloonArgs a;
    a.Message = u"m"_s;
    a.autoCloseTime = 32;
    // QPointer turns null when the balloon is deleted, so the test can tell that from being merely
    // hidden.
    QPointer<frmBalloon> b = Show(a);
    ASSERT_FALSE(b.isNull());
    EXPECT_TRUE(b->Timer1->isActive());
    EXPECT_EQ(b->Timer1->interval(), 32000);
    b->Timer1_Timer();
    Closed();
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(host.calls, QStringList {u"MsgBack:MiscEv"_s});
}

TEST_F(Balloon, ModelessReturnsAtOnceAndOtherValuesShowNothing)
{
    BalloonArgs a;
    a.Message = u"m"_s;
    QPointer<frmBalloon> b = Show(a);
    ASSERT_FALSE(b.isNull());
    EXPECT_FALSE(b->isModal());
    EXPECT_TRUE(host.calls.isEmpty());
    b->cmdYes_Click();
    Closed();
    EXPECT_TRUE(b.isNull());

    BalloonArgs odd;
    odd.Message = u"m"_s;
    // Neither VARIANT_TRUE, which is -1, nor VARIANT_FALSE, which is 0. Show would overwrite it,
    // hence the direct call, which still reports S_OK.
    odd.vbMod = 1;
    EXPECT_EQ(popUpBalloon(*msg, odd), S_OK);
    Closed();
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<frmBalloon *>(w), nullptr);
}

TEST_F(Balloon, AModalBalloonIsOwnedByTheHostsWindow)
{
    QWidget window;
    window.show();
    BalloonArgs a;
    a.Message = u"m"_s;
    // A plain widget without MsgBack can be the host: it serves as the parent, and the close box
    // still ends the balloon.
    a.FormX = &window;
    a.PutAtCurrentMousePos = VARIANT_FALSE;
    a.XinPixels = 200;
    a.YinPixels = 150;
    ShowModal(a, [&](frmBalloon *b) {
        EXPECT_EQ(b->parentWidget(), &window);
        EXPECT_EQ(b->pos(), QPoint(184, 150));
        b->imgX_Click();
    });
}

TEST_F(Balloon, AHostWithoutTheMethodsIsIgnored)
{
    SilentHost silent;
    // Show would replace FormX with the recording host, so popUpBalloon is called directly. With a
    // null host the balloon has to close just as with one that lacks the methods.
    for (QObject *formX : {static_cast<QObject *>(&silent), static_cast<QObject *>(nullptr)}) {
        BalloonArgs a;
        a.Message = u"m"_s;
        a.Button1 = VARIANT_TRUE;
        a.FormX = formX;
        a.vbMod = VARIANT_FALSE;
        popUpBalloon(*msg, a);
        QPointer<frmBalloon> b = Shown();
        ASSERT_FALSE(b.isNull());
        b->cmdOK_Click();
        Closed();
        EXPECT_TRUE(b.isNull());
    }
}

TEST_F(Balloon, DrivenByTheMouseAsAUserWould)
{
    BalloonArgs a;
    a.Message = u"m"_s;
    a.Button2 = VARIANT_TRUE;
    a.Caption2 = u"是"_s;
    a.Caption3 = u"否"_s;
    QPointer<frmBalloon> b = Show(a);
    ASSERT_FALSE(b.isNull());
    QTest::mouseClick(b->cmdNo, Qt::LeftButton);
    Closed();
    EXPECT_TRUE(b.isNull());

    // The close box answers on release, over the box.
    b = Show(a);
    ASSERT_FALSE(b.isNull());
    // Press and release are sent apart to catch a close box that reacts to the press.
    QTest::mousePress(b->imgX, Qt::LeftButton);
    EXPECT_TRUE(b->isVisible());
    QTest::mouseRelease(b->imgX, Qt::LeftButton);
    Closed();
    EXPECT_TRUE(b.isNull());
    // One list for both rounds: calls pile up in host, which is new for each test and was not
    // cleared in between.
    EXPECT_EQ(host.calls, (QStringList {u"MsgBack:否"_s, u"MsgBack:MiscEv"_s}));
}

} // namespace
