/*
 * Adds up counts and sums by cutting a column's value range into pieces and querying them on a
 * thread pool. The first job reads the column's bounds, cuts the range, queues the later pieces
 * and runs the first one itself. The pieces report into one shared record under a mutex, and the
 * piece that brings its countdown to zero calls back with the totals. The blocking variant takes
 * the same path and waits for that callback.
 */
#include "core/loaders/SplitSum.h"

#include "core/Mod_Main.h"
#include "core/loaders/Aside.h"

#include <QMutex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThreadPool>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace Mod_DataManager {

namespace {

// What the parts of one split sum share; the last part to finish hands it on.
struct Parts {
    QMutex lock;
    SplitSumOutcome outcome;
    // Parts yet to report. Every way out of a part has to go through finishPart, or the count
    // never reaches zero and done is never called.
    int remaining = 0;
    std::function<void(const SplitSumOutcome &)> done;
    std::function<bool()> wanted;
};

// One row of figures, read by position.
std::vector<qint64> figuresOf(QSqlQuery &q)
{
    std::vector<qint64> figures;
    if (!q.next())
        return figures;
    const int columns = q.record().count();
    figures.reserve(size_t(columns));
    // A NULL figure is added as 0, since toLongLong gives 0 for it.
    for (int i = 0; i < columns; ++i)
        figures.push_back(q.value(i).toLongLong());
    return figures;
}

// Runs work on the thread's reader; false with the failure in error.
bool onReader(const Database::CopySettings &settings, const std::function<void(Database &)> &work,
    std::optional<DbError> &error)
{
    try {
        // A plain false carries no reason, so it gets the open-failed text. A DbError is kept
        // whole, cause included; another exception leaves its message alone.
        if (OnThreadReader(settings, work))
            return true;
        error.emplace(QString::fromUtf16(Mod_Main::OpenFailedText));
    } catch (const DbError &e) {
        error = e;
    } catch (const std::exception &e) {
        error.emplace(QString::fromUtf8(e.what()));
    }
    return false;
}

// One statement's figures, or none with the failure in error.
std::optional<std::vector<qint64>> runPart(const Database::CopySettings &settings,
    const QString &sql, const QVariantList &binds, std::optional<DbError> &error)
{
    std::vector<qint64> figures;
    if (!onReader(
            settings,
            [&](Database &db) {
                QSqlQuery q = db.query(sql, binds);
                figures = figuresOf(q);
            },
            error))
        return std::nullopt;
    return figures;
}

// Adds one part's figures (or its failure) and hands the outcome on after the last.
void finishPart(const std::shared_ptr<Parts> &parts, std::optional<std::vector<qint64>> figures,
    std::optional<DbError> error, bool skipped)
{
    bool last = false;
    {
        QMutexLocker lock(&parts->lock);
        SplitSumOutcome &o = parts->outcome;
        // The first failure to arrive is kept and later ones are dropped.
        if (error && !o.error)
            o.error = error;
        o.skipped = o.skipped || skipped;
        if (figures) {
            // The totals start empty and grow to the row's width with zeros, so the first part is
            // added like the rest: (3, 500) and then (4, 250) give (7, 750).
            if (o.figures.size() < figures->size())
                o.figures.resize(figures->size(), 0);
            for (size_t i = 0; i < figures->size(); ++i)
                o.figures[i] += (*figures)[i];
        }
        // Counted down under the lock, so exactly one part sees zero.
        last = --parts->remaining == 0;
    }
    if (!last)
        return;
    // Read without the lock: the other parts have all counted down and touch the outcome no more.
    // The mutex is free while done runs.
    SplitSumOutcome &o = parts->outcome;
    // With a part missing the sums would be too low, so they are dropped rather than handed on.
    if (o.error || o.skipped)
        o.figures.clear();
    parts->done(o);
}

bool stillWanted(const Parts &parts)
{
    return !parts.wanted || parts.wanted();
}

void runRange(const std::shared_ptr<Parts> &parts, const Database::CopySettings &settings,
    const SplitSumQuery &query, const SplitRange &range)
{
    // Asked when the range gets its thread, not when it was queued, so ranges still waiting drop
    // out quickly.
    if (!stillWanted(*parts)) {
        finishPart(parts, std::nullopt, std::nullopt, true);
        return;
    }
    const SplitStatement st = SplitPart(query, range);
    std::optional<DbError> error;
    auto figures = runPart(settings, st.sql, st.binds, error);
    finishPart(parts, std::move(figures), std::move(error), false);
}

} // namespace

