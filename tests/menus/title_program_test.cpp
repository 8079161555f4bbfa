// The built program opened on the title screen and played through a script of touches: the
// settings' sound and ghost switches, Back, then Escape on the main menu ends the program at
// once, with the preferences written; Quit does the same in the frame it is pressed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> ReadLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(TitleProgramTest, EscapeOnTheMainMenuQuitsAfterWritingThePreferences) {
    const support::TempFolder work("title-escape");
    // Positions from the bottom left: the tap, Settings, the radial menu's first (sound) and
    // last (ghost) buttons, Back, and Escape once the main menu is back.
    std::ofstream(work.path() / "input.txt") << "time 1.0 down 50% 70%\ntime 1.1 up 50% 70%\n"
                                                "time 3.0 down 50% 49.5%\ntime 3.1 up 50% 49.5%\n"
                                                "time 6.0 down 15.6% 47.7%\ntime 6.1 up 15.6% 47.7%\n"
                                                "time 6.5 down 84.4% 47.7%\ntime 6.6 up 84.4% 47.7%\n"
                                                "time 7.0 down 50% 13.5%\ntime 7.1 up 50% 13.5%\n"
                                                "time 10.0 key escape\n";
    const auto run = support::RunProgram({"--headless", "--fixed-dt", "0.0166667", "--seed", "1", "--frames", "3000",
                                          "--input", (work.path() / "input.txt").string(), "--data-dir",
                                          (work.path() / "data").string(), "--log", (work.path() / "log.txt").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto log = ReadLines(work.path() / "log.txt");
    auto has = [&log](const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); };
    EXPECT_TRUE(has("Settings: sound off"));
    EXPECT_TRUE(has("Settings: ghost off"));
    EXPECT_TRUE(has("Enabling next menu <Main>. disabling this menu <Settings>"));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Quit after frame 600");  // the frame of the Escape at 10 s

    std::ifstream in(work.path() / "data" / "prefs.json");
    const nlohmann::json prefs = nlohmann::json::parse(in);
    EXPECT_EQ(prefs.value("Settings.soundOn", -1), 0);
    EXPECT_EQ(prefs.value("Settings.ghost", -1), 0);
}

TEST(TitleProgramTest, QuitEndsTheProgramInTheFrameItIsPressed) {
    const support::TempFolder work("title-quit");
    // The tap in the second frame; Quit (its centre 39.6% from the bottom) once it has flown in.
    std::ofstream(work.path() / "input.txt") << "frame 1 down 50% 70%\nframe 2 up 50% 70%\n"
                                                "time 1.5 down 50% 39.6%\ntime 1.6 up 50% 39.6%\n";
    const auto run = support::RunProgram({"--headless", "--fixed-dt", "0.0166667", "--frames", "3000", "--input",
                                          (work.path() / "input.txt").string(), "--data-dir",
                                          (work.path() / "data").string(), "--log", (work.path() / "log.txt").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto log = ReadLines(work.path() / "log.txt");
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "Quit button clicked: Exiting application");
    EXPECT_EQ(log.back(), "Quit after frame 96");  // the frame of the lift at 1.6 s
}

}  // namespace
