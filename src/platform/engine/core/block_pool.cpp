#include "platform/engine/core/block_pool.h"

#include <array>
#include <cstddef>
#include <mutex>
#include <new>

#include "platform/engine/core/address_sanitizer.h"

namespace engine::BlockPool {
#ifndef ENGINE_ADDRESS_SANITIZER
namespace {
constexpr std::size_t kStep = 16;
constexpr std::size_t kLargest = 1024;

struct FreeBlock {
    FreeBlock* next;
};

// Blocks made ahead by Reserve and not handed out yet: the rest of a piece, left untouched
// until used, so that making room costs neither time nor resident memory before it is needed.
struct Untouched {
    std::byte* next = nullptr;
    std::size_t blocks = 0;
};

// Never destroyed: objects may be freed during static destruction.
struct Pool {
    std::mutex mutex;
    std::array<FreeBlock*, kLargest / kStep> free{};
    std::array<Untouched, kLargest / kStep> untouched{};
};

Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

std::size_t ClassOf(std::size_t size) { return (size + kStep - 1) / kStep - 1; }
std::size_t BlockSizeOf(std::size_t sizeClass) { return (sizeClass + 1) * kStep; }
}  // namespace
#endif

void* Allocate(std::size_t size) {
#ifndef ENGINE_ADDRESS_SANITIZER
    if (size > 0 && size <= kLargest) {
        Pool& pool = ThePool();
        const std::size_t sizeClass = ClassOf(size);
        {
            const std::lock_guard lock(pool.mutex);
            if (FreeBlock* block = pool.free[sizeClass]) {
                pool.free[sizeClass] = block->next;
                return block;
            }
            if (Untouched& ahead = pool.untouched[sizeClass]; ahead.blocks > 0) {
                void* block = ahead.next;
                ahead.next += BlockSizeOf(sizeClass);
                --ahead.blocks;
                return block;
            }
        }
        return ::operator new(BlockSizeOf(sizeClass));
    }
#endif
    return ::operator new(size);
}

void Reserve([[maybe_unused]] std::size_t size, [[maybe_unused]] std::size_t count) {
#ifndef ENGINE_ADDRESS_SANITIZER
    if (size == 0 || size > kLargest) return;
    Pool& pool = ThePool();
    const std::size_t sizeClass = ClassOf(size);
    const std::size_t blockSize = BlockSizeOf(sizeClass);
    const std::lock_guard lock(pool.mutex);
    Untouched& ahead = pool.untouched[sizeClass];
    std::size_t ready = ahead.blocks;
    for (const FreeBlock* block = pool.free[sizeClass]; block && ready < count; block = block->next) ++ready;
    if (ready >= count) return;
    // What is left of the last piece goes to the free list; a new piece holds the blocks missing.
    for (; ahead.blocks > 0; --ahead.blocks, ahead.next += blockSize) {
        pool.free[sizeClass] = new (ahead.next) FreeBlock{pool.free[sizeClass]};
    }
    // Blocks are never given back to the heap, so the piece is never freed as a whole.
    ahead.blocks = count - ready;
    ahead.next = static_cast<std::byte*>(::operator new(ahead.blocks * blockSize));
#endif
}

void Free(void* memory, [[maybe_unused]] std::size_t size) {
    if (!memory) return;
#ifndef ENGINE_ADDRESS_SANITIZER
    if (size > 0 && size <= kLargest) {
        Pool& pool = ThePool();
        const std::size_t sizeClass = ClassOf(size);
        const std::lock_guard lock(pool.mutex);
        pool.free[sizeClass] = new (memory) FreeBlock{pool.free[sizeClass]};
        return;
    }
#endif
    ::operator delete(memory);
}

}  // namespace engine::BlockPool
