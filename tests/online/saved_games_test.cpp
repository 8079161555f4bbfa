// Cloud saved games through the network client and a real server: two devices of one player
// write the same saved game, and the stale write resolves the conflict; another player's
// device never sees nor changes it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "online/online_test.h"

namespace online {
namespace {

using gameservices::ConflictChoice;
using gameservices::SavedGame;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

Bytes BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The helpers turn the client's callback calls into plain calls: each starts a request, runs
// frames until its callback has fired, and returns what the callback stored. All of them work on
// one slot name, so devices of one player meet in the same saved game.
class SavedGamesOnlineTest : public OnlineTest {
protected:
    /// A second device of the player of `device`: its device secret copied over.
    std::unique_ptr<OnlineClient> SecondDevice(const std::string& device, const std::string& second) {
        // The folder must exist before copy_file, which creates no parents, and the secret must be
        // in place before the client is built on that folder. copy_file also throws when the
        // target is already there, so this works once per second device.
        std::filesystem::create_directories(Device(second) / "services");
        std::filesystem::copy_file(Device(device) / "services" / "device_secret",
                                   Device(second) / "services" / "device_secret");
        return Client(second);
    }

    static SavedGame Open(OnlineClient& device, gameservices::SavedGamesClient::ConflictResolver resolver = {}) {
        // The error text doubles as the "answered" flag: any answer overwrites "no answer", a
        // success with an empty string, so the wait ends on failure as well as on success.
        std::optional<SavedGame> opened;
        std::string error = "no answer";
        auto done = [&](const std::optional<SavedGame>& game, const std::string& e) {
            opened = game;
            error = e;
        };
        // An empty resolver selects the automatic policy; a given one is moved into the client at
        // open, though a conflict may arise only at a later write.
        if (resolver) {
            device->SavedGames().OpenWithManualConflictResolution("Slot_1", true, std::move(resolver), done);
        } else {
            device->SavedGames().OpenWithAutomaticConflictResolution("Slot_1", done);
        }
        EXPECT_TRUE(device.DriveUntil([&] { return error != "no answer"; }));
        EXPECT_TRUE(opened) << error;
        return opened.value_or(SavedGame{});
    }

    // The result is what the client answers with, or nullopt when the write failed. `game` should
    // come from an Open made at the moment whose version the write is meant to build on.
    static std::optional<SavedGame> Write(OnlineClient& device, const SavedGame& game, const std::string& data,
                                          std::chrono::milliseconds played) {
        std::optional<SavedGame> written;
        bool answered = false;
        device->SavedGames().WriteDataWithMetadata(game, BytesOf(data), {std::nullopt, played},
                                                   [&](const std::optional<SavedGame>& g, const std::string& error) {
                                                       written = g;
                                                       answered = true;
                                                       EXPECT_TRUE(error.empty()) << error;
                                                   });
        EXPECT_TRUE(device.DriveUntil([&] { return answered; }));
        return written;
    }

    static std::string Read(OnlineClient& device, const SavedGame& game) {
        std::string data;
        bool answered = false;
        device->SavedGames().ReadData(game, [&](const auto&, std::span<const std::uint8_t> bytes, const std::string& e) {
            // The span only views the bytes, so they are copied out before the callback returns.
            data.assign(bytes.begin(), bytes.end());
            answered = true;
            EXPECT_TRUE(e.empty()) << e;
        });
        EXPECT_TRUE(device.DriveUntil([&] { return answered; }));
        return data;
    }
};

TEST_F(SavedGamesOnlineTest, AStaleWriteRunsTheResolverWithTheServersCopy) {
    auto phone = Client("phone");
    ASSERT_TRUE(phone->SignIn());
    auto tablet = SecondDevice("phone", "tablet");
    ASSERT_TRUE(tablet->SignIn());
    ASSERT_EQ((*tablet)->player()->id, (*phone)->player()->id);

    int conflicts = 0;
    std::string remoteSeen;
    // Both devices open before either writes, so they start from the same version and the phone's
    // later write is the stale one.
    const SavedGame onPhone = Open(*phone, [&](const SavedGame&, std::span<const std::uint8_t>, const SavedGame&,
                                               std::span<const std::uint8_t> remote) {
        ++conflicts;
        remoteSeen.assign(remote.begin(), remote.end());
        // Base is the phone's own copy here, and remote is the one the tablet stored.
        return ConflictChoice::Base;
    });
    const SavedGame onTablet = Open(*tablet);
    ASSERT_TRUE(Write(*tablet, onTablet, "tablet's run", 5min));
    ASSERT_TRUE(Write(*phone, onPhone, "phone's run", 3min));  // against the version before the tablet's
    EXPECT_EQ(conflicts, 1);
    EXPECT_EQ(remoteSeen, "tablet's run");
    EXPECT_EQ(Read(*tablet, Open(*tablet)), "phone's run");  // the resolver kept the phone's
}

TEST_F(SavedGamesOnlineTest, TheAutomaticPolicyKeepsTheLongerPlayedCopy) {
    struct Case {
        std::chrono::milliseconds phonePlayed;
        const char* kept;
    };
    // The tablet's copy always has 5 minutes: against the phone's 2 the tablet's stays, against 9
    // the phone's replaces it.
    for (const Case& c : {Case{2min, "tablet's run"}, Case{9min, "phone's run"}}) {
        auto phone = Client("phone");
        ASSERT_TRUE(phone->SignIn());
        // The second pass reuses the folders and the server's state of the first, so the tablet
        // already has its secret and must not be copied again.
        auto tablet = std::filesystem::exists(Device("tablet")) ? Client("tablet") : SecondDevice("phone", "tablet");
        ASSERT_TRUE(tablet->SignIn());
        const SavedGame onPhone = Open(*phone);
        // The tablet opens afresh right before writing, so only the phone's handle, opened
        // earlier, is out of date.
        ASSERT_TRUE(Write(*tablet, Open(*tablet), "tablet's run", 5min));
        const auto written = Write(*phone, onPhone, "phone's run", c.phonePlayed);
        // The write answers with a saved game even in the pass where the phone's data loses.
        ASSERT_TRUE(written);
        EXPECT_EQ(Read(*phone, Open(*phone)), c.kept) << c.phonePlayed.count();
    }
}

TEST_F(SavedGamesOnlineTest, AnotherPlayerNeitherReadsNorWritesThePlayersSavedGame) {
    auto ann = Client("ann"), eve = Client("eve");
    ASSERT_TRUE(ann->SignIn());
    ASSERT_TRUE(eve->SignIn());
    ASSERT_TRUE(Write(*ann, Open(*ann), "ann's progress", 5min));

    const SavedGame evesOwn = Open(*eve);  // the same name opens Eve's own, empty saved game
    EXPECT_EQ(Read(*eve, evesOwn), "");
    ASSERT_TRUE(Write(*eve, evesOwn, "eve's progress", 1min));
    // Ann's copy is read after Eve's write, so an overwrite under the shared slot name would show
    // here.
    EXPECT_EQ(Read(*ann, Open(*ann)), "ann's progress");
    EXPECT_EQ(Read(*eve, Open(*eve)), "eve's progress");
    // One row for each player, although both used the same name.
    EXPECT_EQ(server_.Count("SELECT count(*) FROM saved_games"), 2);
}

}  // namespace
}  // namespace online
