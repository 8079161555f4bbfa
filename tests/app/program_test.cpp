// The built program, run as a player or a script would: a headless fixed-step run of the sample
// scene, broken scene files, and a bad command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

using Outcome = support::ProgramRun;
using support::RunProgram;

// A folder of this test process's own, removed when it ends.
const fs::path& WorkDir() {
    static const support::TempFolder folder("app");
    return folder.path();
}

// The player's files of a run go to a scratch folder, never the user's own.
std::string DataDir() { return (WorkDir() / "data").string(); }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The sample scene's loggers, "Logger" and its child "Child"; other systems may log beside them.
std::vector<std::string> LoggerLines(const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& line : Lines(text)) {
        if (line.starts_with("Logger: ") || line.starts_with("Child: ")) lines.push_back(line);
    }
    return lines;
}

TEST(ProgramTest, HeadlessFixedStepRunOfTheSampleSceneLogsTheFrameOrder) {
    const std::string scene = std::string(SPLOOF_ASSET_DIR) + "/scenes/sample.json";
    const Outcome run = RunProgram({"--scene", scene, "--headless", "--frames", "120", "--fixed-dt", "0.0166667",
                                    "--log", "-", "--data-dir", DataDir()});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> laterFrame = {
        "Logger: Update frame {}", "Child: Update frame {}", "Logger: task after next frame frame {}",
        "Logger: LateUpdate frame {}", "Child: LateUpdate frame {}", "Logger: task at end of frame frame {}"};
    std::vector<std::string> expected = {
        "Logger: Awake frame 0", "Child: Awake frame 0", "Logger: OnEnable frame 0", "Child: OnEnable frame 0",
        "Logger: Start frame 1", "Child: Start frame 1", "Logger: Update frame 1", "Child: Update frame 1",
        "Logger: LateUpdate frame 1", "Child: LateUpdate frame 1", "Logger: task at end of frame frame 1"};
    for (const char* frame : {"2", "3"}) {
        for (std::string line : laterFrame) expected.push_back(line.replace(line.find("{}"), 2, frame));
    }
    EXPECT_EQ(LoggerLines(run.err), expected);  // the loggers fall silent after frame 3
}

struct BrokenScene {
    const char* file;
    const char* message;  // after "sploof: <path>: "
};

class BrokenSceneTest : public ::testing::TestWithParam<BrokenScene> {};

TEST_P(BrokenSceneTest, ExitsWithTheLoadMessage) {
    const std::string path = std::string(SPLOOF_TEST_DIR) + "/app/fixtures/" + GetParam().file;
    const Outcome run = RunProgram({"--headless", "--frames", "5", "--data-dir", DataDir(), "--scene", path});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "sploof: " + path + ": " + GetParam().message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenSceneTest,
    ::testing::Values(BrokenScene{"unknown_component.json", "/objects/1/components/0/type: unknown component type \"Wobble\""},
                      BrokenScene{"wrong_type.json", "/objects/0/components/0/frameTask: expected true or false, found a text"},
                      BrokenScene{"malformed.json", "/: malformed JSON at line 3, column 21"},
                      BrokenScene{"missing.json", "/: cannot read the scene file"}),
    [](const auto& info) {
        std::string name = fs::path(info.param.file).stem().string();
        std::erase(name, '_');
        return name;
    });

struct BadCommandLine {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
};

class BadCommandLineTest : public ::testing::TestWithParam<BadCommandLine> {};

TEST_P(BadCommandLineTest, ExitsWithStatusTwoAndTheUsage) {
    const Outcome run = RunProgram(GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_GE(lines.size(), 2u) << run.err;
    EXPECT_EQ(lines[0], std::string("sploof: ") + GetParam().message);
    EXPECT_TRUE(lines[1].starts_with("usage: sploof ")) << lines[1];
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLineTest,
    ::testing::Values(BadCommandLine{"UnknownFlag", {"--turbo"}, "unknown option '--turbo'"},
                      BadCommandLine{"FramesNotANumber", {"--frames", "abc"}, "bad value for --frames: 'abc'"},
                      BadCommandLine{"NegativeFixedDt", {"--fixed-dt", "-1"}, "bad value for --fixed-dt: '-1'"},
                      BadCommandLine{"MissingValue", {"--headless", "--frames"}, "--frames needs a value"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(ProgramTest, HelpNamesTheTitleScreenAsTheDefaultScene) {
    const support::ProgramRun run = support::RunProgram({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("--scene FILE       scene file to load (default: the title screen)\n"), std::string::npos)
        << run.out;
}

}  // namespace
