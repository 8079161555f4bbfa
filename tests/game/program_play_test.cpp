// The built program playing the shipped scene (loaded by default): a scripted player who
// presses Play and then waits, and the --autoplay bot over many seeds. Each run has its own
// scratch folder for the player's files and its log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

struct Outcome {
    int status = -1;  // exit status, or -1 when the program did not exit normally
    Lines log;
};

Lines ReadLines(const fs::path& file) {
    Lines lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

/// Runs `sploof --headless --fixed-dt 0.0166667 --seed <seed> <arguments>` in a scratch folder
/// of its own (files, log, output), which is removed afterwards.
Outcome Play(const std::string& name, std::uint32_t seed, const std::vector<std::string>& arguments) {
    const fs::path dir = fs::temp_directory_path() / ("sploof-game-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<std::string> argv{"--headless", "--fixed-dt", "0.0166667", "--seed", std::to_string(seed),
                                  "--data-dir", (dir / "data").string(), "--log", (dir / "log.txt").string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const support::ProgramRun run = support::RunProgram(argv);
    Outcome outcome;
    outcome.status = run.status;
    outcome.log = ReadLines(dir / "log.txt");
    if (outcome.status != 0) {
        ADD_FAILURE() << name << ": " << run.out << run.err;
    }
    fs::remove_all(dir);
    return outcome;
}

bool IsPointCue(const std::string& line) {
    return line == "PLaying points audio." || line == "PLaying high score audio." || line == "PLaying highscorepoints audio.";
}

/// The scores in the log: each point writes the new score, then its cue.
std::vector<int> Scores(const Lines& log) {
    std::vector<int> scores;
    for (std::size_t i = 1; i < log.size(); ++i) {
        if (IsPointCue(log[i])) scores.push_back(std::stoi(log[i - 1]));
    }
    return scores;
}

std::size_t Count(const Lines& log, const std::string& line) {
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), line));
}

TEST(ProgramPlayTest, AScriptedPressOfPlayThenAnIdleBlobEndsInAGameOverAndThePopupComesBack) {
    const fs::path script = fs::temp_directory_path() / ("sploof-game-" + std::to_string(::getpid()) + "-press-play.txt");
    // The Play button of the shown popup, in the 540 x 960 view of the headless program.
    std::ofstream(script) << "time 1.5 down 50% 57%\ntime 1.6 up 50% 57%\n";
    const Outcome run = Play("scripted", 1, {"--scene", std::string(SPLOOF_ASSET_DIR) + "/scenes/game.json", "--input",
                                             script.string(), "--frames", "1500"});
    fs::remove(script);
    ASSERT_EQ(run.status, 0);

    Lines cues;
    for (const std::string& line : run.log) {
        if (line.starts_with("PLaying") || line.starts_with("Game Count")) cues.push_back(line);
    }
    EXPECT_EQ(cues, (Lines{"PLaying menu audio.", "PLaying button press audio.", "PLaying menu audio.",
                           "Game Count: 1", "PLaying game over audio.", "PLaying menu audio."}));
}

TEST(ProgramPlayTest, TheBotPlaysSeveralRunsWithScoresAndGameOvers) {
    const Outcome run = Play("autoplay", 1, {"--autoplay", "--frames", "36000"});
    ASSERT_EQ(run.status, 0);
    // From the title screen: the tap, Play (the campaign button), then Classic and nothing else.
    EXPECT_EQ(Count(run.log, "Campaign button clicked: next menu <Campaign>"), 1u);
    EXPECT_EQ(Count(run.log, "Scene loaded: game.json"), 1u);
    EXPECT_EQ(std::count_if(run.log.begin(), run.log.end(), [](const std::string& l) { return l.starts_with("Scene loaded"); }), 1);
    const std::size_t gameOvers = Count(run.log, "PLaying game over audio.");
    EXPECT_GE(gameOvers, 3u);
    for (std::size_t n = 1; n <= std::min<std::size_t>(gameOvers, 5); ++n) {
        EXPECT_GE(Count(run.log, "Game Count: " + std::to_string(n)), 1u) << n;
    }
    EXPECT_GE(Count(run.log, "PLaying button press audio."), gameOvers);  // Play after every game over
    const std::vector<int> scores = Scores(run.log);
    ASSERT_FALSE(scores.empty());
    EXPECT_GE(*std::max_element(scores.begin(), scores.end()), 15);
}

TEST(ProgramPlayTest, OverTwentySeedsTheBotsMedianBestScoreIsAtLeastFifteen) {
    constexpr int kSeeds = 20;
    std::vector<std::future<Outcome>> runs;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        runs.push_back(std::async(std::launch::async, Play, "seed" + std::to_string(seed), static_cast<std::uint32_t>(seed),
                                  std::vector<std::string>{"--autoplay", "--frames", "36000"}));
    }
    std::vector<int> best;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        const Outcome run = runs[static_cast<std::size_t>(seed - 1)].get();
        EXPECT_EQ(run.status, 0) << "seed " << seed;
        const std::vector<int> scores = Scores(run.log);
        best.push_back(scores.empty() ? 0 : *std::max_element(scores.begin(), scores.end()));
    }
    std::sort(best.begin(), best.end());
    const double median = (best[kSeeds / 2 - 1] + best[kSeeds / 2]) / 2.0;
    std::ostringstream all;
    for (int score : best) all << score << ' ';
    RecordProperty("median_best_score", std::to_string(median));
    EXPECT_GE(median, 15.0) << "best scores: " << all.str();
}

}  // namespace
