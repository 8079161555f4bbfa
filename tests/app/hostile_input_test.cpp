// The built program against damaged or hostile files and flags: each case ends with one clear
// message and a non-zero exit, or plays on, and never hangs, crashes or loses the player's data.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/read_text.h"
#include "support/record_digest.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const fs::path kAssets = fs::path(SPLOOF_TEST_DIR) / ".." / "assets";

struct Outcome {
    int status = -1;  // exit status; -1 when killed by a signal or by the time guard
    std::string err;
};

void WriteFile(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

class HostileInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("sploof-hostile-" + std::to_string(::getpid()) + "-" + test->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Data() const { return dir_ / "data"; }

    // Runs the program headless for a few frames from `workDir`; a run that has not ended
    // after a minute is killed and counts as a hang.
    Outcome Run(std::vector<std::string> arguments, const fs::path& workDir = {}) const {
        std::vector<std::string> argv{SPLOOF_BINARY, "--headless", "--fixed-dt", "0.0166667", "--seed", "1",
                                      "--data-dir", Data().string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> raw;
        for (std::string& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        const fs::path errFile = dir_ / "stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
        Outcome outcome;
        pid_t pid = 0;
        if (posix_spawn(&pid, SPLOOF_BINARY, &actions, nullptr, raw.data(), environ) == 0) {
            int status = 0;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (::waitpid(pid, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    ::kill(pid, SIGKILL);
                    ::waitpid(pid, &status, 0);
                    ADD_FAILURE() << "the program hung";
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        outcome.err = support::ReadText(errFile);
        return outcome;
    }

    fs::path dir_;
};

// A scene of one object, the given templates section (a JSON text) and physics section.
std::string Scene(const std::string& templates, const std::string& physics = "{}") {
    return R"({"physics": )" + physics + R"(, "objects": [{"name": "Root"}], "templates": )" + templates + "}";
}

std::string Nested(char open, char close, int depth, const std::string& inner) {
    return std::string(static_cast<std::size_t>(depth), open) + inner + std::string(static_cast<std::size_t>(depth), close);
}

std::string NestedChildren(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"name": "c", "children": [)";
    text += R"({"name": "leaf"})";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text;
}

struct SceneCase {
    const char* name;
    std::string text;
    std::string message;  // what follows "sploof: <file>: "
};

TEST_F(HostileInputTest, EveryBrokenSceneFileStopsWithOneShortMessageAndStatusOne) {
    const std::string longName(1 << 20, 'W');
    const std::string platform = R"({"name": "P", "components": [{"type": "PlatformSpawner", "platforms": ["P", "P", "P", "P", "P"]}]})";
    const SceneCase cases[] = {
        {"number beyond a double", R"({"objects": [{"name": "A", "position": [1e309, 0]}]})",
         "/: unusable JSON: [json.exception.out_of_range.406] number overflow parsing '1e309'"},
        {"root-only path inside a template",
         Scene(R"({"P": {"name": "P", "children": [{"name": "Child"}],
                   "components": [{"type": "SmoothFollowTarget", "target": "P/Child"}]}})"),
         "/templates/P/components/0/target: reference to nothing: no object at \"P/Child\" (inside a template, name "
         "its own objects by \"~/\" paths)"},
        {"values nested 100,000 deep in a template",
         Scene(R"({"T": {"name": "T", "position": )" + Nested('[', ']', 100000, "0") + "}}"),
         "/: values nested too deep at line 1, column 218 (expected at most 128 levels of arrays and objects)"},
        {"children nested 50,000 deep", R"({"objects": [)" + NestedChildren(50000) + "]}",
         "/: values nested too deep at line 1, column 1715 (expected at most 128 levels of arrays and objects)"},
        {"template that spawns itself", Scene(R"({"P": )" + platform + "}"),
         "/templates/P: a template that spawns itself (\"P\" -> \"P\"); expected templates that clone only other "
         "templates"},
        {"physics step of a nanosecond", Scene("{}", R"({"step": 1e-9})"),
         "/physics/step: expected a number of seconds from 0.001 to 1"},
        {"control characters quoted", R"({"objects": [{"name": "A", "bad\u0000key\nx": 1}]})",
         "/objects/0/bad\\u0000key\\u000ax: unknown key \"bad\\u0000key\\u000ax\" of an object"},
        {"unknown type quoted short", R"({"objects": [{"name": "A", "components": [{"type": ")" + std::string(1000, 'W') + R"("}]}]})",
         "/objects/0/components/0/type: unknown component type \"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW...\""},
        {"unbounded text refused", R"({"objects": [{"name": "A", "components": [{"type": ")" + longName + R"("}]}]})",
         "/objects/0/components/0/type: a text of " + std::to_string(longName.size()) +
             " bytes (names and texts in a scene file hold at most 1024 bytes)"},
    };
    for (const SceneCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir_ / "scene.json";
        WriteFile(file, c.text);
        const Outcome run = Run({"--frames", "5", "--scene", file.string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "sploof: " + file.string() + ": " + c.message + "\n");
    }
}

TEST_F(HostileInputTest, FilesThatAreNotRegularFilesAreRefusedAtOnce) {
    fs::create_directories(dir_ / "folder");
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    struct FlagCase {
        const char* name;
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::string folder = (dir_ / "folder").string(), fifo = (dir_ / "fifo").string();
    const FlagCase cases[] = {
        {"scene folder", {"--scene", folder}, folder + ": /: cannot read the scene file: it is a folder, not a regular file"},
        {"scene FIFO", {"--scene", fifo}, fifo + ": /: cannot read the scene file: it is a FIFO, not a regular file"},
        {"input endless device", {"--input", "/dev/zero"},
         "/dev/zero: cannot read the input script: it is a device, not a regular file"},
        {"input folder", {"--input", folder}, folder + ": cannot read the input script: it is a folder, not a regular file"},
        {"input FIFO", {"--input", fifo}, fifo + ": cannot read the input script: it is a FIFO, not a regular file"},
        {"screenshot on a full disk", {"--screenshot", "/dev/full"}, "cannot write the screenshot '/dev/full'"},
        {"data folder that is a file", {"--data-dir", "/dev/null"}, "cannot use '/dev/null' for the player's files"},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments{"--frames", "3"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const Outcome run = Run(arguments);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.status, -1);
        EXPECT_NE(run.err.find("sploof: " + c.message), std::string::npos) << run.err;
    }
}

TEST_F(HostileInputTest, SceneGivenRelativeToTheAssetFolderFindsItsAssets) {
    const Outcome run = Run({"--frames", "3", "--scene", "scenes/game.json"}, kAssets);
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(HostileInputTest, DamagedPlayerFilesAreTouchedOnlyByALaunchThatLoadsItsScene) {
    // A good record beside one unusable entry, and a leaderboard the same.
    Json prefs = {{"Sploof.highScore", 12}, {"Sploof.gameCount", 3}, {"Sploof.wallCollisions", 2},
                  {"Sploof.GameString", support::RecordDigest(12, 3, 2)}, {"junk", true}};
    const std::string original = prefs.dump();
    WriteFile(Data() / "prefs.json", original);
    const fs::path board = Data() / "services" / "leaderboards.json";
    const Json goodEntry = {{"playerId", "local-player"}, {"name", "Player"}, {"score", 12}, {"date", "d"}};
    const std::string boardText = Json{{"CgkIq5v7sPwREAIQAA", {goodEntry, {{"playerId", 7}}}}}.dump();
    fs::create_directories(board.parent_path());
    WriteFile(board, boardText);

    const Outcome refused = Run({"--frames", "3", "--scene", (dir_ / "missing.json").string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(support::ReadText(Data() / "prefs.json"), original);
    EXPECT_FALSE(fs::exists(Data() / "prefs.json.damaged"));
    EXPECT_EQ(support::ReadText(board), boardText);
    EXPECT_FALSE(fs::exists(fs::path(board) += ".damaged"));

    const Outcome played = Run({"--frames", "3", "--log", "-"});
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_NE(played.err.find("is damaged (neither a text nor a 32-bit integer, dropped: \"junk\" (boolean)); set aside"),
              std::string::npos)
        << played.err;
    EXPECT_EQ(played.err.find("tampered"), std::string::npos) << played.err;
    EXPECT_EQ(support::ReadText(Data() / "prefs.json.damaged"), original);
    prefs.erase("junk");
    EXPECT_EQ(Json::parse(support::ReadText(Data() / "prefs.json")), prefs);
    EXPECT_EQ(support::ReadText(fs::path(board) += ".damaged"), boardText);
    EXPECT_EQ(Json::parse(support::ReadText(board)), Json({{"CgkIq5v7sPwREAIQAA", {goodEntry}}}));
}

TEST_F(HostileInputTest, PreferencesThatAreAFolderOrUnreadableLetTheGameStart) {
    for (const char* kind : {"folder", "read error"}) {
        SCOPED_TRACE(kind);
        fs::remove_all(Data());
        fs::create_directories(Data());
        if (std::string(kind) == "folder") {
            fs::create_directories(Data() / "prefs.json" / "inside");
        } else {
            fs::create_symlink("/proc/self/mem", Data() / "prefs.json");
        }
        const Outcome run = Run({"--frames", "3", "--log", "-"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("prefs.json is damaged"), std::string::npos) << run.err;
        EXPECT_TRUE(fs::is_regular_file(Data() / "prefs.json"));
    }
}

}  // namespace
