#pragma once

#include <QtGlobal>

namespace Mod_DataManager {

// Ids from first to last, both included.
struct IdRange {
    qint64 first = 0;
    qint64 last = -1;
    bool isEmpty() const { return last < first; }
    bool operator==(const IdRange &) const = default;
};

// Slice slice (0 to slices-1) of the ids of whole, cut into slices of equal
// width: together they hold every id of whole exactly once, in order. A sum
// over a million contracts takes too long for one core, so it is added up
// from such slices read side by side. A slice is empty when whole has fewer
// ids than slices.
IdRange IdSlice(const IdRange &whole, int slice, int slices);

} // namespace Mod_DataManager
