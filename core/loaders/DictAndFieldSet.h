#pragma once

#include "platform/db/SqlFilter.h"

#include <QtGlobal>

class ComboBox;
class VSFlexGrid;

namespace Mod_DataManager {

// Appends the children of one parameter dictionary row to an empty list, each
// with its row id as item data, in the order the database returns them, and
// selects the child whose id is preselectID (0 selects none).
void FillDictCombo(qint32 parentID, qint32 preselectID, ComboBox *list);

// Fills the column settings grid with the T_DataFiled rows that meet the
// condition, shown columns first, each group by its order value.
void FillFieldSetGrid(VSFlexGrid *grid, const SqlFilter &condition);

} // namespace Mod_DataManager
