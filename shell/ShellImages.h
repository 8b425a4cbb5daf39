#pragma once

#include <QHash>
#include <QIcon>
#include <QString>

// The pictures of the main window, chosen by meaning from one icon theme that
// the set-up installs; the desktop style's own pictures stand in for any that
// the theme lacks.

// The numbered pictures of the toolbar and the group bar.
QIcon ShellImage(int number);
// The numbered pictures of the navigation trees.
QIcon TreeImage(int number);
QHash<int, QIcon> TreeImages();
// The picture of an item of the settings list, by the item's key.
QIcon SettingImage(const QString &key);
