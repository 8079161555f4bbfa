// Replays through the built program: a bot's run recorded and played back gives the same log
// and score; --verify reports it; a touch or a frame time changed is caught; a run played in a
// real window with real frame times verifies headless; damaged, foreign, other-version and
// other-course files are refused with one line; the export opens; the popup's Replay button.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/engine/replay/replay_file.h"
#include "platform/engine/replay/replay_streams.h"
#include "support/read_text.h"
#include "support/run_program.h"
#include "support/virtual_display.h"

namespace {
namespace fs = std::filesystem;
using engine::replay::Replay;
using support::ProgramRun;
using support::RunProgram;
using support::TempFolder;

const std::string kRush = std::string(SPLOOF_ASSET_DIR) + "/scenes/rush.json";

/// The bot plays Rush (two game overs and a third run within 2400 frames with this seed).
ProgramRun RecordBot(const TempFolder& folder, const std::string& name, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--scene", kRush, "--headless", "--autoplay", "--seed", "2", "--frames", "2400",
                                     "--data-dir", (folder.path() / ("data-" + name)).string(),
                                     "--record", (folder.path() / (name + ".rpl")).string(),
                                     "--log", (folder.path() / (name + ".log")).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(args);
}

Replay Read(const fs::path& file) {
    Replay replay;
    EXPECT_EQ(engine::replay::Decode(support::ReadText(file), replay), "") << file;
    return replay;
}

void Write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int JsonInt(const std::string& json, const std::string& key) {
    std::smatch match;
    if (!std::regex_search(json, match, std::regex("\"" + key + "\":(-?[0-9]+)"))) return -1;
    return std::stoi(match[1]);
}

ProgramRun Verify(const fs::path& file) { return RunProgram({"--replay", file.string(), "--verify"}); }

class ReplayTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder("replay");
        const ProgramRun run = RecordBot(*folder_, "bot", {"--fixed-dt", "0.0166667"});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    static void TearDownTestSuite() { delete folder_; }
    static fs::path Bot() { return folder_->path() / "bot.rpl"; }
    static TempFolder* folder_;
};
TempFolder* ReplayTest::folder_ = nullptr;

TEST_F(ReplayTest, ABotRunPlaysBackHeadlessWithTheSameLogAndVerifiesItsScore) {
    const fs::path playLog = folder_->path() / "play.log";
    const ProgramRun play = RunProgram({"--replay", Bot().string(), "--headless", "--log", playLog.string()});
    ASSERT_EQ(play.status, 0) << play.err;
    const std::string recorded = support::ReadText(folder_->path() / "bot.log");
    EXPECT_GT(recorded.size(), 500u);
    EXPECT_EQ(support::ReadText(playLog), recorded);

    const Replay replay = Read(Bot());
    const ProgramRun verify = Verify(Bot());
    EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
    EXPECT_EQ(JsonInt(verify.out, "score"), replay.header.claimedScore);
    EXPECT_EQ(JsonInt(verify.out, "claimed"), replay.header.claimedScore);
    EXPECT_EQ(JsonInt(verify.out, "frames"), 2400);
    EXPECT_EQ(JsonInt(verify.out, "gameOvers"), 2);
    EXPECT_NE(verify.out.find("\"reproduced\":true"), std::string::npos) << verify.out;
    EXPECT_NE(verify.out.find("\"course\":\"scenes/rush.json\""), std::string::npos) << verify.out;
    EXPECT_EQ(std::count(verify.out.begin(), verify.out.end(), '\n'), 1);

    // The library kept each game over and the run that was left at the end; the best verifies.
    const fs::path replays = folder_->path() / "data-bot" / "replays";
    EXPECT_TRUE(fs::exists(replays / "last-02.sploofreplay"));
    EXPECT_FALSE(fs::exists(replays / "last-03.sploofreplay"));
    EXPECT_EQ(Verify(replays / "best-rush.sploofreplay").status, 0);
}

Replay WithReleaseMoved(const Replay& original, int release) {
    engine::replay::EventReader reader(original.events);
    engine::replay::EventWriter writer;
    std::int64_t frame = 0;
    engine::InputEvent event;
    int releases = 0;
    while (reader.Next(frame, event)) {
        if (event.kind == engine::InputEvent::Kind::Up && releases++ == release) event.position.x += 1.0f;
        writer.Append(frame, event);
    }
    Replay changed = original;
    changed.events = writer.bytes();
    return changed;
}

