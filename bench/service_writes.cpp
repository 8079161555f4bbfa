// The main thread's cost of the data files the game changes while it plays: a new best score
// reported to the local leaderboard (a game over), an achievement's progress raised (an unlock
// frame writes the same file the same way), and the preferences handed over at the end of a
// frame. Each call is followed by a frame of the services (whose start polls the writers) and
// a pause, as frames of a game would. Reports the median, p99 and worst of the main thread's
// wall time per call and per frame after it, and heap allocations per call, then checks that
// the files hold the last values and fails loudly otherwise.
//
// Then the bot plays the shipped course through the program's own set-up (five seeds, ten
// minutes of game time each, not drawn) and the main thread's frames are sorted: game-over
// frames (the preferences change in each, a new best score is reported in some) and the rest;
// the time and allocations of each kind are reported. The run fails when the bot had no game
// over. (An unlock's frame is not told apart here: its toast may wait for an older one.)
//
//   bench_service_writes [FOLDER]   (the files go to FOLDER/services; a fresh one by default)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "app/program.h"
#include "counting_allocator.h"
#include "frame_stats.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/storage/player_prefs.h"
#include "platform/gameservices/local/local_game_services_client.h"
#include "platform/localclient/services_frame_system.h"
#include "run/game_manager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kCalls = 400;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr auto kPause = std::chrono::milliseconds(8);  // between calls, as the rest of a frame

double Microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct Case {
    const char* name;
    std::function<void(int)> call;  // the i-th change
};

void Measure(const Case& c, engine::Scene& scene) {
    std::vector<double> callTimes, frameTimes;
    std::uint64_t callAllocations = 0;
    const std::uint64_t allBefore = bench::allocations;
    for (int i = 0; i < kCalls; ++i) {
        const std::uint64_t before = bench::allocations;
        const auto start = Clock::now();
        c.call(i);
        const auto called = Clock::now();
        callAllocations += bench::allocations - before;
        scene.Frame(kFrameSeconds);
        const auto framed = Clock::now();
        callTimes.push_back(Microseconds(called - start));
        frameTimes.push_back(Microseconds(framed - called));
        std::this_thread::sleep_for(kPause);
    }
    const double all = static_cast<double>(bench::allocations - allBefore) / kCalls;
    const bench::Spread call = bench::SpreadOf(callTimes), frame = bench::SpreadOf(frameTimes);
    std::printf("%-28s call: median %7.1f us  p99 %7.1f us  max %7.1f us | frame after: median %5.1f us  p99 %6.1f us"
                " | allocations per call %.2f (all threads, whole loop: %.2f)\n",
                c.name, call.median, call.p99, call.max, frame.median, frame.p99,
                static_cast<double>(callAllocations) / kCalls, all);
}

/// The frames of one kind: the main thread's wall and CPU time, and allocations.
struct FrameKind {
    explicit FrameKind(const char* kindName) : name(kindName) {}

    const char* name;
    std::vector<double> wall, cpu;
    double allocations = 0;

    void Add(double wallSeconds, double cpuSeconds, std::uint64_t allocated) {
        wall.push_back(wallSeconds * 1e6);
        cpu.push_back(cpuSeconds * 1e6);
        allocations += static_cast<double>(allocated);
    }
    void Print() const {
        const bench::Spread w = bench::SpreadOf(wall), c = bench::SpreadOf(cpu);
        std::printf("%-16s %6zu frames  wall: median %7.1f us  p99 %8.1f us  max %8.1f us | CPU: median %6.1f us  p99 %7.1f us"
                    "  max %7.1f us | allocations per frame %.1f\n",
                    name, wall.size(), w.median, w.p99, w.max, c.median, c.p99, c.max,
                    wall.empty() ? 0.0 : allocations / static_cast<double>(wall.size()));
    }
};

struct Sample {
    double wall = 0, cpu = 0;
    std::uint64_t allocations = 0;
    bool gameOver = false;
};

