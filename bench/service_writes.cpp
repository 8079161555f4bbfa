// The main thread's cost of the data files the game changes while it plays: a new best score
// reported to the local leaderboard (a game over), an achievement's progress raised (an unlock
// frame writes the same file the same way), and the preferences handed over at the end of a
// frame. Each call is followed by a frame of the services (whose start polls the writers) and
// a pause, as frames of a game would. Reports the median, p99 and worst of the main thread's
// wall time per call and per frame after it, and heap allocations per call, then checks that
// the files hold the last values and fails loudly otherwise.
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

#include "counting_allocator.h"
#include "frame_stats.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/storage/player_prefs.h"
#include "platform/gameservices/local/local_game_services_client.h"
#include "platform/gameservices/local/services_frame_system.h"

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
                " | allocations per call %.1f (all threads, whole loop: %.1f)\n",
                c.name, call.median, call.p99, call.max, frame.median, frame.p99,
                static_cast<double>(callAllocations) / kCalls, all);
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
    scene.AddSystem<gameservices::ServicesFrameSystem>(std::vector<std::shared_ptr<gameservices::FrameDriven>>{client});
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
    if (argc <= 1) fs::remove_all(folder);
    return status;
}
