// The saved games of the local game-services client, driven through the saved-games interface:
// open (automatic and manual, with a conflict made by a second device), write, write with
// metadata, read, delete, fetch all and "is open".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "services/local_services_fixture.h"

namespace {

using gameservices::ConflictChoice;
using gameservices::SavedGame;
using gameservices::SavedGameMetadataUpdate;
using services_test::WriteText;
using Bytes = std::vector<std::uint8_t>;

class LocalSavedGamesTest : public services_test::LocalServicesTest {
protected:
    gameservices::SavedGamesClient& Games() { return games_->SavedGames(); }

    /// Runs frames until the answer has come (it never comes inside the request).
    template <typename Answer>
    void Await(const std::optional<Answer>& answer) {
        EXPECT_FALSE(answer) << "answered inside the request";
        for (int i = 0; i < 3 && !answer; ++i) Frames(1);
        ASSERT_TRUE(answer);
    }
    struct Opened {
        std::optional<SavedGame> game;
        std::string error;
    };
    Opened Open(const std::string& name) {
        std::optional<Opened> answer;
        Games().OpenWithAutomaticConflictResolution(name, [&](const auto& game, const std::string& error) { answer = {game, error}; });
        Await(answer);
        return *answer;
    }
    Opened OpenManually(const std::string& name, ConflictChoice choice, bool prefetch = true) {
        std::optional<Opened> answer;
        Games().OpenWithManualConflictResolution(
            name, prefetch,
            [&, choice](const SavedGame& base, std::span<const std::uint8_t> baseData, const SavedGame& remote,
                        std::span<const std::uint8_t> remoteData) {
                conflicts.push_back({base.lastWriter, Bytes(baseData.begin(), baseData.end()), remote.lastWriter,
                                     Bytes(remoteData.begin(), remoteData.end())});
                return choice;
            },
            [&](const auto& game, const std::string& error) { answer = {game, error}; });
        Await(answer);
        return *answer;
    }
    std::string Write(const SavedGame& game, const Bytes& data, std::optional<SavedGameMetadataUpdate> update = {}) {
        std::optional<std::string> error;
        auto done = [&](const std::optional<SavedGame>& written, const std::string& e) {
            error = e;
            if (written) lastWritten = *written;
        };
        if (update) Games().WriteDataWithMetadata(game, data, *update, done);
        else Games().WriteData(game, data, done);
        Await(error);
        return *error;
    }
    std::pair<Bytes, std::string> Read(const SavedGame& game) {
        std::optional<std::pair<Bytes, std::string>> answer;
        Games().ReadData(game, [&](const auto&, std::span<const std::uint8_t> data, const std::string& error) {
            answer = {Bytes(data.begin(), data.end()), error};
        });
        Await(answer);
        return *answer;
    }
    std::vector<SavedGame> FetchAll() {
        std::optional<std::vector<SavedGame>> answer;
        Games().FetchAll([&](const std::vector<SavedGame>& games, const std::string& error) {
            EXPECT_EQ(error, "");
            answer = games;
        });
        Await(answer);
        return *answer;
    }
    /// The next launch runs on another device, the one named in the settings.
    void RestartAs(const std::string& device) {
        WriteText(folder_.services() / "settings.json", "{\"device\": \"" + device + "\"}");
        Restart();
        SignIn();
    }

