#pragma once

#include <QStringList>

class Database;

// The running total of each contract's approved settlements, in whole cents,
// kept by the embedded database itself: triggers on T_ContractSZ add and take
// away each approved line as it is written, so every writer (the dialogs, an
// import, a delete with its contract, a transaction rolled back, an older
// program on another workstation) keeps it exact. The contract list's summary
// then adds one total per contract instead of reading every settlement.
//
// A contract's total is the sum of CAST(ROUND(Sssfje*100) AS INTEGER) over its
// lines with ISSP=1, a missing amount counting 0; a contract whose sum is 0
// has no row. The totals exist on the embedded engine only.
namespace SettledTotals {

inline constexpr char16_t Table[] = u"T_ContractSettled";

// The table and its triggers, for a new embedded database.
QStringList createStatements();

// True when the database keeps the totals.
bool present(Database &db);

// Adds the totals to an embedded database made without them, filled from its
// settlements in the same transaction, once; nothing when they are there or
// on SQL Server. A database that cannot take them now (locked by another
// workstation, read-only) keeps working without them and is tried again at
// the next open: false tells that case. Never throws.
bool addIfMissing(Database &db);

} // namespace SettledTotals
