#include "core/common/IdleCheckpoint.h"

#include "core/Globals.h"
#include "core/loaders/Aside.h"
#include "platform/db/BusyWait.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QSqlQuery>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace IdleCheckpoint {

namespace {

// How long the emptying of the log may wait, for the write lock and for
// readers still in the log: while it holds the lock, every other
// workstation's save waits behind it. A checkpoint that finds them there is
// tried again later.
constexpr int EmptyingWaitMs = 10;
// How soon a log past its bound is tried again after a checkpoint that
// readers held up, at the next write.
constexpr int BoundRetryMs = 100;
// How much of the log a reader may still hold from the copy when the
// emptying starts: what a few saves write, that the emptying copies under
// the write lock once the reader's short read has ended.
constexpr qint64 LeftForEmptyingBytes = 2 * 1024 * 1024;

class Keeper : public QObject {
public:
    explicit Keeper(QObject *parent)
        : QObject(parent)
    {
        m_idle.setSingleShot(true);
        m_idle.setInterval(IdleMs);
        connect(&m_idle, &QTimer::timeout, this, &Keeper::idle);
    }

    void written(const QString &file)
    {
        // Every write restarts the wait: the checkpoint comes after the work.
        m_idle.start();
        if (QFileInfo(file + u"-wal"_s).size() <= LogBoundBytes)
            return;
        if (m_heldUp.isValid() && m_heldUp.elapsed() < BoundRetryMs)
            return;
        start(file, Emptying::Restart);
    }

private:
    void idle()
    {
        if (!gConn.isOpen() || gConn.engine() != SqlDialect::Engine::SQLite)
            return;
        // The work goes on; the log is taken in after it.
        if (gConn.inTransaction()) {
            m_idle.start();
            return;
        }
        QString file;
        try {
            if (gConn.scalar(u"PRAGMA journal_mode"_s).toString().toLower() != u"wal"_s)
                return;
            file = gConn.copySettings().databaseName;
        } catch (const DbError &) {
            m_idle.start();
            return;
        }
        start(file, Emptying::Truncate);
    }

    void start(const QString &file, Emptying emptying)
    {
        if (m_running) {
            m_again = true;
            return;
        }
        m_running = true;
        const QPointer<Keeper> self(this);
        Mod_DataManager::Pool(Mod_DataManager::Readers::Checkpoints).start([self, file, emptying] {
            const Outcome outcome = Run(file, emptying);
            Mod_DataManager::PostToInterface([self, outcome] {
                if (self)
                    self->finished(outcome);
            });
        });
    }

    void finished(const Outcome &outcome)
    {
        m_running = false;
        if (outcome.complete)
            m_heldUp.invalidate();
        else
            m_heldUp.start();
        // Written again meanwhile, or held up: once more at the next idle moment.
        if (m_again || !outcome.complete) {
            m_again = false;
            m_idle.start();
        }
    }

    QTimer m_idle;
    QElapsedTimer m_heldUp;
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
    gConn.setWriteObserver([file = gConn.copySettings().databaseName] {
        if (Keeper *k = keeper())
            k->written(file);
    });
}

Outcome Run(const QString &databaseFile, Emptying emptying)
{
    Outcome outcome;
    Database::CopySettings settings;
    settings.driver = u"QSQLITE"_s;
    settings.databaseName = databaseFile;
    settings.engine = SqlDialect::Engine::SQLite;
    settings.mapFile = false;
    settings.readOnly = false;
    // The first step never waits; the second one only its moment below.
    settings.options = u"QSQLITE_BUSY_TIMEOUT=0"_s;
    Database db;
    if (!db.openCopy(settings)) {
        outcome.error = u"无法打开数据库文件。"_s;
        return outcome;
    }
    try {
        // Copies what is committed without waiting for anybody. The second
        // time copies what was saved meanwhile, so that the emptying, which
        // copies the rest under the write lock and makes it durable, finds
        // next to nothing left. A reader that began before the last saves
        // keeps them from being copied until it ends: a report reads in
        // ranges of a few milliseconds each, so with only a few pages left
        // that way the emptying waits its short moment for it; with more, a
        // long read stands in the log and the rest waits.
        const qint64 pageBytes = db.scalar(u"PRAGMA page_size"_s).toLongLong();
        for (int pass = 0; pass < 2; ++pass) {
            // Gives: held up (1 or 0), pages in the log, pages copied.
            QSqlQuery passive = db.query(u"PRAGMA wal_checkpoint(PASSIVE)"_s);
            if (!passive.next())
                return outcome;
            const qint64 logged = passive.value(1).toLongLong();
            const qint64 copied = passive.value(2).toLongLong();
            passive.finish();
            if (logged < 0) // not logged ahead after all
                return outcome;
            if ((logged - copied) * pageBytes > LeftForEmptyingBytes) {
                outcome.busy = true;
                return outcome;
            }
        }
        BusyWait::install(db.handle(), EmptyingWaitMs);
        QSqlQuery empty
            = db.query(emptying == Emptying::Truncate ? u"PRAGMA wal_checkpoint(TRUNCATE)"_s
                                                      : u"PRAGMA wal_checkpoint(RESTART)"_s);
        outcome.complete = empty.next() && empty.value(0).toInt() == 0;
        outcome.busy = !outcome.complete;
    } catch (const DbError &e) {
        outcome.busy = e.isBusy();
        outcome.error = e.message();
    }
    return outcome;
}

} // namespace IdleCheckpoint
