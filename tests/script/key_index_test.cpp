// The flat index behind the script lookups: first position kept, missing
// keys answered -1, and both still true after the table has grown many
// times over keys that crowd the same slots.
#include "script/key_index.h"

#include <gtest/gtest.h>

TEST(KeyIndex, KeepsTheFirstPositionThroughGrowthAndAnswersMissingKeys)
{
    KeyIndex index;
    EXPECT_EQ(index.Lookup(0), -1);
    // Keys that differ only in high bytes, like names that share their first
    // characters, and the key 0 of the empty name.
    for (uint32_t k = 0; k < 5000; k++)
        index.Add(static_cast<uint64_t>(k) << 40, k);
    for (uint32_t k = 0; k < 5000; k++)
        index.Add(static_cast<uint64_t>(k) << 40, k + 100000);
    EXPECT_EQ(index.Size(), 5000u);
    for (uint32_t k = 0; k < 5000; k++)
        ASSERT_EQ(index.Lookup(static_cast<uint64_t>(k) << 40), k) << k;
    EXPECT_EQ(index.Lookup(1), -1);
    EXPECT_EQ(index.Lookup(uint64_t{5000} << 40), -1);
    EXPECT_EQ(index.Lookup(UINT64_MAX), -1);
}
