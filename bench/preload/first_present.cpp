// Loaded into the game with LD_PRELOAD: at the first SDL_RenderPresent, once the frame has been
// handed to the display, writes CLOCK_MONOTONIC and the process's CPU time (all its threads),
// both in nanoseconds, to the file named by SPLOOF_FIRST_PRESENT_FILE. For measuring exec to
// first presented frame (bench/startup_cost.sh).
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

extern "C" void SDL_RenderPresent(void* renderer) {
    using Present = void (*)(void*);
    static const auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static bool reported = false;
    real(renderer);
    if (reported) return;
    reported = true;
    timespec now{}, cpu{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    const char* file = std::getenv("SPLOOF_FIRST_PRESENT_FILE");
    if (!file) return;
    if (std::FILE* out = std::fopen(file, "w")) {
        std::fprintf(out, "%lld %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                     static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec);
        std::fclose(out);
    }
}
