// The built sploof-savegame, run as a maintainer would on a scratch data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "services/saving.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using Outcome = support::ProgramRun;
using support::ReadText;

class SavegameToolTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir_); }
    void TearDown() override { fs::remove_all(dir_); }

    Outcome Run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--data-dir", (dir_ / "data").string()});
        return support::RunProgram(arguments, {}, {}, SPLOOF_SAVEGAME_BINARY);
    }
    /// The file of the saved game's current bytes, as the README describes it.
    fs::path DataFile() {
        const fs::path folder = dir_ / "data" / "services" / "saved_games";
        const json metadata = json::parse(ReadText(folder / "My_Saved_Game.json"));
        return folder / ("My_Saved_Game." + std::to_string(metadata.at("current").get<int>()) + ".bin");
    }

    const fs::path dir_ = fs::temp_directory_path() / ("sploof-savegame-" + std::to_string(::getpid()));
};

TEST_F(SavegameToolTest, WriteThenShowPrintsTheValuesWithAPassingCheck) {
    const Outcome write = Run({"write", "1234", "56", "7"});
    ASSERT_EQ(write.status, 0) << write.err;

    const Outcome show = Run({"show"});
    ASSERT_EQ(show.status, 0) << show.err;
    const json shown = json::parse(show.out);
    EXPECT_EQ(shown, (json{{"name", "My_Saved_Game"},
                           {"highScore", 1234},
                           {"wallCollisions", 56},
                           {"gameCount", 7},
                           {"checksum", "a2e3fbfe0fef466fd906a5758d5015a3"},
                           {"checkPasses", true}}));

    // The data file holds the record's stream exactly.
    const std::string bytes = ReadText(DataFile());
    const std::vector<std::uint8_t> expected =
        Saving::ObjectToByteArray({"a2e3fbfe0fef466fd906a5758d5015a3", 1234, 56, 7});
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), expected);
}

TEST_F(SavegameToolTest, ADamagedOrEditedRecordIsReported) {
    ASSERT_EQ(Run({"write", "1234", "56", "7"}).status, 0);
    const fs::path file = DataFile();
    std::string bytes = ReadText(file);

    std::ofstream(file, std::ios::binary | std::ios::trunc) << "JUK";
    const Outcome junk = Run({"show"});
    EXPECT_EQ(junk.status, 1);
    EXPECT_EQ(junk.out, "");
    EXPECT_NE(junk.err.find("holds no SaveData record"), std::string::npos) << junk.err;

    bytes[bytes.size() - 13] = static_cast<char>(bytes[bytes.size() - 13] + 1);  // highScore 1235
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    const Outcome edited = Run({"show"});
    ASSERT_EQ(edited.status, 0) << edited.err;
    EXPECT_EQ(json::parse(edited.out).at("highScore"), 1235);
    EXPECT_EQ(json::parse(edited.out).at("checkPasses"), false);
}

