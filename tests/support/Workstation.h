#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QTemporaryDir>

// A fresh workstation folder for one test: ZENTARO_HOME points at it while the
// object lives. With a database, it holds sys.ini for the embedded engine and
// a database made by the creation program's own code, and gConn is open on it.
class Workstation {
public:
    enum class With { Nothing, Database };
    explicit Workstation(With with = With::Database);
    ~Workstation();

    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const;
    QString sysIni() const;
    QString databaseFile() const;

    // Writes sys.ini for the embedded engine naming databaseFile().
    void writeSqliteIni() const;
    // Opens gConn on the workstation's sys.ini.
    void openConnection() const;

    static constexpr char16_t AdminPassword[] = u"Admin2024";

private:
    QTemporaryDir m_dir;
    QByteArray m_previousHome;
    bool m_hadHome;
};

// Locks that other connections hold are waited for only briefly while it
// lives, so a test that provokes a busy database does not wait the full time.
struct ShortBusyWait {
    ShortBusyWait() { Database::setBusyTimeout(100); }
    ~ShortBusyWait() { Database::setBusyTimeout(10000); }
};
