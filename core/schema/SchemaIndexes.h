#pragma once

class Database;

// The indexes an embedded database made by an earlier version lacks.
namespace SchemaIndexes {

// Adds every index of the schema that the embedded database lacks and drops
// the earlier indexes that a wider one now stands in for, in one transaction;
// nothing on SQL Server or when all are there. A database that cannot take
// them now (locked by another workstation, read-only) keeps working as it is
// and is tried again at the next open. Never throws.
void addIfMissing(Database &db);

} // namespace SchemaIndexes
