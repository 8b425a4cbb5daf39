#include "platform/ui/IconTheme.h"

#include <QIcon>
#include <QStandardPaths>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {
constexpr auto IconThemeName = u"Adwaita";
}

void UseIconTheme()
{
    if (QIcon::themeName() == QStringView(IconThemeName))
        return;
    // Not every platform plugin names the system's icon folders (the offscreen
    // one names none), so they are added where they are missing.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString &folder : QStandardPaths::locateAll(
             QStandardPaths::GenericDataLocation, u"icons"_s, QStandardPaths::LocateDirectory)) {
        if (!paths.contains(folder))
            paths << folder;
    }
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QString::fromUtf16(IconThemeName));
}