Replay WithFrameTimeChanged(const Replay& original, std::int64_t changedFrame, double by) {
    engine::replay::FrameTimeReader reader(original.frameTimes);
    engine::replay::FrameTimeWriter writer;
    double seconds = 0;
    for (std::int64_t frame = 0; reader.Next(seconds); ++frame) writer.Append(frame == changedFrame ? seconds + by : seconds);
    Replay changed = original;
    changed.frameTimes.clear();
    writer.WriteTo(changed.frameTimes);
    return changed;
}

// What a changed input does. The run is decided by what the game can feel: the third release
// (a fling) moved one pixel to the right flings the blob a little differently, and the run
// verifies to 6 instead of 8 and is refused. The first release (the tap on Play) moved by a
// pixel still presses Play, and a frame 0.1 ms longer (frame 600, mid-flight) moves no physics
// step the bot's touches depend on: those replays reproduce exactly, the same log and score.
TEST_F(ReplayTest, OneTouchMovedByAPixelOrOneFrameTimeChangedVerifiesAsTheGameFeelsIt) {
    const Replay original = Read(Bot());
    ASSERT_EQ(original.header.claimedScore, 8);
    const fs::path originalLog = folder_->path() / "original.log";
    ASSERT_EQ(RunProgram({"--replay", Bot().string(), "--headless", "--log", originalLog.string()}).status, 0);
    struct Case {
        const char* what;
        Replay changed;
        int score;
        bool sameLog;
    };
    const Case cases[] = {
        {"the third release moved by a pixel", WithReleaseMoved(original, 2), 6, false},
        {"the tap on Play moved by a pixel", WithReleaseMoved(original, 0), 8, true},
        {"frame 600 longer by 0.1 ms", WithFrameTimeChanged(original, 600, 0.0001), 8, true},
    };
    for (const Case& c : cases) {
        const fs::path file = folder_->path() / "changed.rpl";
        const fs::path log = folder_->path() / "changed.log";
        Write(file, engine::replay::Encode(c.changed));
        const ProgramRun verify = RunProgram({"--replay", file.string(), "--verify", "--log", log.string()});
        EXPECT_EQ(JsonInt(verify.out, "score"), c.score) << c.what << ": " << verify.out << verify.err;
        EXPECT_EQ(verify.status, c.score == 8 ? 0 : 1) << c.what;
        EXPECT_EQ(support::ReadText(log) == support::ReadText(originalLog), c.sameLog) << c.what;
    }
}

TEST_F(ReplayTest, DamagedForeignAndOtherVersionOrCourseFilesAreRefusedWithOneLine) {
    const std::string bytes = support::ReadText(Bot());
    const Replay original = Read(Bot());
    Replay otherVersion = original;
    otherVersion.header.gameVersion = "0.0.9";
    Replay otherCourse = original;
    otherCourse.header.courseDigest[0] ^= 1;
    Replay missingCourse = original;
    missingCourse.header.course = "scenes/gone.json";
    std::string flipped = bytes;
    flipped[bytes.size() / 2] ^= 0x10;
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    };
    const Case cases[] = {
        {"empty", "", "not a replay file"},
        {"the magic only", bytes.substr(0, 8), "truncated"},
        {"cut in the header", bytes.substr(0, 40), "checksum"},
        {"cut in the streams", bytes.substr(0, bytes.size() - 100), "checksum"},
        {"one bit flipped", flipped, "checksum"},
        {"a scene file", support::ReadText(kRush), "not a replay file"},
        {"another version", engine::replay::Encode(otherVersion), "recorded by sploof 0.0.9, this is"},
        {"another course content", engine::replay::Encode(otherCourse), "has changed since it was recorded"},
        {"a course that is not here", engine::replay::Encode(missingCourse), "is not here"},
    };
    for (const Case& c : cases) {
        const fs::path file = folder_->path() / "damaged.rpl";
        Write(file, c.bytes);
        for (const bool verify : {false, true}) {
            std::vector<std::string> args = {"--replay", file.string(), "--headless"};
            if (verify) args.push_back("--verify");
            const ProgramRun run = RunProgram(args);
            EXPECT_EQ(run.status, 1) << c.what;
            EXPECT_EQ(run.out, "") << c.what;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.what << ": " << run.err;
            EXPECT_NE(run.err.find(c.says), std::string::npos) << c.what << ": " << run.err;
        }
    }
}

