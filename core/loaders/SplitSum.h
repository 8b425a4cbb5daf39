#pragma once

#include "platform/db/Database.h"
#include "platform/db/SqlFilter.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QThreadPool;

namespace Mod_DataManager {

// A count or sum over many rows, taken in parts that run side by side on the
// threads of a pool and then added up: one statement on one core reads a few
// hundred thousand rows in about a second, the parts in a fraction of it.
//
// Only figures that add up may be split: counts and sums of whole numbers
// (amounts in cents), never averages, maxima or sums of doubles, whose
// rounding would then depend on the parts.
struct SplitSumQuery {
    // "SELECT <figures> FROM <tables>", every figure a COUNT or a
    // COALESCE(SUM(<whole number>),0) of the rows.
    QString select;
    // The rows counted, without the split.
    SqlFilter where;
    // A whole-number column whose value ranges split the rows. An index that
    // leads with it and covers the statement makes each part one run of that
    // index, so that the parts read no page twice.
    QString column;
    // "SELECT MIN(<column>), MAX(<column>) FROM <table>", the bounds of the
    // column's values; a range outside them holds no row.
    QString bounds;
};

// A range of a column's values, both ends included.
struct SplitRange {
    qint64 first = 0;
    qint64 last = 0;
    bool operator==(const SplitRange &) const = default;
};

// first..last in up to parts ranges of nearly equal width, in order, with no
// gap and no overlap; fewer when there are fewer values, none when
// last < first.
std::vector<SplitRange> SplitRanges(qint64 first, qint64 last, int parts);

// The statement of one range: the query's select under its condition and the
// range of the column, with its values in that order.
struct SplitStatement {
    QString sql;
    QVariantList binds;
};
SplitStatement SplitPart(const SplitSumQuery &query, const SplitRange &range);

// The figures added up over the parts, in the order of the select; empty
// when the statement failed (error then says why, with its cause: busy,
// read-only) or was not wanted anymore.
struct SplitSumOutcome {
    std::vector<qint64> figures;
    std::optional<DbError> error;
    bool skipped = false;
};

// Finds the bounds, then runs the parts side by side on pool, each on the
// reader its worker thread keeps (see ThreadReader), and calls done once with
// the totals, on the worker thread that finished last. wanted, when given, is
// asked before each statement starts: a false answer leaves the rest unrun and
// the outcome skipped (a newer count has been asked for meanwhile). The pool
// must not be one whose threads wait for the outcome.
void StartSplitSum(QThreadPool &pool, const Database::CopySettings &settings,
    const SplitSumQuery &query, int parts, std::function<void(const SplitSumOutcome &)> done,
    std::function<bool()> wanted = {});

// The same for a caller on the user-interface thread: the event loop keeps
// turning until the totals are there. A failure is thrown as DbError.
std::vector<qint64> SplitSum(QThreadPool &pool, const Database::CopySettings &settings,
    const SplitSumQuery &query, int parts);

} // namespace Mod_DataManager
