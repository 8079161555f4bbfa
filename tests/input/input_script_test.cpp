// The scripted-input format: what it accepts and how it refuses a malformed script.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/input/input_script.h"

namespace {

using engine::InputAction;
using engine::InputScript;
using engine::InputScriptError;

TEST(InputScriptTest, ReadsActionsWithCommentsBlankLinesAndFingers) {
    const InputScript script = InputScript::Parse(
        "# a drag\n\n  frame 3 down 10.5 -2\t# left of the view\r\nframe 3 move 50% 1e2 finger 0\n"
        "time 1.25 down 0 0 finger 7\ntime 2 cancel finger 7\nframe 9 up 1 2\n",
        "ok.txt");
    ASSERT_EQ(script.actions().size(), 5u);
    const InputAction& first = script.actions()[0];
    EXPECT_EQ(first.line, 3);
    EXPECT_EQ(first.frame, 3);
    EXPECT_EQ(first.kind, InputAction::Kind::Down);
    EXPECT_EQ(first.x, 10.5f);
    EXPECT_EQ(first.y, -2.0f);
    EXPECT_TRUE(script.actions()[1].xPercent);
    EXPECT_EQ(script.actions()[1].y, 100.0f);
    EXPECT_EQ(script.actions()[2].when, InputAction::When::Time);
    EXPECT_EQ(script.actions()[2].time, 1.25);
    EXPECT_EQ(script.actions()[2].fingerId, 7);
    EXPECT_EQ(script.actions()[3].kind, InputAction::Kind::Cancel);
}

struct Malformed {
    const char* text;
    const char* message;
};

class MalformedScriptTest : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedScriptTest, IsRefusedWithAMessageNamingTheLine) {
    try {
        InputScript::Parse(GetParam().text, "bad.txt");
        FAIL() << "accepted";
    } catch (const InputScriptError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedScriptTest,
    ::testing::Values(
        Malformed{"at 3 down 1 1\n", "bad.txt:1: expected 'frame' or 'time', found 'at'"},
        Malformed{"frame 1 down 1 1\nframe x up 1 1\n", "bad.txt:2: expected a frame number (1 or more), found 'x'"},
        Malformed{"frame 0 down 1 1\n", "bad.txt:1: expected a frame number (1 or more), found '0'"},
        Malformed{"time -1 down 1 1\n", "bad.txt:1: expected a time in seconds (0 or more), found '-1'"},
        Malformed{"time inf down 1 1\n", "bad.txt:1: expected a time in seconds (0 or more), found 'inf'"},
        Malformed{"frame 2 tap 1 1\n", "bad.txt:1: expected down, move, up, cancel or key, found 'tap'"},
        Malformed{"frame 2 down 1\n", "bad.txt:1: expected y at the end of the line"},
        Malformed{"frame 2 down 1 nan\n", "bad.txt:1: expected y (a number of pixels or a percentage), found 'nan'"},
        Malformed{"frame 2 down 1 2 3\n", "bad.txt:1: expected 'finger' or the end of the line, found '3'"},
        Malformed{"frame 2 down 1 2 finger -1\n", "bad.txt:1: expected a finger number (0 or more), found '-1'"},
        Malformed{"frame 2 down 1 2 finger 1 now\n", "bad.txt:1: unexpected 'now' after the finger number"},
        Malformed{"frame 5 down 1 1\nframe 4 up 1 1\n", "bad.txt:2: frame 4 comes before frame 5 of an earlier line"},
        Malformed{"time 2 down 1 1\ntime 1 up 1 1\n", "bad.txt:2: this time comes before the time of an earlier line"},
        Malformed{"frame 1 move 1 1\n", "bad.txt:1: finger 0 is not down"},
        Malformed{"frame 1 down 1 1\n# fine\nframe 2 down 2 2\n", "bad.txt:3: finger 0 is already down"},
        Malformed{"frame 1 down 1 1\nframe 2 up 1 1\nframe 3 up 1 1\n", "bad.txt:3: finger 0 is not down"}));

TEST(InputScriptTest, MissingFileIsRefused) {
    try {
        InputScript::Load("/nonexistent/script.txt");
        FAIL() << "loaded";
    } catch (const InputScriptError& error) {
        EXPECT_EQ(std::string(error.what()), "/nonexistent/script.txt: cannot read the input script");
    }
}

}  // namespace
