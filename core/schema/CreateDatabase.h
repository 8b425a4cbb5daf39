#pragma once

#include <QString>
#include <QStringList>

class Database;

// Making a new database: the tables, their indexes and the rows an empty
// database must hold. An existing database that holds any table is refused
// and left as it is.
namespace CreateDatabase {

// Creates everything on an open connection to an empty database, in one
// transaction. adminPassword must be letters and digits.
bool createOnOpenDatabase(Database &db, const QString &adminPassword, QString *error);

// Makes a new SQLite file. A file that exists and holds tables, or is not a
// database, is refused untouched. A new file is made under a temporary name
// and takes its own name only when complete, so an interrupted creation never
// leaves a database that looks finished; nothing is left when anything fails.
bool createSqliteFile(const QString &path, const QString &adminPassword, QString *error);

// Makes the database on an SQL Server (login through the given account) and fills it.
bool createSqlServerDatabase(const QString &server, const QString &login, const QString &password,
    const QString &database, const QString &adminPassword, QString *error);

// The system's tables that the database lacks; all of them for an empty
// database, some for one whose creation never finished. Throws DbError.
QStringList missingTables(Database &db);

// Switches an embedded database back to incremental auto-vacuum when a
// document delete that turns on full mode for its own commit ended before it
// could turn it off; in full mode every later commit would move pages about.
// A database that cannot be switched now is tried again at the next open.
// Never throws.
void restoreIncrementalVacuum(Database &db);
// Adds to an embedded database made by an earlier version the indexes it
// lacks, all in one transaction; nothing when it has them all or on SQL
// Server. A database that cannot take them now (locked by another
// workstation, read-only) keeps working without them and is tried again at
// the next open. Never throws.
void addMissingIndexes(Database &db);

// Letters and digits only: the login window keeps nothing else of what is typed.
bool isUsablePassword(const QString &password);

} // namespace CreateDatabase