std::vector<SplitRange> SplitRanges(qint64 first, qint64 last, int parts)
{
    std::vector<SplitRange> ranges;
    if (last < first || parts < 1)
        return ranges;
    // In 128 bits, so that the widest range of values still counts.
    using Wide = __int128;
    const Wide values = Wide(last) - Wide(first) + 1;
    // Never more ranges than values, so width is at least 1 and no range is empty.
    const Wide n = std::min<Wide>(values, parts);
    // For 1..10 in 3 parts, width is 3 and wider is 1, which gives 1..4, 5..7 and 8..10.
    const Wide width = values / n;
    const Wide wider = values % n; // the first ones get one value more
    Wide start = first;
    for (Wide i = 0; i < n; ++i) {
        const Wide end = start + width + (i < wider ? 1 : 0) - 1;
        ranges.push_back({qint64(start), qint64(end)});
        // After the last range this may lie one past the largest qint64, which the 128 bits still
        // hold.
        start = end + 1;
    }
    return ranges;
}

SplitStatement SplitPart(const SplitSumQuery &query, const SplitRange &range)
{
    const SqlFilter part = query.where
        && SqlFilter {
            query.column + u">=? AND "_s + query.column + u"<=?"_s, {range.first, range.last}};
    return {query.select + part.whereClause(), part.binds};
}

void StartSplitSum(QThreadPool &pool, const Database::CopySettings &settings,
    const SplitSumQuery &query, int parts, std::function<void(const SplitSumOutcome &)> done,
    std::function<bool()> wanted)
{
    auto shared = std::make_shared<Parts>();
    shared->done = std::move(done);
    shared->wanted = std::move(wanted);
    // The bounds query counts as the one part until the ranges are known, so an early end reports
    // through finishPart too.
    shared->remaining = 1;
    // A pointer, because [=] would try to copy the pool that a reference names.
    QThreadPool *on = &pool;
    pool.start([=] {
        if (!stillWanted(*shared)) {
            finishPart(shared, std::nullopt, std::nullopt, true);
            return;
        }
        std::optional<DbError> error;
        std::optional<SplitRange> bounds;
        const bool read = onReader(
            settings,
            [&](Database &db) {
                QSqlQuery q = db.query(query.bounds);
                // MIN and MAX over no values still return a row, with NULL in both fields.
                if (q.next() && !q.value(0).isNull() && !q.value(1).isNull())
                    bounds = SplitRange {q.value(0).toLongLong(), q.value(1).toLongLong()};
            },
            error);
        if (!read) {
            finishPart(shared, std::nullopt, std::move(error), false);
            return;
        }
        if (!bounds) {
            // The column holds no value: the statement whole, which reads next to nothing.
            auto figures = runPart(
                settings, query.select + query.where.whereClause(), query.where.binds, error);
            finishPart(shared, std::move(figures), std::move(error), false);
            return;
        }
        const std::vector<SplitRange> ranges
            = SplitRanges(bounds->first, bounds->last, std::max(parts, 1));
        {
            // Set before a range is queued; otherwise a quick one would take the count from 1 to
            // zero and hand on its own figures as the total.
            QMutexLocker lock(&shared->lock);
            shared->remaining = int(ranges.size());
        }
        // The other ranges go to the other threads, ahead of work queued after
        // this began; this thread reads the first.
        for (size_t i = 1; i < ranges.size(); ++i)
            on->start([=] { runRange(shared, settings, query, ranges[i]); }, 1);
        runRange(shared, settings, query, ranges.front());
    });
}

std::vector<qint64> SplitSum(QThreadPool &pool, const Database::CopySettings &settings,
    const SplitSumQuery &query, int parts)
{
    auto outcome = std::make_shared<SplitSumOutcome>();
    InterfaceWait wait;
    // The totals are copied before the wake, so they are complete when the wait ends. No wanted is
    // passed, so the outcome is never a skipped one.
    StartSplitSum(pool, settings, query, parts, [outcome, wake = wait.waker()](const SplitSumOutcome &o) {
        *outcome = o;
        wake();
    });
    wait.wait();
    if (outcome->error)
        throw *outcome->error;
    return outcome->figures;
}

} // namespace Mod_DataManager
