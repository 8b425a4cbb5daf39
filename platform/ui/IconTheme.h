#pragma once

// Makes the icon theme that the set-up installs the one every picture of the
// program comes from, whatever the desktop's own theme is. Cheap to call
// again: it does nothing once the theme is set.
void UseIconTheme();
