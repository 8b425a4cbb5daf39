/*
 * Drives the sliding notice through opening, slot choice, links and closing without real waiting.
 * The fixture replaces the screen size, event turn, sound player and address opener in Globals, so
 * slides run at once and their effects land in turns, clips and opened. Unloading takes two
 * stages: a handler closes the notice, then a deferred delete, carried out by Unloads, destroys
 * it. The counter Globals::LastSlot is shared by all notices and is reset between cases.
 */
#include "popup/DisplayMsg.h"
#include "popup/Globals.h"
#include "popup/frmSlideNotice.h"
#include "tests/popup/RecordingHost.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A notice fixture on a 1024 x 718 full-screen area whose slide steps run
// without waiting: each turn of the event loop is counted instead.
class SlideNotice : public testing::Test {
protected:
    // Does not clear turns, clips or opened, which matters to tests that call TearDown and SetUp
    // again between cases.
    void SetUp() override
    {
        Globals::LastSlot() = 0;
        Globals::SetFullScreenExtent([] { return QSize(1024, 718); });
        // The turn is counted before onTurn runs, so a test sees 1 at the first step and can act
        // at a chosen point of a slide.
        Globals::SetEventTurn([this] {
            ++turns;
            if (onTurn)
                onTurn();
        });
        Globals::SetSoundPlayer([this](const QString &clip) { clips << clip; });
        Globals::SetUrlOpener([this](const QUrl &url) { opened << url.toString(); });
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<frmSlideNotice *>(w))
                delete w;
        Globals::SetFullScreenExtent({});
        // The installed functions capture this fixture, so they must be removed before it is
        // destroyed.
        Globals::SetEventTurn({});
        Globals::SetSoundPlayer({});
        Globals::SetUrlOpener({});
        Globals::LastSlot() = 0;
    }

    // Returns once the opening slide is over. The QPointer turns null when the notice is deleted,
    // so tests can check for unloading without touching freed memory.
    QPointer<frmSlideNotice> Open(std::int32_t duration = 5000, std::int32_t sound = 101)
    {
        QPointer<frmSlideNotice> n = new frmSlideNotice;
        n->Display(u"标题"_s, u"内容"_s, u"https://www.example.com/a"_s, duration, sound);
        return n;
    }
    // Deferred deletes normally wait for the event loop; this carries them out at once, for all
    // objects because the receiver is null.
    static void Unloads() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static int NoticesLeft()
    {
        int count = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            count += qobject_cast<frmSlideNotice *>(w) != nullptr;
        return count;
    }

    int turns = 0;
    std::function<void()> onTurn;
    QStringList clips;
    QStringList opened;
};

TEST_F(SlideNotice, OpensFromItsSlotAndArmsTheTimerOnlyWhenOpen)
{
    QPointer<frmSlideNotice> n = new frmSlideNotice;
    double startTop = 0, startHeight = 0;
    bool timerEarly = false;
    onTurn = [&] {
        if (turns == 1) {
            startTop = n->Top;
            startHeight = n->Height;
        }
        timerEarly = timerEarly || n->tmrAlert->isActive();
    };
    n->Display(u"a"_s, u"b"_s, u"https://www.example.com/"_s, 4000, 101);
    EXPECT_EQ(n->Slot, 1);
    // The bottom edge stays put: 10970 + 90 at the first turn and 8795 + 2265 at the end are both
    // 11060, so the notice grows upwards.
    EXPECT_EQ(startTop, 10970);
    EXPECT_EQ(startHeight, 90);
    EXPECT_EQ(turns, 218);
    EXPECT_FALSE(timerEarly);
    EXPECT_TRUE(n->tmrAlert->isActive());
    EXPECT_EQ(n->tmrAlert->interval(), 4000);
    EXPECT_EQ(n->Left, 11695);
    EXPECT_EQ(n->Width, 3465);
    EXPECT_EQ(n->Top, 8795);
    EXPECT_EQ(n->Height, 2265);
    // Fifteen units make one pixel: 3465 / 15 = 231 wide, 2265 / 15 = 151 high, and 11695 / 15 =
    // 779.67 rounds to 780.
    EXPECT_EQ(n->geometry(), QRect(780, 586, 231, 151));
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(clips, QStringList {u":/popup/sounds/101.wav"_s});

    onTurn = {};
    turns = 0;
    n->tmrAlert_Timer();
    EXPECT_EQ(turns, 429);
    EXPECT_EQ(Globals::LastSlot(), 0);
    Unloads();
    EXPECT_TRUE(n.isNull());
}

TEST_F(SlideNotice, EachSlotStandsOneFullNoticeHigher)
{
    // Each slot is 2265 higher: 8795, 6530, 4265, 2000. The fifth notice wraps to slot 1 and
    // stands where the first does.
    const double tops[] = {8795, 8795 - 2265, 8795 - 2 * 2265, 8795 - 3 * 2265, 8795};
    for (int i = 0; i < 5; ++i) {
        auto n = Open();
        EXPECT_EQ(n->Slot, i % 4 + 1);
        EXPECT_EQ(n->Top, tops[i]) << i;
        EXPECT_EQ(n->Left, 11695);
    }
}

