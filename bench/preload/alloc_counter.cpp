// Loaded into a program with LD_PRELOAD: counts its heap allocations (malloc, calloc, realloc,
// and through them operator new) and, when it exits, writes the count to the file named by
// SPLOOF_ALLOC_COUNT_FILE. For measuring the game's own process in a window.
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace {
unsigned long long allocations = 0;

struct Report {
    ~Report() {
        const char* file = std::getenv("SPLOOF_ALLOC_COUNT_FILE");
        if (!file) return;
        if (std::FILE* out = std::fopen(file, "w")) {
            std::fprintf(out, "%llu\n", allocations);
            std::fclose(out);
        }
    }
} report;
}  // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);

void* malloc(std::size_t size) noexcept {
    __atomic_add_fetch(&allocations, 1, __ATOMIC_RELAXED);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    __atomic_add_fetch(&allocations, 1, __ATOMIC_RELAXED);
    return __libc_calloc(count, size);
}
void* realloc(void* memory, std::size_t size) noexcept {
    __atomic_add_fetch(&allocations, 1, __ATOMIC_RELAXED);
    return __libc_realloc(memory, size);
}
}
