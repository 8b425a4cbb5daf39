#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace Pub_Common {

// The connection string made from the keys of section "database" of a
// settings file, the password unprotected.
QString ConnectionStringFromIni(const QString &iniFile);

// Opens gConn from sys.ini in the workstation folder; true when it is open
// on a database that holds the system's tables (one whose creation was cut
// short counts as not opened). *busy tells a failure because another
// workstation held the database locked; *notWritable gets the operator's
// message when the file or its folder cannot be written, though the settings
// are right. Never throws and never shows anything: the caller decides.
bool OpenConnection(bool *busy = nullptr, QString *notWritable = nullptr);

// Closes gConn and every other connection of the program to its database:
// the readers beside the window and the log's checkpoint first, so that on
// the embedded engine gConn's close is the workstation's last and takes the
// log into the file (removing "-wal" and "-shm" when no other workstation has
// the file open). Every end of the program runs it once OpenConnection has
// succeeded.
void CloseConnection();

// The next free id of a table whose ids the program assigns: the largest id
// plus one, 1 for an empty table. Inside a transaction the read locks the
// table until the transaction ends, so the insert that follows is safe.
qint32 NextID(const QString &table);

// Takes the next id and inserts the row with it in one locking transaction,
// so two workstations never get the same id. Returns the id.
qint32 InsertWithNextID(
    const QString &table, const QStringList &columns, const QVariantList &values);

} // namespace Pub_Common
