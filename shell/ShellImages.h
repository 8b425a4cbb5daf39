#pragma once

#include <QHash>
#include <QIcon>

// The numbered pictures of the main window's two image lists, drawn from the
// desktop style so that every picture number the windows use has an icon.
QIcon ShellImage(int number);
QHash<int, QIcon> TreeImages();
