#pragma once

#include "platform/ui/VSFlexGrid.h"

#include <QList>
#include <QStringList>

// The texts a grid shows, for comparing a whole row or every data row at once.
inline QStringList GridRowTexts(const VSFlexGrid &grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid.Cols(); ++c)
        cells << grid.TextMatrix(row, c);
    return cells;
}

// Every row below the header row.
inline QList<QStringList> GridDataRows(const VSFlexGrid &grid)
{
    QList<QStringList> rows;
    for (int r = 1; r < grid.Rows(); ++r)
        rows << GridRowTexts(grid, r);
    return rows;
}
