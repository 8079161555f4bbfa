#include "platform/engine/physics/box2d_memory.h"

#include <box2d/b2_settings.h>

#include <array>
#include <bit>
#include <cstdlib>
#include <mutex>
#include <new>

#include "platform/engine/core/address_sanitizer.h"

namespace engine::Box2DMemory {
#ifndef ENGINE_ADDRESS_SANITIZER
namespace {

// Far more than the course's world holds at its busiest (about 110 kB in use over ten minutes
// of play); untouched pages of it cost no resident memory.
constexpr std::size_t kRegionBytes = std::size_t{8} << 20;
// Each block starts with a header naming its size class, which keeps the block at malloc's
// alignment.
constexpr std::size_t kHeaderBytes = alignof(std::max_align_t);
constexpr std::size_t kFromHeap = 0;

struct SizeClass {
    std::size_t index;
    std::size_t bytes;
};

// Steps of 16 bytes up to 128, then four classes to each doubling: a block is at most a quarter
// larger than asked for.
SizeClass ClassOf(std::size_t bytes) {
    if (bytes <= 128) {
        const std::size_t steps = (bytes + 15) / 16;
        return {steps, steps * 16};
    }
    const std::size_t exponent = std::bit_width(bytes - 1) - 1;  // 2^exponent < bytes <= 2^(exponent+1)
    const std::size_t quarter = std::size_t{1} << (exponent - 2);
    const std::size_t quarters = (bytes + quarter - 1) / quarter;  // 5 to 8
    return {8 + (exponent - 7) * 4 + (quarters - 4), quarters * quarter};
}

std::size_t BytesOf(std::size_t sizeClass) {
    if (sizeClass <= 8) return sizeClass * 16;
    const std::size_t step = sizeClass - 9;
    return (5 + step % 4) << (7 + step / 4 - 2);
}

// Up to a class of the region's size.
constexpr std::size_t kClasses = 8 + (std::bit_width(kRegionBytes) - 8) * 4 + 1;

struct FreeBlock {
    FreeBlock* next;
};

// Never destroyed: a world may be destroyed during static destruction.
struct Region {
    std::mutex mutex;
    std::byte* next = nullptr;
    std::byte* end = nullptr;
    std::array<FreeBlock*, kClasses> free{};
    std::size_t inUse = 0;
};

Region& TheRegion() {
    static Region* region = new Region;
    return *region;
}

std::byte* WithHeader(void* block, std::size_t sizeClass) {
    auto* start = static_cast<std::byte*>(block);
    *reinterpret_cast<std::size_t*>(start) = sizeClass;
    return start + kHeaderBytes;
}

// A block of the class from the region, or null when the region has no room for it.
void* TakeBlock(Region& region, const SizeClass& sizeClass) {
    if (FreeBlock* block = region.free[sizeClass.index]) {
        region.free[sizeClass.index] = block->next;
        return block;
    }
    if (!region.next) {
        region.next = static_cast<std::byte*>(std::malloc(kRegionBytes));
        if (!region.next) return nullptr;
        region.end = region.next + kRegionBytes;
    }
    if (static_cast<std::size_t>(region.end - region.next) < sizeClass.bytes) return nullptr;
    void* block = region.next;
    region.next += sizeClass.bytes;
    return block;
}

}  // namespace

std::size_t BytesInUse() {
    Region& region = TheRegion();
    const std::lock_guard lock(region.mutex);
    return region.inUse;
}
#else
std::size_t BytesInUse() { return 0; }
#endif

}  // namespace engine::Box2DMemory

#ifndef ENGINE_ADDRESS_SANITIZER
// Box2D calls these through the dynamic linker, which finds the program's definitions first.
__attribute__((visibility("default"))) void* b2Alloc_Default(int32 size) {
    using namespace engine::Box2DMemory;
    const std::size_t wanted = static_cast<std::size_t>(size < 0 ? 0 : size) + kHeaderBytes;
    const SizeClass sizeClass = ClassOf(wanted);
    if (sizeClass.index < kClasses) {
        Region& region = TheRegion();
        const std::lock_guard lock(region.mutex);
        if (void* block = TakeBlock(region, sizeClass)) {
            region.inUse += sizeClass.bytes;
            return WithHeader(block, sizeClass.index);
        }
    }
    void* block = std::malloc(wanted);
    return block ? WithHeader(block, kFromHeap) : nullptr;
}

__attribute__((visibility("default"))) void b2Free_Default(void* memory) {
    using namespace engine::Box2DMemory;
    if (!memory) return;
    std::byte* block = static_cast<std::byte*>(memory) - kHeaderBytes;
    const std::size_t sizeClass = *reinterpret_cast<const std::size_t*>(block);
    if (sizeClass == kFromHeap) {
        std::free(block);
        return;
    }
    Region& region = TheRegion();
    const std::lock_guard lock(region.mutex);
    region.free[sizeClass] = new (block) FreeBlock{region.free[sizeClass]};
    region.inUse -= BytesOf(sizeClass);
}
#endif
