/*
 * Points ZENTARO_HOME at a temporary folder and, with a database requested, creates the SQLite
 * file there, writes sys.ini and then opens gConn. The destructor closes gConn and restores the
 * variable. Both are process-wide, so overlapping instances would disturb each other.
 */
#include "tests/support/Workstation.h"

#include "core/Globals.h"
#include "core/common/Connection.h"
#include "core/common/Settings.h"
#include "core/schema/CreateDatabase.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

// qgetenv gives an empty array for an unset and an empty variable alike, so m_hadHome keeps them
// apart.
Workstation::Workstation(With with)
    : m_previousHome(qgetenv("ZENTARO_HOME"))
    , m_hadHome(qEnvironmentVariableIsSet("ZENTARO_HOME"))
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    qputenv("ZENTARO_HOME", m_dir.path().toUtf8());
    gConn.close();
    if (with == With::Database) {
        QString error;
        if (!CreateDatabase::createSqliteFile(
                databaseFile(), QString::fromUtf16(AdminPassword), &error))
            throw std::runtime_error(error.toStdString());
        writeSqliteIni();
        openConnection();
    }
}

Workstation::~Workstation()
{
    // Runs before m_dir's own destructor removes the folder holding the database file.
    gConn.close();
    if (m_hadHome)
        qputenv("ZENTARO_HOME", m_previousHome);
    else
        qunsetenv("ZENTARO_HOME");
}

QString Workstation::file(const QString &name) const
{
    return m_dir.path() + u'/' + name;
}

QString Workstation::sysIni() const
{
    return file(u"sys.ini"_s);
}

QString Workstation::databaseFile() const
{
    return file(u"zentaroht.db"_s);
}

void Workstation::writeSqliteIni() const
{
    Pub_Common::WriteIni(u"database"_s, u"server"_s, u"sqlite"_s, sysIni());
    // Must stay the same file name as in databaseFile().
    Pub_Common::WriteIni(u"database"_s, u"DatabaseName"_s, u"zentaroht.db"_s, sysIni());
}

void Workstation::openConnection() const
{
    if (!Pub_Common::OpenConnection())
        throw std::runtime_error("cannot open the workstation database");
}