// Slots as notices open and close in different orders. Each step opens a
// notice ('o'), closes notice i by its timer ('t') or by its close box ('x'),
// or lets the timer of a notice closed by its box fire ('f').
TEST_F(SlideNotice, SlotsAreReusedAsNoticesClose)
{
    // A closing notice sets the counter to 0 if its slot equals LastSlot; otherwise the counter
    // stays. The next notice takes the counter plus one, or 1 after 4. In "oot1o" slot 2 closes as
    // the latest, so the next takes 1 although the first notice is still open; in "oot0o" slot 1
    // closes while the counter is 2, so the next takes 3.
    const struct {
        const char *name;
        const char *steps;
        std::vector<int> taken;
        int lastSlot;
    } cases[] = {
        {"five in a row", "ooooo", {1, 2, 3, 4, 1}, 1},
        {"first closes under the fifth", "ooooot0o", {1, 2, 3, 4, 1, 1}, 1},
        {"latest closes first", "oot1o", {1, 2, 1}, 1},
        {"older closes first", "oot0o", {1, 2, 3}, 3},
        {"close box frees the slot at once", "oox1o", {1, 2, 1}, 1},
        {"late timer of an older slot keeps the counter", "ooox2oof2", {1, 2, 3, 1, 2}, 2},
        {"late timer frees a reused slot", "oox1oof1", {1, 2, 1, 2}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Globals::LastSlot() = 0;
        std::vector<QPointer<frmSlideNotice>> notices;
        std::vector<int> taken;
        for (const char *s = c.steps; *s; ++s) {
            if (*s == 'o') {
                notices.push_back(Open());
                taken.push_back(notices.back()->Slot);
                continue;
            }
            // The digit is the notice's index in opening order, from 0; the extra increment below
            // skips it. Closed notices stay reachable because Unloads is not called here.
            frmSlideNotice *n = notices.at(static_cast<std::size_t>(s[1] - '0'));
            if (*s == 'x')
                n->Image1_Click();
            else
                n->tmrAlert_Timer();
            ++s;
        }
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(Globals::LastSlot(), c.lastSlot);
        TearDown();
        SetUp();
    }
}

TEST_F(SlideNotice, NeverCallsItsHost)
{
    RecordingHost host;
    auto *msg = new DisplayMsg;
    QObject *formX = &host;
    // The result starts as "x", so finding it empty later proves that DisplayAlert cleared it.
    QString title = u"t"_s, content = u"c"_s, url = u"https://www.example.com/"_s, result = u"x"_s;
    std::int32_t duration = 3000, sound = 102;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(msg->DisplayAlert(formX, title, content, url, duration, sound, &result), 0);
    EXPECT_TRUE(result.isEmpty());
    msg->Release();
    QList<frmSlideNotice *> notices;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *n = qobject_cast<frmSlideNotice *>(w))
            notices << n;
    ASSERT_EQ(notices.size(), 4);
    EXPECT_EQ(notices[0]->objHost, &host);
    // The four notices are alike, so it does not matter which of them gets which handler.
    notices[0]->Label4_Click();
    notices[0]->Image1_Click();
    notices[0]->tmrAlert_Timer();
    notices[1]->lblAlert_Click();
    notices[2]->Label2_Click();
    notices[3]->tmrAlert_Timer();
    Unloads();
    EXPECT_EQ(NoticesLeft(), 0);
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(SlideNotice, LinksOpenOnlyWebAddresses)
{
    const struct {
        QString url;
        bool opens;
    } cases[] = {
        {u"https://www.example.com/notice?id=1"_s, true},
        {u"http://intranet.example/a"_s, true},
        {u"file:///etc/passwd"_s, false},
        {u"/usr/bin/xterm"_s, false},
        {u"javascript:alert(1)"_s, false},
        {u"mailto:someone@example.com"_s, false},
        {u"smb://server/share"_s, false},
        {u""_s, false},
    };
    for (const auto &c : cases) {
        opened.clear();
        QPointer<frmSlideNotice> n = new frmSlideNotice;
        n->Display(u"a"_s, u"b"_s, c.url, 1000, 0);
        n->Label2_Click();
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.url.toStdString();
        // The notice slides closed whether or not the address opened.
        Unloads();
        EXPECT_TRUE(n.isNull()) << c.url.toStdString();
    }
}

TEST_F(SlideNotice, ClickingTheLinkOpensItsAddressAndSlidesClosed)
{
    auto n = Open();
    // Open has already spent turns on its own slide. The click is delivered synchronously, so the
    // closing slide is over when mouseClick returns.
    turns = 0;
    QTest::mouseClick(n->Label2, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList {u"https://www.example.com/a"_s});
    EXPECT_EQ(turns, 429);
    Unloads();
    EXPECT_TRUE(n.isNull());
}

TEST_F(SlideNotice, SupplierLinkLeavesTheNoticeOpen)
{
    auto n = Open();
    n->Label4_Click();
    EXPECT_EQ(opened, QStringList {frmSlideNotice::SupplierAddress()});
    Unloads();
    ASSERT_FALSE(n.isNull());
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(Globals::LastSlot(), n->Slot);
}

TEST_F(SlideNotice, ALinkClickedWhileClosingClosesOnce)
{
    auto n = Open();
    turns = 0;
    // Clicks a link within the tenth turn of a closing slide. The total stays at 429, the length
    // of one slide, so the nested call must not start another.
    onTurn = [&] {
        if (turns == 10)
            n->lblAlert_Click();
    };
    n->tmrAlert_Timer();
    EXPECT_EQ(turns, 429);
    Unloads();
    EXPECT_TRUE(n.isNull());
}

TEST_F(SlideNotice, MissingClipStillOpensTheNoticeFully)
{
    for (std::int32_t sound : {0, 100, 104, -1}) {
        auto n = Open(2000, sound);
        EXPECT_EQ(n->Height, 2265) << sound;
        EXPECT_TRUE(n->tmrAlert->isActive()) << sound;
        EXPECT_TRUE(n->isVisible()) << sound;
    }
    EXPECT_TRUE(clips.isEmpty());
}

TEST_F(SlideNotice, DurationOutOfRangeLeavesNoWindowButMovesTheSlot)
{
    for (std::int32_t duration : {70000, 65536, -1}) {
        // The failed opening still uses up a slot: the counter moves from 1 to 2, and the next
        // valid notice takes 3.
        Globals::LastSlot() = 1;
        auto n = Open(duration);
        Unloads();
        EXPECT_TRUE(n.isNull()) << duration;
        EXPECT_EQ(NoticesLeft(), 0) << duration;
        EXPECT_EQ(Globals::LastSlot(), 2) << duration;
        EXPECT_EQ(Open()->Slot, 3) << duration;
        TearDown();
        SetUp();
    }
}

TEST_F(SlideNotice, CloseBoxUnloadsANoticeThatNoTimerWouldClose)
{
    // With duration 0 no timer runs, so the close box itself has to unload the notice.
    auto still = Open(0);
    EXPECT_FALSE(still->tmrAlert->isActive());
    EXPECT_TRUE(still->isVisible());
    still->Image1_Click();
    Unloads();
    EXPECT_TRUE(still.isNull());

    // With a display time the hidden notice waits for its timer, then unloads.
    auto timed = Open(3000);
    timed->Image1_Click();
    Unloads();
    ASSERT_FALSE(timed.isNull());
    EXPECT_FALSE(timed->isVisible());
    timed->tmrAlert_Timer();
    Unloads();
    EXPECT_TRUE(timed.isNull());
}

TEST_F(SlideNotice, CloseBoxDuringTheSlideOpenLeavesNothingBehind)
{
    QPointer<frmSlideNotice> n = new frmSlideNotice;
    onTurn = [&] {
        // The click arrives while Display is still running. The count stays at 20, so the slide
        // must stop there.
        if (turns == 20 && n)
            n->Image1_Click();
    };
    n->Display(u"a"_s, u"b"_s, QString(), 0, 0);
    EXPECT_EQ(turns, 20);
    Unloads();
    EXPECT_TRUE(n.isNull());
}

TEST_F(SlideNotice, AmpersandsMarkAccessKeys)
{
    QPointer<frmSlideNotice> n = new frmSlideNotice;
    n->Display(u"R&D && <b>"_s, u"a&&b"_s, QString(), 1000, 0);
    // A single ampersand underlines the next character and a double one gives a literal ampersand;
    // angle brackets are escaped and show as text.
    EXPECT_EQ(n->lblAlert->text(), u"R<u>D</u> &amp; &lt;b&gt;"_s);
    EXPECT_EQ(n->Label1->text(), u"a&amp;b"_s);
}

TEST(NoticeClips, ThreeShortPcmClips)
{
    const struct {
        int id;
        qint64 bytes;
    } clips[] = {{101, 9920}, {102, 13888}, {103, 30820}};
    for (const auto &c : clips) {
        QFile f(u":/popup/sounds/%1.wav"_s.arg(c.id));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.id;
        const QByteArray data = f.readAll();
        EXPECT_EQ(data.size(), c.bytes);
        EXPECT_EQ(data.left(4), "RIFF");
        EXPECT_EQ(data.mid(8, 4), "WAVE");
        // PCM, one channel, 22,050 samples per second, 8 bits.
        EXPECT_EQ(data.mid(20, 4), QByteArray::fromHex("01000100"));
        // Header numbers are little-endian: 22 56 00 00 is 0x5622, or 22050.
        EXPECT_EQ(data.mid(24, 4), QByteArray::fromHex("22560000"));
        EXPECT_EQ(data.mid(34, 2), QByteArray::fromHex("0800"));
    }
}

} // namespace
