#include <array>
#include <cstddef>
#include <new>

#include "platform/engine/core/address_sanitizer.h"
#include "platform/engine/core/task.h"

namespace engine::detail {
namespace {
#ifdef ENGINE_ADDRESS_SANITIZER
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 kB

struct FreeFrame {
    FreeFrame* next;
};

// The lists start with a few frames of each class up to 1 kB (35 kB in all), so that the first
// tasks of a size that runs a few at once, started during play, find frames waiting.
constexpr std::size_t kClassesMadeAhead = 16;
constexpr std::size_t kFramesMadeAhead = 4;

std::array<FreeFrame*, kClasses>& FreeLists() {
    static std::array<FreeFrame*, kClasses> lists = [] {
        std::array<FreeFrame*, kClasses> made{};
        if (!kPooled) return made;
        for (std::size_t sizeClass = 0; sizeClass < kClassesMadeAhead; ++sizeClass) {
            const std::size_t bytes = (sizeClass + 1) * kClassBytes;
            auto* piece = static_cast<std::byte*>(::operator new(kFramesMadeAhead * bytes));
            for (std::size_t i = 0; i < kFramesMadeAhead; ++i) made[sizeClass] = ::new (piece + i * bytes) FreeFrame{made[sizeClass]};
        }
        return made;
    }();
    return lists;
}

std::size_t ClassOf(std::size_t size) { return (size + kClassBytes - 1) / kClassBytes - 1; }
}  // namespace

void* AllocateTaskFrame(std::size_t size) {
    const std::size_t sizeClass = ClassOf(size);
    if (!kPooled || sizeClass >= kClasses) return ::operator new(size);
    FreeFrame*& head = FreeLists()[sizeClass];
    if (!head) return ::operator new((sizeClass + 1) * kClassBytes);
    FreeFrame* frame = head;
    head = frame->next;
    return frame;
}

void FreeTaskFrame(void* frame, std::size_t size) noexcept {
    const std::size_t sizeClass = ClassOf(size);
    if (!kPooled || sizeClass >= kClasses) {
        ::operator delete(frame);
        return;
    }
    FreeFrame*& head = FreeLists()[sizeClass];
    head = ::new (frame) FreeFrame{head};
}

}  // namespace engine::detail
