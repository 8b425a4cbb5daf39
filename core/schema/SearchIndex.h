#pragma once

#include "platform/db/SqlFilter.h"

#include <QString>
#include <QStringList>

class Database;

// The substring index of the contracts' numbers and names on the embedded
// engine: a trigram full-text table over T_Contract that the database itself
// keeps exact through triggers on every insert, update and delete. A part of a
// number or name is then found without reading every contract.
namespace SearchIndex {

// The statements that make the index and its triggers on an empty database.
QStringList createStatements();

// Adds the index to an SQLite database made before it existed and builds it
// from the contracts, all in one transaction; does nothing when the index is
// there or the engine is not SQLite. A database that cannot take it now
// (locked by another workstation, read-only) is left as it was and searched
// without it. Never throws.
void addIfMissing(Database &db);

// "column like pattern" for any of the columns of the table, on gConn; the
// pattern is escaped with '\' as SqlDialect::likeEscape() says. Where the
// table keeps a substring index of all these columns, the rows are first
// narrowed by the index to those holding every literal run of three or more
// characters of the pattern, so that the like is tested on those alone; the
// rows found are the like's own either way. The index is left out when it
// holds the runs for many rows, which the like alone finds sooner; that is
// asked beside the window while the event loop turns. An empty table name
// leaves the columns unqualified and uses no index.
SqlFilter likeAny(const QString &table, const QStringList &columns, const QString &pattern);

// The condition was narrowed by a substring index: it stands for few rows,
// which are best fetched one by one.
bool narrows(const SqlFilter &filter);

} // namespace SearchIndex
