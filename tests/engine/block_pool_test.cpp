// Blocks made ahead for a size are the ones handed out next for it, before any from the heap.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/engine/core/address_sanitizer.h"
#include "platform/engine/core/block_pool.h"

namespace {

TEST(BlockPoolTest, ReservedBlocksAreHandedOutBeforeTheHeap) {
#ifdef ENGINE_ADDRESS_SANITIZER
    GTEST_SKIP() << "every block comes from the heap under AddressSanitizer";
#endif
    // An odd size of its own, so that no other test's blocks are on its list.
    constexpr std::size_t kSize = 1000;
    engine::BlockPool::Reserve(kSize, 3);
    engine::BlockPool::Reserve(kSize, 3);  // already there: makes no more
    std::vector<void*> blocks;
    for (int i = 0; i < 3; ++i) {
        blocks.push_back(engine::BlockPool::Allocate(kSize));
        std::memset(blocks.back(), 0xab, kSize);
    }
    // Made in one piece: the three blocks lie next to each other (1008 bytes apart).
    const auto first = reinterpret_cast<std::uintptr_t>(blocks[0]);
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        const auto at = reinterpret_cast<std::uintptr_t>(blocks[i]);
        EXPECT_EQ(at > first ? at - first : first - at, i * 1008);
        EXPECT_EQ(at % 16, 0u);
    }
    for (void* block : blocks) engine::BlockPool::Free(block, kSize);
}

}  // namespace
