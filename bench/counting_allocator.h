// Counts every heap allocation of the process: operator new (our code, the standard containers)
// and malloc, calloc and realloc (everything else: SDL, SDL_ttf, Box2D's pools). `allocations`
// counts them all (operator new goes through malloc); `newCalls` the operator new calls alone.
// `box2dMallocs` counts the mallocs called from Box2D's own code (its block pools and buffers
// growing), once FindBox2DCode() has found where that code is mapped.
// Include it in exactly one file of a benchmark program: it replaces the global allocation
// functions.
#pragma once

#include <link.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace bench {
inline std::atomic<std::uint64_t> allocations{0};
inline std::atomic<std::uint64_t> newCalls{0};
inline std::atomic<std::uint64_t> box2dMallocs{0};
inline std::uintptr_t box2dCodeBegin = 0;
inline std::uintptr_t box2dCodeEnd = 0;

/// Finds the address range of the loaded Box2D library; false when it is not loaded as one.
inline bool FindBox2DCode() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (!info->dlpi_name || !std::strstr(info->dlpi_name, "libbox2d")) return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
                box2dCodeBegin = info->dlpi_addr + segment.p_vaddr;
                box2dCodeEnd = box2dCodeBegin + segment.p_memsz;
            }
            return 1;
        },
        nullptr);
    return box2dCodeEnd > box2dCodeBegin;
}
}  // namespace bench

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void __libc_free(void* memory);

void* malloc(std::size_t size) noexcept {
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    const auto caller = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    if (caller - bench::box2dCodeBegin < bench::box2dCodeEnd - bench::box2dCodeBegin) {
        bench::box2dMallocs.fetch_add(1, std::memory_order_relaxed);
    }
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* memory, std::size_t size) noexcept {
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(memory, size);
}
void free(void* memory) noexcept { __libc_free(memory); }
}

// operator new goes through malloc above, which counts it. Kept out of line: inlined, the
// compiler pairs malloc inside new with free inside delete and warns about a mismatch that is
// not there.
[[gnu::noinline]] void* operator new(std::size_t size) {
    bench::newCalls.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
