// The three courses: Calm and Rush are generated from Classic (game.json) and kept up to date;
// played one after the other on the same player's files, each keeps its own progress record,
// and each record passes its check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/run_program.h"
#include "support/record_digest.h"

namespace {

namespace fs = std::filesystem;

TEST(CoursesTest, TheGeneratedCoursesAreUpToDateWithClassic) {
    const std::string command = "python3 " + (fs::path(SPLOOF_TEST_DIR).parent_path() / "tools" / "make_courses.py").string() +
                                " --check";
    EXPECT_EQ(std::system(command.c_str()), 0) << "run python3 tools/make_courses.py and commit the result";
}

TEST(CoursesTest, EachCourseKeepsItsOwnRecordAndClassicUsesThePlainKeys) {
    const support::TempFolder data("courses");
    // Play pressed on the shown popup, then an idle blob: the wave ends the run.
    const fs::path script = data.path() / "press-play.txt";
    std::ofstream(script) << "time 1.5 down 50% 57%\ntime 1.6 up 50% 57%\n";
    const fs::path scenes = fs::path(SPLOOF_ASSET_DIR) / "scenes";
    for (const char* course : {"game.json", "calm.json", "rush.json"}) {
        const auto run = support::RunProgram({"--headless", "--fixed-dt", "0.0166667", "--frames", "1500",
                                                  "--input", script.string(), "--scene", (scenes / course).string(),
                                                  "--data-dir", (data.path() / "data").string()});
        ASSERT_EQ(run.status, 0) << course << ": " << run.err;
    }
    std::ifstream in(data.path() / "data" / "prefs.json");
    const nlohmann::json prefs = nlohmann::json::parse(in);
    for (const std::string prefix : {"Sploof", "SploofCalm", "SploofRush"}) {
        SCOPED_TRACE(prefix);
        ASSERT_TRUE(prefs.contains(prefix + ".highScore"));
        const int high = prefs[prefix + ".highScore"];
        const int games = prefs[prefix + ".gameCount"];
        const int walls = prefs[prefix + ".wallCollisions"];
        EXPECT_GE(games, 1);
        EXPECT_EQ(prefs[prefix + ".GameString"], support::RecordDigest(high, games, walls));
    }
}

}  // namespace
