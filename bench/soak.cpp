// The soak: the bot plays 1,000 games headless in one process, set up as the program sets
// itself up (local services, the shipped scene, the bot). Compares the first and the last
// hundred games: per-frame cost (median and p99), resident memory and heap in use. Fails when
// the bot did not really play (fewer games over than asked for).
//   bench/bench_soak [GAMES]
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/autoplay_bot.h"
#include "app/local_services.h"
#include "platform/backend/headless/headless_host.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scenefile/scene_loader.h"
#include "platform/engine/storage/player_prefs.h"
#include "run/game_manager.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kSampleCapacity = 1 << 20;  // frames of one hundred games, with room to spare

long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Frame costs of a hundred games, in a buffer filled before the soak starts, so that the
// measurement itself adds nothing to the memory it compares.
struct Samples {
    std::vector<double> micros = std::vector<double>(kSampleCapacity, 0.0);
    std::size_t count = 0;
    void Add(double value) {
        if (count < micros.size()) micros[count++] = value;
    }
};

double Percentile(std::vector<double>& values, std::size_t count, double p) {
    if (count == 0) return 0;
    std::sort(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count));
    return values[static_cast<std::size_t>(p * static_cast<double>(count - 1))];
}

void Report(const char* label, Samples& samples, long residentKb, std::size_t heapBytes) {
    const std::size_t count = samples.count;
    std::printf("%-14s %8zu frames: frame cost median %.2f us, p99 %.2f us; at its last game over resident %ld KB, "
                "heap in use %zu KB\n",
                label, count, Percentile(samples.micros, count, 0.5), Percentile(samples.micros, count, 0.99), residentKb,
                heapBytes / 1024);
}

std::size_t HeapInUse() { return mallinfo2().uordblks; }

}  // namespace

int main(int argc, char** argv) {
    const std::size_t wanted = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000;
    const std::string data = "/tmp/sploof-soak-" + std::to_string(::getpid());
    engine::Random::InitState(1);
    engine::PlayerPrefs::Open(data);

    Samples first, lastHundred;
    std::size_t gamesOver = 0;
    long firstResident = 0, lastResident = 0;
    std::size_t firstHeap = 0, lastHeap = 0;
    const std::size_t hundred = std::min<std::size_t>(100, wanted / 2);
    bool wasPaused = true;
    Clock::time_point last = Clock::now();
    backend::RunSettings settings;
    settings.fixedDt = 1.0 / 60.0;
    settings.frames = static_cast<std::int64_t>(wanted) * 20000;  // a bound, far above what the games need
    std::string error;
    settings.frameEnd = [&] {
        engine::PlayerPrefs::SaveInBackground();
        const Clock::time_point now = Clock::now();
        const double micros = std::chrono::duration<double, std::micro>(now - last).count();
        if (gamesOver < hundred) first.Add(micros);
        else if (gamesOver >= wanted - hundred) lastHundred.Add(micros);
        const bool paused = SploofGame::GameManager::Instance().gamePaused;
        if (paused && !wasPaused) {  // a game over
            ++gamesOver;
            if (gamesOver == hundred) {
                firstResident = ResidentKilobytes();
                firstHeap = HeapInUse();
            }
            if (gamesOver == wanted) {
                lastResident = ResidentKilobytes();
                lastHeap = HeapInUse();
                engine::Application::Quit();
            }
        }
        wasPaused = paused;
        last = Clock::now();
    };
    settings.quit = [] { engine::PlayerPrefs::Save(); };
    std::unique_ptr<backend::AppHost> app = backend::OpenHeadlessApp(std::move(settings), error);
    if (!app) {
        std::fprintf(stderr, "bench_soak: %s\n", error.c_str());
        return 1;
    }
    app::InstallLocalServices(app->scene(), data);
    engine::SceneLoader::Load(app->scene(), std::string(SPLOOF_ASSET_DIR) + "/scenes/game.json");
    app->scene().AddSystem<app::AutoplayBot>();
    app->Run();
    std::system(("rm -rf " + data).c_str());

    if (gamesOver < wanted) {
        std::fprintf(stderr, "bench_soak: the bot finished only %zu of %zu games: it did not really play\n", gamesOver,
                     wanted);
        return 1;
    }
    std::printf("%zu games played\n", gamesOver);
    Report("first hundred", first, firstResident, firstHeap);
    Report("last hundred", lastHundred, lastResident, lastHeap);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory %ld KB\n", usage.ru_maxrss);
    return 0;
}