TEST_F(ReplayTest, TheExportedGifOpensWithAPictureEveryTenthOfASecondOfTheRun) {
    const fs::path picture = folder_->path() / "run.gif";
    const ProgramRun run = RunProgram({"--replay", Bot().string(), "--export", picture.string(), "--fps", "10",
                                       "--size", "108x192"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("wrote"), std::string::npos) << run.err;

    // One picture at each tenth of a second of played game time, from the first frame on.
    const Replay replay = Read(Bot());
    engine::replay::FrameTimeReader times(replay.frameTimes);
    double seconds = 0, played = 0, next = 0;
    int expected = 0;
    while (times.Next(seconds)) {
        played += std::min(seconds, 1.0 / 3.0);
        if (played + 1e-9 >= next) {
            ++expected;
            next += 0.1;
        }
    }
    int error = 0;
    GifFileType* gif = DGifOpenFileName(picture.c_str(), &error);
    ASSERT_NE(gif, nullptr) << GifErrorString(error);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
    EXPECT_EQ(gif->SWidth, 108);
    EXPECT_EQ(gif->SHeight, 192);
    EXPECT_EQ(gif->ImageCount, expected);
    int hundredths = 0;
    for (int i = 0; i < gif->ImageCount; ++i) {
        GraphicsControlBlock control;
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
        hundredths += control.DelayTime;
        EXPECT_EQ(gif->SavedImages[i].ImageDesc.Width, 108);
    }
    EXPECT_EQ(hundredths, expected * 10);
    DGifCloseFile(gif, &error);

    const ProgramRun webp = RunProgram({"--replay", Bot().string(), "--export", (folder_->path() / "run.webp").string()});
    EXPECT_EQ(webp.status, 1);
    EXPECT_NE(webp.err.find("only animated GIF"), std::string::npos) << webp.err;
}

// The popup's Replay button: a run left to the wave (no fling) ends at frame 572; the popup is
// back by 11.2 s, and the tap at 12 s on its Replay button plays that run again in the course,
// on a copy of the preferences it started with, then the course comes back, the player's own
// record untouched and no replay kept of the watching.
TEST(ReplayWatchTest, ThePopupsReplayButtonWatchesTheBestRunAndTheCourseComesBack) {
    const TempFolder folder("replay-watch");
    std::ofstream(folder.path() / "input.txt") << "time 2.0 down 50% 57.3%\ntime 2.1 up 50% 57.3%\n"
                                                  "time 12.0 down 75% 45.8%\ntime 12.1 up 75% 45.8%\n";
    const ProgramRun run = RunProgram({"--headless", "--scene", kRush, "--fixed-dt", "0.0166667", "--seed", "3",
                                       "--frames", "2000", "--input", (folder.path() / "input.txt").string(),
                                       "--data-dir", (folder.path() / "data").string(), "--log",
                                       (folder.path() / "log.txt").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string log = support::ReadText(folder.path() / "log.txt");
    const std::size_t watching = log.find("Replay: watching the best run of scenes/rush.json (score 0)\n");
    const std::size_t back = log.find("Replay: back to scenes/rush.json\n");
    ASSERT_NE(watching, std::string::npos) << log;
    ASSERT_NE(back, std::string::npos) << log;
    EXPECT_LT(watching, back);
    // The watched run's own game over, between the two.
    EXPECT_NE(log.substr(watching, back - watching).find("Game Count: 1\n"), std::string::npos) << log;
    const std::string prefs = support::ReadText(folder.path() / "data" / "prefs.json");
    EXPECT_NE(prefs.find("\"SploofRush.gameCount\": 1"), std::string::npos) << prefs;
    EXPECT_TRUE(fs::exists(folder.path() / "data" / "replays" / "last-00.sploofreplay"));
    EXPECT_FALSE(fs::exists(folder.path() / "data" / "replays" / "last-01.sploofreplay"));
}

TEST(ReplayWindowTest, ARunPlayedInAWindowWithRealFrameTimesVerifiesHeadless) {
    const auto xvfb = support::FindOnPath("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    const support::VirtualDisplay display(*xvfb);
    ASSERT_FALSE(display.display().empty()) << "Xvfb did not start";
    const TempFolder folder("replay-window");
    const ProgramRun run = RunProgram({"--scene", kRush, "--autoplay", "--frames", "900", "--data-dir",
                                       (folder.path() / "data").string(), "--record",
                                       (folder.path() / "window.rpl").string()},
                                      {"DISPLAY=" + display.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                       "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(run.status, 0) << run.err;

    const Replay replay = Read(folder.path() / "window.rpl");
    engine::replay::FrameTimeReader times(replay.frameTimes);
    double seconds = 0, first = -1;
    bool varied = false;
    while (times.Next(seconds)) {
        if (first >= 0 && seconds != first) varied = true;
        if (first < 0) first = seconds;
    }
    EXPECT_TRUE(varied) << "the window's frame times were all the same: not the real clock";
    const ProgramRun verify = Verify(folder.path() / "window.rpl");
    EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
    EXPECT_EQ(JsonInt(verify.out, "score"), replay.header.claimedScore) << verify.out;
}

}  // namespace
