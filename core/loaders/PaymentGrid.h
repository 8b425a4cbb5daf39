#pragma once

#include "platform/db/SqlFilter.h"

#include <QtGlobal>

class VSFlexGrid;

namespace Mod_DataManager {

// Fills the payment tab grid with the T_ContractSZ lines that meet the
// condition (the lines of one contract), newest first, then a bold totals row
// and, when the totals do not fit the contract, a gold warning row.
void FillContractSzGrid(VSFlexGrid *grid, const SqlFilter &condition);

// Sets the contract to completed (status 115) when its approved settled
// amounts add up to the contract amount: at once when it was approved with
// automatic completion, otherwise when the operator agrees.
void CheckContractComplete(qint32 contractID);

} // namespace Mod_DataManager
