#include "core/loaders/IdSlices.h"

namespace Mod_DataManager {

IdRange IdSlice(const IdRange &whole, int slice, int slices)
{
    if (whole.isEmpty() || slices < 1 || slice < 0 || slice >= slices)
        return {};
    // Ids may span the whole of 64 bits: the arithmetic is done in 128.
    const __int128 width = __int128(whole.last) - whole.first + 1;
    auto start = [&](int i) { return __int128(whole.first) + width * i / slices; };
    return {qint64(start(slice)), qint64(start(slice + 1) - 1)};
}

} // namespace Mod_DataManager
