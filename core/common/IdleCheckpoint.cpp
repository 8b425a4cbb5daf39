#include "core/common/IdleCheckpoint.h"

#include "core/Globals.h"
#include "core/loaders/Aside.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlQuery>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace IdleCheckpoint {

namespace {

// How long the emptying of the log waits for readers on an older snapshot
// and for another workstation's write; a checkpoint that finds them again is
// made at the next idle moment instead. New saves of the other workstations
// wait behind it meanwhile, so it is kept short.
constexpr int ReaderWaitMs = 200;

class Keeper : public QObject {
public:
    explicit Keeper(QObject *parent)
        : QObject(parent)
    {
        m_idle.setSingleShot(true);
        m_idle.setInterval(IdleMs);
        connect(&m_idle, &QTimer::timeout, this, &Keeper::checkpoint);
    }

    void written()
    {
        // Every write restarts the wait: the checkpoint comes after the work.
        m_idle.start();
    }

private:
    void checkpoint()
    {
        if (m_running) {
            m_again = true;
            return;
        }
        if (!gConn.isOpen() || gConn.engine() != SqlDialect::Engine::SQLite
            || gConn.inTransaction())
            return;
        QString file;
        try {
            if (gConn.scalar(u"PRAGMA journal_mode"_s).toString().toLower() != u"wal"_s)
                return;
            file = gConn.copySettings().databaseName;
        } catch (const DbError &) {
            return;
        }
        m_running = true;
        const QPointer<Keeper> self(this);
        Mod_DataManager::Pool(Mod_DataManager::Readers::Checkpoints).start([self, file] {
            const Outcome outcome = Run(file);
            Mod_DataManager::PostToInterface([self, outcome] {
                if (self)
                    self->finished(outcome);
            });
        });
    }

    void finished(const Outcome &outcome)
    {
        m_running = false;
        // Written again meanwhile, or held up: once more at the next idle moment.
        if (m_again || !outcome.complete) {
            m_again = false;
            m_idle.start();
        }
    }

    QTimer m_idle;
    bool m_running = false;
    bool m_again = false;
};

Keeper *keeper()
{
    static QPointer<Keeper> k;
    if (!k && QCoreApplication::instance())
        k = new Keeper(QCoreApplication::instance());
    return k;
}

} // namespace

void Install()
{
    if (!gConn.isOpen() || gConn.engine() != SqlDialect::Engine::SQLite) {
        gConn.setWriteObserver({});
        return;
    }
    gConn.setWriteObserver([] {
        if (Keeper *k = keeper())
            k->written();
    });
}

Outcome Run(const QString &databaseFile)
{
    Outcome outcome;
    Database::CopySettings settings;
    settings.driver = u"QSQLITE"_s;
    settings.databaseName = databaseFile;
    settings.engine = SqlDialect::Engine::SQLite;
    settings.mapFile = false;
    settings.readOnly = false;
    // The wait of the second step only: the first one never waits.
    settings.options = u"QSQLITE_BUSY_TIMEOUT="_s + QString::number(ReaderWaitMs);
    Database db;
    if (!db.openCopy(settings)) {
        outcome.error = u"无法打开数据库文件。"_s;
        return outcome;
    }
    try {
        // Each gives: held up (1 or 0), pages in the log, pages copied.
        QSqlQuery passive = db.query(u"PRAGMA wal_checkpoint(PASSIVE)"_s);
        if (!passive.next())
            return outcome;
        const qint64 logged = passive.value(1).toLongLong();
        const qint64 copied = passive.value(2).toLongLong();
        passive.finish();
        if (logged < 0) // not logged ahead after all
            return outcome;
        if (copied < logged) {
            // A reader still stands on an older page: the rest waits.
            outcome.busy = true;
            return outcome;
        }
        QSqlQuery truncate = db.query(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
        outcome.complete = truncate.next() && truncate.value(0).toInt() == 0;
        outcome.busy = !outcome.complete;
    } catch (const DbError &e) {
        outcome.busy = e.isBusy();
        outcome.error = e.message();
    }
    return outcome;
}

} // namespace IdleCheckpoint