    struct Conflict {
        std::string baseWriter;
        Bytes baseData;
        std::string remoteWriter;
        Bytes remoteData;
    };
    std::vector<Conflict> conflicts;
    SavedGame lastWritten;
};

TEST_F(LocalSavedGamesTest, RequestsNeedASignedInPlayer) {
    EXPECT_EQ(Open("My_Saved_Game").error, "no player is signed in");
    SavedGame unopened;
    unopened.name = "My_Saved_Game";
    EXPECT_FALSE(Games().IsOpen(unopened));
}

TEST_F(LocalSavedGamesTest, OpenWriteReadKeepTheExactBytesWithTheirMetadataAcrossLaunches) {
    SignIn();
    const Opened opened = Open("My_Saved_Game");
    ASSERT_EQ(opened.error, "");
    ASSERT_TRUE(opened.game);
    EXPECT_TRUE(Games().IsOpen(*opened.game));
    EXPECT_EQ(Read(*opened.game), (std::pair<Bytes, std::string>{{}, ""})) << "a new saved game has no data";

    const Bytes data{0x00, 0x01, 0xff, '\n', 0x00, '{'};
    EXPECT_EQ(Write(*opened.game, data), "");
    EXPECT_EQ(lastWritten.lastWriter, "this-device");
    EXPECT_EQ(Write(*opened.game, data, SavedGameMetadataUpdate{"New_Description", std::chrono::minutes(30)}), "");
    EXPECT_EQ(lastWritten.description, "New_Description");
    EXPECT_EQ(lastWritten.totalTimePlayed, std::chrono::minutes(30));
    EXPECT_EQ(Read(*opened.game).first, data);

    Restart();
    SignIn();
    EXPECT_FALSE(Games().IsOpen(*opened.game)) << "a handle of the last launch is not open";
    EXPECT_EQ(Write(*opened.game, {1}), "the saved game is not open");
    const Opened again = Open("My_Saved_Game");
    EXPECT_EQ(again.game->description, "New_Description");
    EXPECT_EQ(Read(*again.game).first, data);
    // Only the current version's bytes are kept once no device needs the older ones.
    std::size_t dataFiles = 0;
    for (const auto& entry : services_test::fs::directory_iterator(folder_.services() / "saved_games")) {
        dataFiles += entry.path().extension() == ".bin" ? 1 : 0;
    }
    EXPECT_EQ(dataFiles, 1u);
}

TEST_F(LocalSavedGamesTest, ASecondDeviceMakesAConflictResolvedByTheCallerOrByPlayedTime) {
    SignIn();
    SavedGame game = *Open("My_Saved_Game").game;
    ASSERT_EQ(Write(game, {1}, SavedGameMetadataUpdate{std::nullopt, std::chrono::minutes(5)}), "");

    RestartAs("tablet");
    game = *Open("My_Saved_Game").game;  // first read on this device: no conflict
    EXPECT_EQ(Read(game).first, Bytes{1});
    ASSERT_EQ(Write(game, {2}, SavedGameMetadataUpdate{std::nullopt, std::chrono::minutes(3)}), "");

    // Back on the first device, which last read {1}: the tablet wrote since.
    RestartAs("this-device");
    game = *OpenManually("My_Saved_Game", ConflictChoice::Base).game;
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(conflicts[0].baseWriter, "this-device");
    EXPECT_EQ(conflicts[0].baseData, Bytes{1});
    EXPECT_EQ(conflicts[0].remoteWriter, "tablet");
    EXPECT_EQ(conflicts[0].remoteData, Bytes{2});
    EXPECT_EQ(Read(game).first, Bytes{1}) << "the base version was kept";
    EXPECT_EQ(game.lastWriter, "this-device");

    // The tablet's copy is now the older one: the automatic policy keeps the longer played
    // time, which is this device's 5 minutes over the tablet's 3.
    RestartAs("tablet");
    game = *Open("My_Saved_Game").game;
    EXPECT_EQ(Read(game).first, Bytes{1});
    ASSERT_EQ(Write(game, {3}, SavedGameMetadataUpdate{std::nullopt, std::chrono::minutes(9)}), "");

    RestartAs("this-device");
    game = *OpenManually("My_Saved_Game", ConflictChoice::Remote, false).game;
    ASSERT_EQ(conflicts.size(), 2u);
    EXPECT_TRUE(conflicts[1].baseData.empty() && conflicts[1].remoteData.empty()) << "data only when prefetched";
    EXPECT_EQ(Read(game).first, Bytes{3});
    EXPECT_EQ(OpenManually("My_Saved_Game", ConflictChoice::Base).error, "");
    EXPECT_EQ(conflicts.size(), 2u) << "no conflict once this device has read the latest";
}

TEST_F(LocalSavedGamesTest, FetchAllListsTheSavedGamesAndDeleteRemovesOne) {
    SignIn();
    for (const char* name : {"b", "a", "My_Saved_Game"}) ASSERT_EQ(Open(name).error, "");
    const SavedGame a = *Open("a").game;
    std::vector<std::string> names;
    for (const SavedGame& game : FetchAll()) names.push_back(game.name);
    EXPECT_EQ(names, (std::vector<std::string>{"My_Saved_Game", "a", "b"}));

    Games().Delete(a);
    Frames(1);
    EXPECT_FALSE(Games().IsOpen(a));
    EXPECT_EQ(FetchAll().size(), 2u);
}

TEST_F(LocalSavedGamesTest, NamesThatAreNotPlainFileNamesAreRefused) {
    SignIn();
    for (const std::string& name : std::vector<std::string>{"", "../prefs", "a/b", ".hidden", std::string(101, 'x'), "semi;colon"}) {
        const Opened opened = Open(name);
        EXPECT_FALSE(opened.game) << name;
        EXPECT_EQ(opened.error, "\"" + name + "\" is not a valid saved game name");
    }
    EXPECT_FALSE(services_test::fs::exists(folder_.path() / "prefs.1.bin"));
}

TEST_F(LocalSavedGamesTest, ADamagedMetadataFileIsSetAsideAndReportedAndItsDataKept) {
    SignIn();
    ASSERT_EQ(Write(*Open("My_Saved_Game").game, {7}), "");
    WriteText(folder_.services() / "saved_games" / "My_Saved_Game.json", "{\"current\": ");
    const Opened opened = Open("My_Saved_Game");
    EXPECT_EQ(opened.error, "");
    EXPECT_TRUE(services_test::fs::exists(folder_.services() / "saved_games" / "My_Saved_Game.json.damaged"));
    std::size_t reports = 0;
    for (const std::string& line : engine::Debug::Captured()) reports += line.find("is damaged") != std::string::npos;
    EXPECT_EQ(reports, 1u);
    // The bytes the damaged record listed stay, whatever is written after.
    const services_test::fs::path oldData = folder_.services() / "saved_games" / "My_Saved_Game.1.bin";
    ASSERT_TRUE(services_test::fs::exists(oldData));
    ASSERT_EQ(Write(*opened.game, {9}), "");
    EXPECT_EQ(services_test::ReadText(oldData), std::string(1, '\x07'));
    EXPECT_EQ(Read(*Open("My_Saved_Game").game).first, Bytes{9});
}

TEST_F(LocalSavedGamesTest, DataThatIsNotARegularFileIsAReadErrorNotAHang) {
    SignIn();
    const SavedGame game = *Open("My_Saved_Game").game;
    ASSERT_EQ(Write(game, {7}), "");
    const services_test::fs::path data = folder_.services() / "saved_games" / "My_Saved_Game.1.bin";
    services_test::fs::remove(data);
    ASSERT_EQ(::mkfifo(data.c_str(), 0600), 0);
    EXPECT_EQ(Read(*Open("My_Saved_Game").game).second, "the saved game's data cannot be read");
}

}  // namespace
