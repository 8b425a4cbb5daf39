#pragma once

#include <QHash>
#include <QIcon>

// The pictures of the pickers' category trees, by the numbers the tree fill
// gives its nodes: the root, a category and the selected category.
QHash<int, QIcon> PickerTreeImages();
