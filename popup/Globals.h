#pragma once

// Module data and helpers shared by the notice and balloon windows. The data
// exists once per thread, as every thread that creates the class gets its
// own copy of the library's module data.

#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>

class QUrl;
class QWidget;

namespace Globals {

constexpr int TwipsPerPixel = 15;

// The slot of the most recently opened notice, or 0 after a notice with
// that slot number has closed.
std::int16_t &LastSlot();

void SetTopMost(QWidget *window);

// Plays clip 101, 102 or 103 once, stopping the clip still playing; false
// when there is no clip of that number (nothing plays then). A machine
// without audio plays nothing.
bool PlayResSound(std::int32_t clipId);
bool HasClip(std::int32_t clipId);

// One turn of the event loop, taken once per slide step.
void EventTurn();

// Client area of a full-screen window on the primary screen, in pixels.
QSize FullScreenExtent();

// The screen that holds a point (the primary one when none does), in pixels.
QRect ScreenAt(const QPoint &pixel);

// Opens a web address with the user's browser; anything but http and https
// is refused, so a notice cannot start a program or open a local file.
bool OpenAddress(const QString &address);

// Replacements for tests, for the calling thread; an empty function puts the
// real one back.
void SetEventTurn(std::function<void()> turn);
void SetFullScreenExtent(std::function<QSize()> extent);
void SetScreenAt(std::function<QRect(const QPoint &)> screenAt);
void SetSoundPlayer(std::function<void(const QString &clipPath)> player);
void SetUrlOpener(std::function<void(const QUrl &)> opener);

} // namespace Globals
