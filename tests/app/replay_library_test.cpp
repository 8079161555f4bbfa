// The replay library as the game uses it, on real files: runs handed over at game overs land in
// last-00 ... last-19 (the oldest rotated out) and, when they beat the best kept, in the best
// file (a tie keeps the older); a later launch reads the best back and goes on from its score.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/replay_library.h"
#include "support/run_program.h"

namespace {
namespace fs = std::filesystem;
using engine::replay::Replay;

const std::string kCourse = "scenes/rush.json";
const std::array<std::uint8_t, 32> kDigest{1, 2, 3};

/// A small replay of the course that claims `score`; `seed` tells the runs apart.
std::string RunBytes(std::int32_t score, std::uint32_t seed) {
    Replay replay;
    replay.header.gameVersion = "test";
    replay.header.course = kCourse;
    replay.header.courseDigest = kDigest;
    replay.header.seed = seed;
    replay.header.screenWidth = 540;
    replay.header.screenHeight = 960;
    replay.header.claimedScore = score;
    return engine::replay::Encode(replay);
}

std::uint32_t SeedOf(const fs::path& file) {
    Replay replay;
    EXPECT_EQ(app::ReadReplay(file, replay), "") << file;
    return replay.header.seed;
}

TEST(ReplayLibraryTest, KeepsTheLastTwentyRunsAndTheBestAcrossLaunches) {
    const support::TempFolder folder("replay-library");
    {
        app::ReplayLibrary library(folder.path());
        EXPECT_FALSE(library.OpenCourse(kCourse, kDigest, 4096));
        const std::int32_t scores[] = {3, 5, 5, 2};  // the tie does not replace the first 5
        const bool becameBest[] = {true, true, false, false};
        for (std::uint32_t run = 0; run < 22; ++run) {
            const std::int32_t score = run < 4 ? scores[run] : 1;
            std::string bytes = RunBytes(score, run);
            EXPECT_EQ(library.Keep(bytes, score), run < 4 && becameBest[run]) << "run " << run;
        }
        library.Flush();
        EXPECT_EQ(SeedOf(library.LastFile(0)), 21u);
        EXPECT_EQ(SeedOf(library.LastFile(19)), 2u);
        EXPECT_FALSE(fs::exists(folder.path() / "replays" / "last-20.sploofreplay"));
        EXPECT_EQ(SeedOf(library.BestFile(kCourse)), 1u);
        EXPECT_EQ(library.BestFile(kCourse), folder.path() / "replays" / "best-rush.sploofreplay");
    }
    // The next launch starts from the best kept; a run of another content of the course does not count it.
    app::ReplayLibrary library(folder.path());
    const auto best = library.OpenCourse(kCourse, kDigest, 4096);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->header.claimedScore, 5);
    std::string bytes = RunBytes(5, 100);
    EXPECT_FALSE(library.Keep(bytes, 5));
    bytes = RunBytes(6, 101);
    EXPECT_TRUE(library.Keep(bytes, 6));
    library.Flush();
    EXPECT_EQ(SeedOf(library.BestFile(kCourse)), 101u);
    EXPECT_EQ(SeedOf(library.LastFile(0)), 101u);
    EXPECT_EQ(SeedOf(library.LastFile(1)), 100u);

    std::array<std::uint8_t, 32> otherContent = kDigest;
    otherContent[0] ^= 1;
    EXPECT_FALSE(library.OpenCourse(kCourse, otherContent, 4096));
    bytes = RunBytes(1, 102);
    EXPECT_TRUE(library.Keep(bytes, 1));
}

}  // namespace
