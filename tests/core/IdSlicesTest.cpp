#include "core/loaders/IdSlices.h"

#include <limits>
#include <vector>

#include <gtest/gtest.h>

using namespace Mod_DataManager;

// Whatever the range and the number of slices, the slices hold every id
// exactly once, in order, and are as wide as each other within one id.
TEST(IdSlicesTest, SlicesCoverTheRangeOnceInOrder)
{
    constexpr qint64 Min = std::numeric_limits<qint64>::min();
    constexpr qint64 Max = std::numeric_limits<qint64>::max();
    const struct {
        IdRange whole;
        int slices;
    } cases[] = {
        {{1, 10}, 3},
        {{1, 1000000}, 8},
        {{5, 5}, 4}, // one id, more slices than ids
        {{-7, 2}, 6},
        {{1, 9000000000000}, 7},
        {{Min, Max}, 8}, // every id there is
        {{Max - 2, Max}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.whole.first << ".." << c.whole.last << " in "
                                        << c.slices);
        qint64 next = c.whole.first;
        bool ended = false;
        std::vector<__int128> widths;
        for (int i = 0; i < c.slices; ++i) {
            const IdRange slice = IdSlice(c.whole, i, c.slices);
            if (slice.isEmpty())
                continue;
            ASSERT_FALSE(ended);
            EXPECT_EQ(slice.first, next);
            widths.push_back(__int128(slice.last) - slice.first + 1);
            if (slice.last == c.whole.last)
                ended = true;
            else
                next = slice.last + 1;
        }
        EXPECT_TRUE(ended);
        const auto [narrowest, widest] = std::minmax_element(widths.begin(), widths.end());
        EXPECT_LE(*widest - *narrowest, 1);
    }
    EXPECT_EQ(IdSlice({1, 10}, 0, 3), (IdRange {1, 3}));
    EXPECT_EQ(IdSlice({1, 10}, 2, 3), (IdRange {7, 10}));
    EXPECT_TRUE(IdSlice({1, 10}, 3, 3).isEmpty());
    EXPECT_TRUE(IdSlice({10, 1}, 0, 1).isEmpty());
}
