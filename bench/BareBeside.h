#pragma once

// The bare side of statements the product runs beside the window, side by
// side as it runs them: each on a connection of its own, opened with the
// settings of the product's readers of the same kind, started at once, each
// one's end noted against the caller's clock. And the summary's sums written
// the fastest way for the same content: each kind of the approved contracts
// walked through the covering index of kind, id and amount with the kept
// settled totals beside it, in slices of the contracts' ids, one per reader.

#include "core/Globals.h"
#include "core/loaders/Aside.h"
#include "core/loaders/SplitSum.h"
#include "platform/db/Database.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace BareBeside {

class Statements {
public:
    explicit Statements(const QElapsedTimer &clock)
        : m_clock(clock)
    {
    }
    ~Statements() { waitAll(); }

    // Starts work at once on a connection of its own; returns its number.
    int start(std::function<void(Database &)> work,
        Mod_DataManager::Reads reads = Mod_DataManager::Reads::Sweeps)
    {
        const Database::CopySettings settings = Mod_DataManager::ReaderSettings(reads);
        auto end = std::make_shared<double>(-1);
        m_ends.push_back(end);
        const QElapsedTimer *clock = &m_clock;
        m_threads.emplace_back([settings, work = std::move(work), end, clock] {
            {
                Database db;
                if (!db.openCopy(settings))
                    qFatal("no reader connection");
                work(db);
            }
            *end = double(clock->nsecsElapsed()) / 1e6;
        });
        return int(m_ends.size()) - 1;
    }

    // Waits for all; the ms from the clock's start at which statement i ended.
    double endOf(int i)
    {
        waitAll();
        return *m_ends[size_t(i)];
    }
    // The latest end of statements first to last.
    double lastEnd(int first, int last)
    {
        waitAll();
        double end = 0;
        for (int i = first; i <= last; ++i)
            end = std::max(end, *m_ends[size_t(i)]);
        return end;
    }

private:
    void waitAll()
    {
        for (std::thread &t : m_threads)
            if (t.joinable())
                t.join();
    }

    const QElapsedTimer &m_clock;
    std::vector<std::shared_ptr<double>> m_ends;
    std::vector<std::thread> m_threads;
};

// As many slices as the product's summary reads side by side.
inline int summarySlices()
{
    return std::clamp(QThread::idealThreadCount() - 2, 2, 6);
}

// The four sums in cents of one slice of the approved contracts of a filter
// (empty: all), given as a where-clause on T_Contract c without " where".
struct Sums {
    qint64 receivable = 0, payable = 0, received = 0, paid = 0;
    Sums &operator+=(const Sums &o)
    {
        receivable += o.receivable, payable += o.payable, received += o.received, paid += o.paid;
        return *this;
    }
};

inline Sums sumSlice(Database &db, const QString &filterClause, const QVariantList &filterBinds,
    bool narrowed, const Mod_DataManager::SplitRange &range)
{
    Sums s;
    QVariantList kinds;
    if (db.scalar(QStringLiteral("SELECT 1 FROM T_Contract WHERE ISSP=1 AND SFLX IS NULL LIMIT 1"))
            .isValid())
        kinds << QVariant();
    for (QVariant kind = db.scalar(
             QStringLiteral("SELECT MIN(SFLX) FROM T_Contract WHERE ISSP=1 AND SFLX IS NOT NULL"));
        !kind.isNull();
        kind = db.scalar(
            QStringLiteral("SELECT MIN(SFLX) FROM T_Contract WHERE ISSP=1 AND SFLX>?"), {kind}))
        kinds << kind;
    for (const QVariant &kind : std::as_const(kinds)) {
        QString sql = QStringLiteral(
            "SELECT c.SFLX, COALESCE(SUM(CAST(ROUND(c.ZJE*100) AS INTEGER)),0), "
            "COALESCE(SUM(t.Cents),0) FROM T_Contract c LEFT JOIN T_ContractSettled t ON "
            "t.Contract_ID=c.ID WHERE c.ISSP=1 AND ");
        QVariantList binds;
        if (kind.isNull()) {
            sql += QStringLiteral("c.SFLX IS NULL");
        } else {
            sql += QStringLiteral("c.SFLX=?");
            binds << kind;
        }
        sql += QStringLiteral(" AND c.ID BETWEEN ? AND ?");
        binds << range.first << range.last;
        if (!filterClause.isEmpty()) {
            sql += (narrowed ? QStringLiteral(" AND c.ID IN") : QStringLiteral(" AND +c.ID IN"))
                + QStringLiteral(" (SELECT ID FROM T_Contract WHERE (") + filterClause
                + QStringLiteral(") AND ID BETWEEN ? AND ?)");
            binds << filterBinds << range.first << range.last;
        }
        QSqlQuery q = db.query(sql, binds);
        while (q.next()) {
            const bool receipts = q.value(0).toInt() == 10;
            (receipts ? s.receivable : s.payable) += q.value(1).toLongLong();
            (receipts ? s.received : s.paid) += q.value(2).toLongLong();
        }
    }
    return s;
}

// Starts the summary's slices side by side; their sums are added into *total
// as they end (read it once all have ended). Returns the first and last
// statement numbers.
// Whether a slice of the filter's contracts is found by a seek into the
// slice's ids (EXPLAIN QUERY PLAN on db): otherwise every slice would read the
// whole filter, and the sums are fastest in one piece.
inline bool slicesSeek(Database &db, const QString &filterClause, const QVariantList &filterBinds)
{
    if (filterClause.trimmed().isEmpty())
        return true;
    QSqlQuery plan = db.query(QStringLiteral("EXPLAIN QUERY PLAN SELECT ID FROM T_Contract WHERE (")
            + filterClause + QStringLiteral(") AND ID BETWEEN ? AND ?"),
        filterBinds + QVariantList {0, 0});
    bool seeks = false;
    static const QRegularExpression bySliceIds(QStringLiteral("[( ](rowid|ID)[<>]"));
    while (plan.next()) {
        const QString step = plan.value(3).toString();
        if (!step.startsWith(QStringLiteral("SEARCH")) && !step.startsWith(QStringLiteral("SCAN")))
            continue;
        if (!step.contains(bySliceIds))
            return false;
        seeks = true;
    }
    return seeks;
}

inline std::pair<int, int> startSums(Statements &beside, const QString &filterClause,
    const QVariantList &filterBinds, bool narrowed, std::shared_ptr<std::vector<Sums>> parts)
{
    const int slices
        = narrowed || !slicesSeek(gConn, filterClause, filterBinds) ? 1 : summarySlices();
    // The slices' ranges come from one reading of the ids' ends, as the product's do.
    QSqlQuery ends = gConn.query(QStringLiteral(
        "SELECT (SELECT MIN(ID) FROM T_Contract), (SELECT MAX(ID) FROM T_Contract)"));
    std::vector<Mod_DataManager::SplitRange> ranges;
    if (ends.next() && !ends.value(0).isNull())
        ranges = Mod_DataManager::SplitRanges(
            ends.value(0).toLongLong(), ends.value(1).toLongLong(), slices);
    ends.finish();
    parts->assign(ranges.size(), Sums {});
    int first = -1, last = -1;
    for (size_t i = 0; i < ranges.size(); ++i) {
        const Mod_DataManager::SplitRange range = ranges[i];
        last = beside.start([=](Database &db) {
            (*parts)[i] = sumSlice(db, filterClause, filterBinds, narrowed, range);
        });
        if (first < 0)
            first = last;
    }
    return {first, last};
}

} // namespace BareBeside
