// SmallVector: values in place up to its inline count, on the heap beyond, and copies and moves
// that stay independent of their source either way.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/engine/core/small_vector.h"

namespace {
using Small = engine::SmallVector<int, 3>;

std::vector<int> Values(const Small& v) { return {v.begin(), v.end()}; }

Small Counting(int count) {
    Small v;
    for (int i = 0; i < count; ++i) v.push_back(i);
    return v;
}

TEST(SmallVectorTest, GrowsPastItsInlineCountAndKeepsEveryValue) {
    for (const int count : {0, 3, 4, 10}) {
        const Small v = Counting(count);
        std::vector<int> expected;
        for (int i = 0; i < count; ++i) expected.push_back(i);
        EXPECT_EQ(Values(v), expected) << count << " values";
        EXPECT_GE(v.capacity(), v.size());
    }
    Small v = Counting(2);
    v.push_back(v[0]);  // a value of its own, also when the push moves it to the heap
    v.push_back(v[1]);
    EXPECT_EQ(Values(v), (std::vector<int>{0, 1, 0, 1}));
    v.resize(6);
    EXPECT_EQ(Values(v), (std::vector<int>{0, 1, 0, 1, 0, 0}));
    v.resize(1);
    EXPECT_EQ(Values(v), (std::vector<int>{0}));
}

TEST(SmallVectorTest, CopiesAndMovesAreIndependentInPlaceAndOnTheHeap) {
    for (const int count : {2, 7}) {
        Small source = Counting(count);
        Small copy = source;
        copy[0] = 99;
        EXPECT_EQ(source[0], 0);
        Small assigned = Counting(5);
        assigned = source;
        EXPECT_EQ(Values(assigned), Values(source));
        const Small& same = assigned;
        assigned = same;
        EXPECT_EQ(Values(assigned), Values(source));

        const std::vector<int> before = Values(source);
        Small moved = std::move(source);
        EXPECT_EQ(Values(moved), before);
        EXPECT_TRUE(source.empty());  // NOLINT(bugprone-use-after-move): a moved-from list is empty
        source.push_back(5);
        EXPECT_EQ(Values(source), (std::vector<int>{5}));
        EXPECT_EQ(Values(moved), before);
    }
}

}  // namespace
