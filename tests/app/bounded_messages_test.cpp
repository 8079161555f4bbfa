// The program's messages about its arguments stay short however long a value is (they quote at
// most a couple of hundred characters of it, with an ellipsis), and a log that cannot be
// written is reported as a failure, as a screenshot that cannot be written is.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

const std::string kLong(120000, 'x');

/// The longest line of `text`.
std::size_t LongestLine(const std::string& text) {
    std::istringstream lines(text);
    std::size_t longest = 0;
    for (std::string line; std::getline(lines, line);) longest = std::max(longest, line.size());
    return longest;
}

TEST(BoundedMessagesTest, EveryArgumentErrorQuotesAShortExcerptOfTheValue) {
    const support::TempFolder folder("long-values");
    const std::string data = (folder.path() / "data").string();
    const std::string missing = (folder.path() / "missing" / kLong).string();
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    const std::vector<Case> cases = {
        {{"--frames", kLong}, 2},
        {{"--size", kLong}, 2},
        {{"--" + kLong}, 2},
        {{"--headless", "--frames", "1", "--data-dir", data, "--screenshot", missing}, 1},
        {{"--headless", "--frames", "1", "--data-dir", data, "--log", missing}, 1},
        {{"--headless", "--frames", "1", "--data-dir", kLong}, 1},
        {{"--headless", "--frames", "1", "--data-dir", data, "--scene", missing}, 1},
        {{"--headless", "--frames", "1", "--data-dir", data, "--input", missing}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.size() > 1 ? c.arguments[c.arguments.size() - 2] : "unknown option");
        const support::ProgramRun run = support::RunProgram(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err.substr(0, 400);
        EXPECT_LE(LongestLine(run.err), 420u) << run.err.substr(0, 400);
        EXPECT_NE(run.err.find("xxx..."), std::string::npos) << run.err.substr(0, 400);
    }
}

TEST(BoundedMessagesTest, ALogThatCannotBeWrittenFailsTheRun) {
    const support::TempFolder folder("full-log");
    const support::ProgramRun run =
        support::RunProgram({"--headless", "--scene", std::string(SPLOOF_ASSET_DIR) + "/scenes/game.json", "--frames",
                             "100", "--fixed-dt", "0.0166667", "--data-dir", folder.path().string(), "--log", "/dev/full"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "sploof: cannot write the log file '/dev/full': No space left on device\n");
}

}  // namespace
