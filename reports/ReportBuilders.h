#pragma once

#include "platform/db/SqlFilter.h"

class VSFlexGrid;

// The report builders behind the report kinds. Each resets the grid to its
// header row and fills it with the rows of its statement under the condition
// (where-clause terms without "where", the row visibility already in them,
// except for the balance report, which adds it itself). Each runs a fixed
// number of statements whatever the number of rows; a failure throws and
// leaves the header row alone.
namespace Mod_DataManager {

void ReportPayments(VSFlexGrid &grid, const SqlFilter &condition);
void ReportSalesmen(VSFlexGrid &grid, const SqlFilter &condition);
void ReportReceivables(VSFlexGrid &grid, const SqlFilter &condition);
void ReportBalances(VSFlexGrid &grid, const SqlFilter &condition);
void ReportExec(VSFlexGrid &grid, const SqlFilter &condition);
void ReportChanges(VSFlexGrid &grid, const SqlFilter &condition);
void ReportDeliveries(VSFlexGrid &grid, const SqlFilter &condition);
void ReportContractGoods(VSFlexGrid &grid, const SqlFilter &condition);

} // namespace Mod_DataManager

namespace Mod_Main {

void ReportReminders(VSFlexGrid &grid, const SqlFilter &condition);
void ReportProjectTotals(VSFlexGrid &grid, const SqlFilter &condition);
void ReportProjectContracts(VSFlexGrid &grid, const SqlFilter &condition);
void ReportCustomerContacts(VSFlexGrid &grid, const SqlFilter &condition);

} // namespace Mod_Main
