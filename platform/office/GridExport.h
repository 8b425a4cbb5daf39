#pragma once

class QString;
class QWidget;
class VSFlexGrid;

// Copies every cell of the grid, hidden columns included, as text into a new
// workbook (grid row 0 -> sheet row 1, column 0 -> column A) and opens it
// with the desktop's associated program; when the desktop cannot open it the
// operator is told where it is, under caption. The workbook goes into a new folder
// of the system's temporary location that only the operator may read. Shows
// the busy pointer over busyWindow and every other window while it runs.
// A cell that cannot be written is left out; when no workbook can be made or
// saved the export ends quietly and nothing is opened.
void ExportGrid(VSFlexGrid *grid, QWidget *busyWindow, const QString &caption);
