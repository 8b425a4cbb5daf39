#pragma once

#include "platform/db/SqlFilter.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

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

// Rows put into an indexed table in bulk, inside the caller's transaction.
// While it lives the connection's triggers are off (the index's are the
// table's only ones): with them, every insert keeps a copy of each page it
// changes, in case that one statement must be undone alone, which for a
// workbook of many rows copies the same pages over and over. finish() then
// indexes every row added since it began in one statement. Another table or
// engine, or a database without the index: nothing changes.
class BulkInsert {
public:
    BulkInsert(const Database &db, const QString &table);
    ~BulkInsert();
    BulkInsert(const BulkInsert &) = delete;
    BulkInsert &operator=(const BulkInsert &) = delete;

    // Indexes the rows added since the start; call before the commit.
    void finish();

private:
    void triggersOn();

    const Database &m_db;
    bool m_active = false;
    qint64 m_lastId = 0;
};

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
