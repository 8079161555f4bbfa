// A run left without a game over, on a fresh data folder: the bot scores 6 in Classic, then the
// player goes back to the title (Escape), the game is asked to quit, or it gets SIGTERM. The
// record in prefs.json keeps the high score, with a digest that passes, and the games count
// stays 0 (no game ended). And two games on one data folder: the second says so and exits 1.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/program.h"
#include "platform/engine/core/application.h"
#include "support/read_text.h"
#include "support/record_digest.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Seed 1 in Classic: the bot's sixth point comes before frame 800, its first game over after.
constexpr int kLeaveFrame = 800;
constexpr int kScoreThen = 6;

enum class Leave { Escape, Quit, Terminate };

void PlayThenLeave(Leave leave) {
    const support::TempFolder folder("leave-" + std::to_string(static_cast<int>(leave)));
    const fs::path script = folder.path() / "input.txt";
    std::ofstream(script) << "frame " << kLeaveFrame << " key escape\n";
    app::Options options;
    options.headless = true;
    options.autoplay = true;
    options.fixedDt = 0.0166667;
    options.seed = 1;
    options.dataDir = (folder.path() / "data").string();
    options.scene = std::string(SPLOOF_ASSET_DIR) + "/scenes/game.json";
    options.frames = kLeaveFrame + 100;
    if (leave == Leave::Escape) options.input = script.string();
    int frame = 0;
    app::ProgramHooks hooks;
    hooks.frameEnd = [&] {
        if (++frame != kLeaveFrame) return;
        if (leave == Leave::Quit) engine::Application::Quit();
        if (leave == Leave::Terminate) std::raise(SIGTERM);
    };
    ASSERT_EQ(app::RunProgram(options, hooks), 0);
    if (leave != Leave::Escape) {
        EXPECT_EQ(frame, kLeaveFrame);
    }

    Json prefs = Json::parse(support::ReadText(folder.path() / "data" / "prefs.json"));
    prefs.erase("Sploof.flingLearned");  // the first-run hint's, not the record's
    EXPECT_EQ(prefs, (Json{{"Sploof.highScore", kScoreThen},
                           {"Sploof.gameCount", 0},
                           {"Sploof.wallCollisions", 0},
                           {"Sploof.GameString", support::RecordDigest(kScoreThen, 0, 0)}}));
}

TEST(LeavingRunTest, EscapeToTheTitleKeepsTheRunsHighScore) { PlayThenLeave(Leave::Escape); }

TEST(LeavingRunTest, AQuitMidRunKeepsTheRunsHighScore) { PlayThenLeave(Leave::Quit); }

TEST(LeavingRunTest, SigtermMidRunKeepsTheRunsHighScore) { PlayThenLeave(Leave::Terminate); }

TEST(LeavingRunTest, ASecondGameOnTheSameDataFolderSaysSoAndExitsWithoutWriting) {
    const support::TempFolder folder("two-games");
    const std::string data = (folder.path() / "data").string();
    // The first plays for a while (real time, about five seconds); the second starts meanwhile.
    auto first = std::async(std::launch::async, [&] {
        return support::RunProgram({"--headless", "--autoplay", "--seed", "1", "--frames", "300", "--data-dir", data});
    });
    while (!fs::exists(fs::path(data) / "sploof.lock")) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const support::ProgramRun second = support::RunProgram(
        {"--headless", "--autoplay", "--seed", "2", "--fixed-dt", "0.0166667", "--frames", "600", "--data-dir", data});
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, "sploof: another program is using '" + data +
                              "' (it holds sploof.lock); one game at a time can use a folder of player's files\n");
    EXPECT_EQ(first.get().status, 0);
}

}  // namespace