TEST_F(SavegameToolTest, ListsAndDeletesTheSavedGame) {
    EXPECT_EQ(Run({"list"}).out, "");
    const Outcome missing = Run({"show"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no saved game \"My_Saved_Game\""), std::string::npos) << missing.err;

    ASSERT_EQ(Run({"write", "1", "2", "3"}).status, 0);
    const Outcome listed = Run({"list"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(json::parse(listed.out).at("name"), "My_Saved_Game");

    const Outcome deleted = Run({"delete"});
    EXPECT_EQ(deleted.status, 0) << deleted.err;
    EXPECT_EQ(Run({"list"}).out, "");
    EXPECT_EQ(Run({"delete"}).status, 1);
}

TEST_F(SavegameToolTest, TimesBeyondWhatTheClockHoldsAreReadAsTheNearestItHolds) {
    struct Case {
        const char* stored;  // modifiedMs, as the metadata file holds it
        const char* shown;
    };
    const Case cases[] = {
        {"9223372036854775807", "2262-04-11T23:47:16Z"},
        {"100000000000000000", "2262-04-11T23:47:16Z"},
        {"-9223372036854775808", "1677-09-21T00:12:44Z"},
        {"18446744073709551615", "2262-04-11T23:47:16Z"},
        {"1700000000000", "2023-11-14T22:13:20Z"},
    };
    ASSERT_EQ(Run({"write", "1", "2", "3"}).status, 0);
    const fs::path metadata = dir_ / "data" / "services" / "saved_games" / "My_Saved_Game.json";
    const json written = json::parse(ReadText(metadata));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        std::string text = written.dump();
        const std::string key = "\"modifiedMs\":";
        const std::size_t at = text.find(key) + key.size();
        text.replace(at, text.find_first_of(",}", at) - at, c.stored);
        std::ofstream(metadata) << text;
        const Outcome listed = Run({"--log", "-", "list"});
        ASSERT_EQ(listed.status, 0) << listed.err;
        EXPECT_EQ(json::parse(listed.out).at("lastModified"), c.shown);
        const bool outside = std::string(c.stored) != "1700000000000";
        EXPECT_EQ(listed.err.find("outside the times the clock holds") != std::string::npos, outside) << listed.err;
    }
}

TEST_F(SavegameToolTest, EightWritesAtOnceTakeTurnsAndLeaveOneWholeRecord) {
    constexpr int kWriters = 8, kRounds = 3;
    const fs::path folder = dir_ / "data" / "services" / "saved_games";
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::thread> writers;
        std::vector<Outcome> outcomes(kWriters);
        for (int w = 0; w < kWriters; ++w) {
            writers.emplace_back([&, w] { outcomes[w] = Run({"write", std::to_string(round * 100 + w), std::to_string(w), "1"}); });
        }
        for (std::thread& writer : writers) writer.join();
        for (const Outcome& outcome : outcomes) EXPECT_EQ(outcome.status, 0) << outcome.err;
        const Outcome show = Run({"show"});
        ASSERT_EQ(show.status, 0) << show.err;
        const json shown = json::parse(show.out);
        EXPECT_TRUE(shown.at("checkPasses").get<bool>());
        EXPECT_EQ(shown.at("highScore").get<int>() / 100, round);
        EXPECT_EQ(shown.at("highScore").get<int>() % 100, shown.at("wallCollisions").get<int>());
        const json metadata = json::parse(ReadText(folder / "My_Saved_Game.json"));
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name == "My_Saved_Game.json") continue;
            EXPECT_TRUE(name.ends_with(".bin")) << name;
            EXPECT_TRUE(metadata.at("versions").contains(name.substr(14, name.size() - 18))) << name << " is named by nothing";
        }
    }
}

TEST_F(SavegameToolTest, ABadCommandLinePrintsTheUsage) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"write", "1", "2"}, {"write", "1", "2", "x"}, {"write", "1", "2", "3000000000"}, {"show", "x"},
             {"load"}, {"--frobnicate", "show"}}) {
        const Outcome run = Run(args);
        EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
        EXPECT_NE(run.err.find("usage: sploof-savegame"), std::string::npos);
    }
}

TEST_F(SavegameToolTest, ItsMessagesStayShortAndALostLogFailsTheCommand) {
    const std::string longValue(120000, 'x');
    const Outcome log = Run({"--log", (dir_ / "missing" / longValue).string(), "list"});
    EXPECT_EQ(log.status, 1);
    EXPECT_LE(log.err.size(), 300u) << log.err.substr(0, 300);
    EXPECT_NE(log.err.find("xxx..."), std::string::npos) << log.err.substr(0, 300);
    const Outcome folder = support::RunProgram({"--data-dir", longValue, "list"}, {}, {}, SPLOOF_SAVEGAME_BINARY);
    EXPECT_EQ(folder.status, 1);
    EXPECT_LE(folder.err.size(), 300u) << folder.err.substr(0, 300);

    const Outcome full = Run({"--log", "/dev/full", "write", "1", "2", "3"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "sploof-savegame: cannot write the log file '/dev/full': No space left on device\n");
}

}  // namespace
