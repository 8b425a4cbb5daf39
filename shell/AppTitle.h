#pragma once

#include <QString>

// The program's own title: the name every copy is known by and the caption of
// the few messages that have none of their own. It is the application name, not
// a display name, since the window system would append a display name to
// every caption.
inline QString AppTitle()
{
    return QStringLiteral("zentaroht");
}
