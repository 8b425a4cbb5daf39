/*
 * Gives the popup windows their shared services: sound clips, event turns, screen measurements and
 * opening web addresses. Each service first looks for a replacement function in the calling
 * thread's data and otherwise uses Qt. A replacement set on one thread therefore has no effect on
 * another.
 */
#include "popup/Globals.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QScreen>
#include <QSoundEffect>
#include <QStyle>
#include <QUrl>
#include <QWidget>

#include <QPointer>

using namespace Qt::StringLiterals;

namespace Globals {

namespace {

struct ThreadData {
    std::int16_t lastSlot = 0;
    // The application owns the effect and may destroy it first; the QPointer then reads as null.
    QPointer<QSoundEffect> sound;
    std::function<void()> turn;
    std::function<QSize()> extent;
    std::function<QRect(const QPoint &)> screenAt;
    std::function<void(const QString &)> player;
    std::function<void(const QUrl &)> opener;
};

ThreadData &Data()
{
    thread_local ThreadData data;
    return data;
}

QString ClipPath(std::int32_t clipId)
{
    return u":/popup/sounds/%1.wav"_s.arg(clipId);
}

void PlayClip(const QString &clipPath)
{
    // Owned by the application, so it never outlives the audio back end.
    auto *effect = new QSoundEffect(qApp);
    // The resource path starts with a colon, so the prefix completes a URL such as
    // qrc:/popup/sounds/101.wav.
    effect->setSource(QUrl(u"qrc"_s + clipPath));
    effect->play();
    // The clip still playing stops only once the new one has been handed over.
    if (Data().sound) {
        Data().sound->stop();
        Data().sound->deleteLater();
    }
    Data().sound = effect;
}

} // namespace

std::int16_t &LastSlot()
{
    return Data().lastSlot;
}

void SetTopMost(QWidget *window)
{
    if (!window)
        return;
    // Changing the flag hides a visible window until it is shown again, so a window that already
    // has it is left alone.
    if (!(window->windowFlags() & Qt::WindowStaysOnTopHint))
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

bool HasClip(std::int32_t clipId)
{
    return (clipId == 101 || clipId == 102 || clipId == 103) && QFile::exists(ClipPath(clipId));
}

bool PlayResSound(std::int32_t clipId)
{
    // Leaving here keeps a clip that is already playing undisturbed.
    if (!HasClip(clipId))
        return false;
    if (Data().player)
        Data().player(ClipPath(clipId));
    else
        PlayClip(ClipPath(clipId));
    return true;
}

void EventTurn()
{
    // Handlers run during the turn and may close or delete windows, so callers must recheck theirs
    // afterwards.
    if (Data().turn)
        Data().turn();
    else
        QCoreApplication::processEvents();
}

QSize FullScreenExtent()
{
    if (Data().extent)
        return Data().extent();
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {1024, 768};
    const QRect work = screen->availableGeometry();
    const int titleBar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // The width is the whole screen's, but the height excludes panels and a title bar: 1920 x 1080
    // with a 40-pixel panel and a 30-pixel title bar gives 1920 x 1010.
    return {screen->geometry().width(), work.height() - titleBar};
}

QRect ScreenAt(const QPoint &pixel)
{
    if (Data().screenAt)
        return Data().screenAt(pixel);
    const QScreen *screen = QGuiApplication::screenAt(pixel);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

bool OpenAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http"_s && scheme != u"https"_s))
        return false;
    if (Data().opener)
        Data().opener(url);
    else
        QDesktopServices::openUrl(url);
    return true;
}

void SetEventTurn(std::function<void()> turn)
{
    Data().turn = std::move(turn);
}
void SetFullScreenExtent(std::function<QSize()> extent)
{
    Data().extent = std::move(extent);
}
void SetScreenAt(std::function<QRect(const QPoint &)> screenAt)
{
    Data().screenAt = std::move(screenAt);
}
void SetSoundPlayer(std::function<void(const QString &)> player)
{
    Data().player = std::move(player);
}
void SetUrlOpener(std::function<void(const QUrl &)> opener)
{
    Data().opener = std::move(opener);
}

} // namespace Globals
