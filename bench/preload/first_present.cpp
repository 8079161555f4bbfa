// Loaded into the game with LD_PRELOAD: once the first frame has been handed to the display,
// writes CLOCK_MONOTONIC and the process's CPU time (all its threads), both in nanoseconds, to
// the file named by SPLOOF_FIRST_PRESENT_FILE. For measuring exec to first presented frame
// (bench/startup_cost.sh). A frame is handed over at the end of SDL_RenderPresent, or, where the
// window presents its frames on X11 itself, at its XFlush after the put: that one is found at run
// time through SDL_LoadFunction, so the XFlush handed out there is wrapped.
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
void ReportOnce() {
    static bool reported = false;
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

using Flush = int (*)(void*);
Flush realFlush = nullptr;
int FlushAndReport(void* display) {
    const int result = realFlush(display);
    ReportOnce();
    return result;
}
}  // namespace

extern "C" void SDL_RenderPresent(void* renderer) {
    using Present = void (*)(void*);
    static const auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    real(renderer);
    ReportOnce();
}

extern "C" void* SDL_LoadFunction(void* handle, const char* name) {
    using Load = void* (*)(void*, const char*);
    static const auto real = reinterpret_cast<Load>(dlsym(RTLD_NEXT, "SDL_LoadFunction"));
    void* function = real(handle, name);
    if (!function || std::strcmp(name, "XFlush") != 0) return function;
    realFlush = reinterpret_cast<Flush>(function);
    return reinterpret_cast<void*>(&FlushAndReport);
}
