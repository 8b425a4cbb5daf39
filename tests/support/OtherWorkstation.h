#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <optional>

// Another workstation's connection to the test's database file, holding the
// write lock from its making to its end, as a workstation in the middle of a
// long save does. holding() tells whether it got the lock.
class OtherWorkstationWriting {
public:
    explicit OtherWorkstationWriting(const QString &databaseFile)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        db.setDatabaseName(databaseFile);
        if (!db.open())
            return;
        m_lock.emplace(db);
        m_holding = m_lock->exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    ~OtherWorkstationWriting()
    {
        if (m_lock) {
            if (m_holding)
                m_lock->exec(QStringLiteral("ROLLBACK"));
            m_lock.reset();
        }
        QSqlDatabase::database(Name, false).close();
        QSqlDatabase::removeDatabase(Name);
    }
    OtherWorkstationWriting(const OtherWorkstationWriting &) = delete;
    OtherWorkstationWriting &operator=(const OtherWorkstationWriting &) = delete;

    bool holding() const { return m_holding; }

private:
    static inline const QString Name = QStringLiteral("other-workstation");
    std::optional<QSqlQuery> m_lock;
    bool m_holding = false;
};
