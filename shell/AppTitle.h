#pragma once

#include <QString>

// The program's own title, which the window system knows every copy by and
// which the few messages without a caption of their own carry.
inline QString AppTitle()
{
    return QStringLiteral("zentaroht");
}