/// Ten minutes of the bot on the shipped course with seed `seed`; every frame after the first.
std::vector<Sample> BotRun(std::uint32_t seed, const fs::path& data) {
    constexpr std::int64_t kFrames = 36'000;
    fs::remove_all(data);
    const std::string frames = std::to_string(kFrames), seedText = std::to_string(seed), dataText = data.string();
    const std::string course = std::string(SPLOOF_ASSET_DIR) + "/scenes/game.json";
    const char* argv[] = {"sploof", "--headless", "--autoplay", "--seed", seedText.c_str(), "--fixed-dt", "0.0166667",
                          "--frames", frames.c_str(), "--data-dir", dataText.c_str(), "--scene", course.c_str()};
    const auto options = app::ParseCommandLine(static_cast<int>(std::size(argv)), argv);
    std::vector<Sample> samples(static_cast<std::size_t>(kFrames));
    std::size_t frame = 0;
    bool paused = true;
    auto last = Clock::now();
    double lastCpu = bench::ThreadCpuSeconds();
    std::uint64_t lastAllocations = bench::allocations;
    app::ProgramHooks hooks;
    hooks.frameEnd = [&] {
        const auto now = Clock::now();
        const double cpu = bench::ThreadCpuSeconds();
        const std::uint64_t allocated = bench::allocations;
        Sample& sample = samples[frame++];
        sample.wall = std::chrono::duration<double>(now - last).count();
        sample.cpu = cpu - lastCpu;
        sample.allocations = allocated - lastAllocations;
        const bool nowPaused = SploofGame::GameManager::Instance().gamePaused;  // a run ends in a game over
        sample.gameOver = nowPaused && !paused;
        paused = nowPaused;
        last = Clock::now();
        lastCpu = bench::ThreadCpuSeconds();
        lastAllocations = bench::allocations;
    };
    if (app::RunProgram(std::get<app::Options>(options), hooks) != 0) samples.clear();
    samples.resize(frame);
    fs::remove_all(data);
    return samples;
}

nlohmann::json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "bench_service_writes: FAILED: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::current_path() / ("bench-service-writes-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "services");
    std::ofstream(folder / "services" / "settings.json") << R"({"signInDelaySeconds": 0})";

    engine::PlayerPrefs::Open(folder);
    engine::Scene scene;
    auto client = std::make_shared<gameservices::LocalGameServicesClient>(folder, [] { return std::string("2026-12-23"); });
    scene.AddSystem<localclient::ServicesFrameSystem>(std::vector<std::shared_ptr<localclient::FrameDriven>>{client});
    client->Initialize();
    for (int i = 0; i < 60 && !client->IsInitialized(); ++i) scene.Frame(kFrameSeconds);
    if (!client->IsInitialized()) return Fail("the local player never signed in");

    const Case cases[] = {
        {"new best score", [&](int i) { client->ReportScore(i + 1, "High Score"); }},
        {"achievement progress", [&](int i) { client->ReportAchievementProgress("Welcome!", 0.2 * (i + 1)); }},
        {"preferences at frame end",
         [&](int i) {
             engine::PlayerPrefs::SetInt("Sploof.gameCount", i + 1);
             engine::PlayerPrefs::SaveInBackground();
         }},
    };
    std::printf("%d calls each, a frame and %lld ms apart, files in %s\n", kCalls, static_cast<long long>(kPause.count()),
                folder.c_str());
    for (const Case& c : cases) Measure(c, scene);

    client->Flush();
    engine::PlayerPrefs::Save();
    const nlohmann::json boards = ReadJson(folder / "services" / "leaderboards.json");
    const nlohmann::json achievements = ReadJson(folder / "services" / "achievements.json");
    const nlohmann::json prefs = ReadJson(folder / "prefs.json");
    int status = 0;
    if (boards.is_discarded() || boards["CgkIq5v7sPwREAIQAA"][0]["score"] != kCalls) status = Fail("the last score is not in the file");
    if (achievements.is_discarded() || achievements["CgkIq5v7sPwREAIQBw"]["percent"] != 0.2 * kCalls) {
        status = Fail("the last progress is not in the file");
    }
    if (prefs.is_discarded() || prefs["Sploof.gameCount"] != kCalls) status = Fail("the last preference is not in the file");
    engine::PlayerPrefs::Close();

    FrameKind gameOvers{"game over"}, others{"other frames"};
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
        const std::vector<Sample> samples = BotRun(seed, folder / "bot");
        if (samples.empty()) status = Fail("the program failed with seed " + std::to_string(seed));
        for (std::size_t i = 1; i < samples.size(); ++i) {  // frame 0 is the start-up
            const Sample& s = samples[i];
            (s.gameOver ? gameOvers : others).Add(s.wall, s.cpu, s.allocations);
        }
    }
    std::printf("The bot, 5 seeds x 36,000 frames, not drawn; the main thread per frame:\n");
    for (const FrameKind* kind : {&gameOvers, &others}) kind->Print();
    if (gameOvers.wall.empty()) status = Fail("the bot had no game over");
    if (argc <= 1) fs::remove_all(folder);
    return status;
}
