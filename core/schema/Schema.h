#pragma once

#include "platform/db/SqlDialect.h"

#include <QString>
#include <QStringList>

#include <span>

// The one description of the database's tables, from which the statements
// that create them are made for both engines.
namespace Schema {

enum class Kind {
    IdentityId, // row id the database assigns
    ProgramId, // row id the program assigns before the insert
    Int, // whole number: references, dictionary ids, numbers of the settings rows
    Flag, // 0 or 1
    Text, // Unicode text of at most `length` characters
    LongText, // Unicode text without a limit
    Amount, // money
    Number, // quantity, price, investment
    DateTime, // date and time
    Bytes, // raw bytes of a document chunk
};

struct Column {
    const char *name;
    Kind kind;
    int length = 0; // Text only
    const char *defaultSql = nullptr; // "0", "now" for the current date and time
};

struct Index {
    const char *name;
    const char *columns; // comma-separated
    bool unique = false;
    // The rows an embedded database's partial index holds; SQL Server's
    // filtered indexes take no such expressions, so it gets none of these.
    const char *where = nullptr;
};

struct Table {
    const char *name;
    std::span<const Column> columns;
    std::span<const Index> indexes;
    const char *primaryKey = nullptr; // for a table without an id column
};

std::span<const Table> tables();
const Table *findTable(QStringView name);
// True when the table has the column (letter case ignored, as the database does).
bool hasColumn(QStringView table, QStringView column);
// The column of a table (letter case ignored), or null.
const Column *findColumn(QStringView table, QStringView column);

// CREATE TABLE and CREATE INDEX statements for one table.
QStringList createStatements(const Table &table, SqlDialect::Engine engine);
// Whether the engine gets the index at all, and the statement that makes it.
bool appliesTo(const Index &index, SqlDialect::Engine engine);
QString indexStatement(const Table &table, const Index &index, SqlDialect::Engine engine);

} // namespace Schema
