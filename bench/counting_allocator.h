// Counts every heap allocation of the process: operator new (our code, the standard containers)
// and malloc, calloc and realloc (everything else: SDL, SDL_ttf, Box2D's pools). `allocations`
// counts them all (operator new goes through malloc); `newCalls` the operator new calls alone.
// Include it in exactly one file of a benchmark program: it replaces the global allocation
// functions.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<std::uint64_t> allocations{0};
inline std::atomic<std::uint64_t> newCalls{0};
}  // namespace bench

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void __libc_free(void* memory);

void* malloc(std::size_t size) noexcept {
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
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
