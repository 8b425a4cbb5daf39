#include "core/common/Connection.h"

#include "core/AppFolder.h"
#include "core/Globals.h"
#include "core/common/IdleCheckpoint.h"
#include "core/common/Settings.h"
#include "core/loaders/Aside.h"
#include "core/schema/CreateDatabase.h"
#include "core/schema/Schema.h"
#include "core/schema/SearchIndex.h"
#include "core/schema/SettledTotals.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DiskSettings.h"
#include "platform/ui/Desktop.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace Pub_Common {

QString ConnectionStringFromIni(const QString &iniFile)
{
    const QString section = u"database"_s;
    return ConnectionString::build(ReadIni(section, u"login"_s, iniFile),
        ReadProtectedIni(section, u"pwd"_s, iniFile), ReadIni(section, u"DatabaseName"_s, iniFile),
        ReadIni(section, u"server"_s, iniFile));
}

bool OpenConnection(bool *busy, QString *notWritable)
{
    if (busy)
        *busy = false;
    if (notWritable)
        notWritable->clear();
    try {
        QString error;
        bool locked = false;
        bool readOnly = false;
        if (!gConn.open(ConnectionStringFromIni(AppFolder::sysIni()), AppFolder::path(), &error,
                &locked, &readOnly)
            || !gConn.isOpen()) {
            if (busy)
                *busy = locked;
            if (notWritable && readOnly)
                *notWritable = error;
            return false;
        }
        if (!CreateDatabase::missingTables(gConn).isEmpty()) {
            gConn.close();
            return false;
        }
        // Only a database of the system's own gets the journal of its disk.
        if (gConn.engine() == SqlDialect::Engine::SQLite)
            DiskSettings::applyJournal(gConn, gConn.handle().databaseName());
        SettledTotals::addIfMissing(gConn);
        SearchIndex::addIfMissing(gConn);
        CreateDatabase::restoreIncrementalVacuum(gConn);
        CreateDatabase::addMissingIndexes(gConn);
        IdleCheckpoint::Install();
        SetProgramEndRoutine(CloseConnection);
        return true;
    } catch (const DbError &e) {
        if (busy)
            *busy = e.isBusy();
        if (notWritable && e.isReadOnly())
            *notWritable = e.message();
    } catch (...) {
    }
    gConn.close();
    return false;
}

void CloseConnection()
{
    // The readers beside the window and the checkpoint's connection first:
    // the last connection to close takes the log into the file and removes
    // it, and a reader, which may not write, cannot.
    Mod_DataManager::EndReaders();
    if (gConn.isOpen() && gConn.engine() == SqlDialect::Engine::SQLite && !gConn.inTransaction()) {
        // Where other workstations keep the file open this close is not the
        // last: what is committed is taken into the file all the same, as far
        // as their readers let it, without waiting for them.
        try {
            gConn.query(u"PRAGMA wal_checkpoint(PASSIVE)"_s);
        } catch (const DbError &) {
        }
    }
    gConn.close();
}

namespace {

const Schema::Table &programIdTable(const QString &table)
{
    const Schema::Table *t = Schema::findTable(table);
    if (!t || t->columns.empty() || t->columns.front().kind != Schema::Kind::ProgramId)
        throw DbError(u"表 "_s + table + u" 的编号不由程序分配。"_s);
    return *t;
}

} // namespace

qint32 NextID(const QString &table)
{
    const Schema::Table &t = programIdTable(table);
    Transaction tx(gConn);
    const QVariant max = gConn.scalar(
        u"SELECT MAX(ID) FROM "_s + QString::fromLatin1(t.name) + gConn.dialect().lockHint());
    tx.commit();
    if (max.isNull() || !max.isValid())
        return 1;
    const qint64 next = max.toLongLong() + 1;
    if (next > std::numeric_limits<qint32>::max())
        throw DbError(u"表 "_s + table + u" 的编号已用尽。"_s);
    return static_cast<qint32>(next);
}

qint32 InsertWithNextID(
    const QString &table, const QStringList &columns, const QVariantList &values)
{
    Transaction tx(gConn);
    const qint32 id = NextID(table);
    gConn.insert(table, QStringList {u"ID"_s} + columns, QVariantList {id} + values);
    tx.commit();
    return id;
}

} // namespace Pub_Common
