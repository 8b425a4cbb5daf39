#pragma once

#include <QScreen>
#include <QWidget>

// The administration dialogs open centred on the screen they are shown on.
inline void CentreOnScreen(QWidget *window)
{
    if (const QScreen *s = window->screen())
        window->move(s->availableGeometry().center() - window->rect().center());
}
