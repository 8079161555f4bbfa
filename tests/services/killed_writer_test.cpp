// The local client's files under SIGKILL at random moments: a writer process keeps reporting
// scores, raising an achievement's progress, switching the ads consent (those three written in
// the background) and writing a saved game until it is killed; after every kill the files hold
// an old or a new state, never a torn one (the saved game's metadata always names bytes that
// were written with it), and nothing is ever found damaged.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "platform/ads/local_ads_client.h"
#include "platform/gameservices/local/local_achievements.h"
#include "platform/gameservices/local/local_leaderboards.h"
#include "platform/gameservices/local/local_saved_games.h"
#include "services/local_services_fixture.h"

namespace {

namespace fs = std::filesystem;
using gameservices::SavedGame;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kBoard = "CgkIq5v7sPwREAIQAA";
constexpr const char* kGame = "My_Saved_Game";

const gameservices::ServiceId& Welcome() {
    return *gameservices::GameServicesSettings::Find(gameservices::ServiceKind::Achievement, "Welcome!");
}

/// The progress that goes with the score `n`: rising with it, never complete.
double ProgressFor(std::int64_t n) { return std::min(99.0, static_cast<double>(n) * 1e-4); }

/// The data written with the description `n`: large enough that a write takes a while.
Bytes DataFor(std::int64_t n) {
    const std::string text = std::to_string(n) + ";";
    Bytes data;
    for (int i = 0; i < 2000; ++i) data.insert(data.end(), text.begin(), text.end());
    return data;
}

[[noreturn]] void WriteUntilKilled(const fs::path& services, std::int64_t from) {
    gameservices::LocalLeaderboards boards(services);
    gameservices::LocalAchievements achievements(services);
    ads::LocalAdsClient ads(services.parent_path());
    localclient::MainThreadQueue queue;
    gameservices::LocalSavedGames games(services, "writer", queue, [] { return true; });
    std::optional<SavedGame> open;
    games.OpenWithAutomaticConflictResolution(kGame, [&](const auto& game, const std::string&) { open = game; });
    std::int64_t frame = 1;
    queue.RunFrame(frame++, 0.0);
    if (!open) ::_exit(3);
    for (std::int64_t n = from;; ++n) {
        boards.Report(kBoard, {"local-player", "Player", n, "2026-12-23"});
        achievements.SetProgress(Welcome(), ProgressFor(n), "2026-12-23");
        if (n % 2 == 0) ads.GrantDataPrivacyConsent();
        else ads.RevokeDataPrivacyConsent();
        games.WriteDataWithMetadata(*open, DataFor(n), {std::to_string(n), std::nullopt}, {});
        queue.RunFrame(frame++, 0.0);
    }
}

TEST(KilledWriterTest, FilesHoldTheOldOrTheNewStateAfterEveryKill) {
    services_test::DataFolder folder("killed");
    const fs::path services = folder.services();
    fs::create_directories(services);
    std::mt19937 random(99);
    std::uniform_int_distribution<int> delayMicroseconds(0, 20000);
    std::int64_t best = 0;
    double progress = 0.0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) WriteUntilKilled(services, best + 1);
        // Every twentieth kill waits long enough for writes to get through even on a busy
        // machine, so the run always has progress to check.
        const int delay = round % 20 == 19 ? 200000 : delayMicroseconds(random);
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited with " << WEXITSTATUS(status);

        const auto ranked = gameservices::LocalLeaderboards(services).Ranked(kBoard);
        if (!ranked.empty()) {
            ASSERT_EQ(ranked.size(), 1u);
            ASSERT_GE(ranked[0].score, best);
            best = ranked[0].score;
        }
        const double percent = gameservices::LocalAchievements(services).Get(Welcome()).percent;
        ASSERT_GE(percent, progress);
        progress = percent;
        if (fs::exists(services / "ads.json")) {
            ASSERT_TRUE(ads::LocalAdsClient(folder.path()).consent().has_value());
        }
        // The saved game as its files say: the current version's metadata and its bytes.
        const fs::path meta = services / "saved_games" / (std::string(kGame) + ".json");
        if (fs::exists(meta)) {
            const nlohmann::json record = nlohmann::json::parse(services_test::ReadText(meta));
            const std::uint64_t current = record["current"].get<std::uint64_t>();
            const std::string description = record["versions"][std::to_string(current)]["description"];
            if (current > 0) {
                const std::string bytes = services_test::ReadText(
                    services / "saved_games" / (std::string(kGame) + "." + std::to_string(current) + ".bin"));
                ASSERT_EQ(Bytes(bytes.begin(), bytes.end()), DataFor(std::stoll(description))) << "data and metadata of one write";
            }
        }
        for (const auto& entry : fs::recursive_directory_iterator(services)) {
            ASSERT_NE(entry.path().extension(), ".damaged") << entry.path();
        }
    }
    EXPECT_GT(best, 0) << "the writer never got a report through";
    EXPECT_GT(progress, 0.0) << "the writer never got a progress through";
    EXPECT_TRUE(fs::exists(services / "ads.json")) << "the writer never got the consent through";
}

}  // namespace
