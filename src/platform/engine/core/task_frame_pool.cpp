#include <array>
#include <new>

#include "platform/engine/core/task.h"

namespace engine::detail {
namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 kB

struct FreeFrame {
    FreeFrame* next;
};

std::array<FreeFrame*, kClasses>& FreeLists() {
    static std::array<FreeFrame*, kClasses> lists{};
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
