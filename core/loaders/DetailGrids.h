#pragma once

#include "platform/db/SqlFilter.h"

class VSFlexGrid;

// The record grids under a selected contract, delivery or customer. Each
// rebuilds the grid from its header row and adds one row per record that the
// condition admits, newest first, with the record id in column 0.
namespace Mod_DataManager {

// Deliveries (T_ContractFHXX).
void FillContractFhxxGrid(VSFlexGrid *grid, const SqlFilter &condition);
// Execution records (T_ContractExec).
void FillContractExecGrid(VSFlexGrid *grid, const SqlFilter &condition);
// Reminders (T_ContractTx).
void FillContractTxGrid(VSFlexGrid *grid, const SqlFilter &condition);
// Change history (T_ContractBG).
void FillContractBgGrid(VSFlexGrid *grid, const SqlFilter &condition);
// Goods lines with the goods' category path; the condition names the goods
// line table t1 and the goods table t2.
void FillContractShopSumGrid(VSFlexGrid *grid, const SqlFilter &condition);
// Goods lines with the goods' number and unit; tables t1 and t2 as above.
void FillContractShopGrid(VSFlexGrid *grid, const SqlFilter &condition);
// Goods lines of a delivery (T_FhxxShop t1 with T_ShopList t2).
void FillFhxxShopGrid(VSFlexGrid *grid, const SqlFilter &condition);
// Contact records of a customer (T_CustomerJL); column 0 keeps its width.
void FillCustomerJlGrid(VSFlexGrid *grid, const SqlFilter &condition);

} // namespace Mod_DataManager
