#include "platform/engine/core/block_pool.h"

#include <array>
#include <cstddef>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_BLOCK_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_BLOCK_POOL_OFF 1
#endif
#endif

namespace engine::BlockPool {
#ifndef ENGINE_BLOCK_POOL_OFF
namespace {
constexpr std::size_t kStep = 16;
constexpr std::size_t kLargest = 1024;

struct FreeBlock {
    FreeBlock* next;
};

// Never destroyed: objects may be freed during static destruction.
struct Pool {
    std::mutex mutex;
    std::array<FreeBlock*, kLargest / kStep> free{};
};

Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

std::size_t ClassOf(std::size_t size) { return (size + kStep - 1) / kStep - 1; }
}  // namespace
#endif

void* Allocate(std::size_t size) {
#ifndef ENGINE_BLOCK_POOL_OFF
    if (size > 0 && size <= kLargest) {
        Pool& pool = ThePool();
        const std::size_t sizeClass = ClassOf(size);
        {
            const std::lock_guard lock(pool.mutex);
            if (FreeBlock* block = pool.free[sizeClass]) {
                pool.free[sizeClass] = block->next;
                return block;
            }
        }
        return ::operator new((sizeClass + 1) * kStep);
    }
#endif
    return ::operator new(size);
}

void Reserve([[maybe_unused]] std::size_t size, [[maybe_unused]] std::size_t count) {
#ifndef ENGINE_BLOCK_POOL_OFF
    if (size == 0 || size > kLargest) return;
    Pool& pool = ThePool();
    const std::size_t sizeClass = ClassOf(size);
    const std::size_t blockSize = (sizeClass + 1) * kStep;
    const std::lock_guard lock(pool.mutex);
    std::size_t free = 0;
    for (const FreeBlock* block = pool.free[sizeClass]; block && free < count; block = block->next) ++free;
    if (free >= count) return;
    // Blocks are never given back to the heap, so the piece is never freed as a whole.
    auto* piece = static_cast<std::byte*>(::operator new((count - free) * blockSize));
    for (std::size_t i = 0; i < count - free; ++i) {
        pool.free[sizeClass] = new (piece + i * blockSize) FreeBlock{pool.free[sizeClass]};
    }
#endif
}

void Free(void* memory, [[maybe_unused]] std::size_t size) {
    if (!memory) return;
#ifndef ENGINE_BLOCK_POOL_OFF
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
