#include "services/saving.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/debug_log.h"
#include "savegame/recording_saved_games.h"
#include "support/read_text.h"

namespace {

using engine::Debug;
using gameservices::ConflictChoice;
using Lines = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kOpened = "Saved game opened successfully!";
constexpr const char* kManual = "Opening Save with manual conflict resolution";
constexpr const char* kConverting = "Converting bytes to object";
constexpr const char* kRetrieved = "Saved game data has been retrieved successfully!";
constexpr const char* kWritten = "Saved game data has been written successfully!";

gameservices::SavedGame Named(const char* name) {
    gameservices::SavedGame game;
    game.name = name;
    return game;
}

class SavingTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::StartCapture(); }
    void TearDown() override { Debug::StopCapture(); }

    /// Opens "My_Saved_Game" and hands back the saved game, the log cleared after.
    gameservices::SavedGame Open() {
        std::optional<gameservices::SavedGame> opened;
        saving_.OpenSavedGameWithAutomaticResolution(
            [&](const std::optional<gameservices::SavedGame>& game, const std::string&) { opened = game; });
        EXPECT_TRUE(opened.has_value());
        Debug::StartCapture();
        return opened.value_or(gameservices::SavedGame{});
    }
    /// A record as SaveHighScore stores it.
    Bytes Stored(int highScore, int walls, int games) {
        Saving writer;
        fakes::RecordingSavedGames& client = services_.savedGames();
        writer.OpenSavedGameWithAutomaticResolution();
        writer.SaveHighScore(highScore, walls, games);
        Bytes bytes = client.games.at(Saving::kSavedGameName);
        client.games.clear();
        client.calls.clear();
        Debug::StartCapture();
        return bytes;
    }
    std::vector<SaveData> ReadBack(const gameservices::SavedGame& game) {
        std::vector<SaveData> received;
        saving_.ReadSavedGame(game, [&](const SaveData& save) { received.push_back(save); });
        return received;
    }

    fakes::InstalledSavedGames services_;
    fakes::RecordingSavedGames& client_ = services_.savedGames();
    Saving saving_;
};

TEST_F(SavingTest, WritingOrReadingBeforeAnyOpenAsksNothingOfTheClient) {
    std::optional<std::string> outcome;
    saving_.SaveHighScore(1, 2, 3, [&](const std::string& error) { outcome = error; });
    EXPECT_EQ(outcome, Saving::kNotOpen);
    saving_.ReadSavedGame(std::nullopt, [](const SaveData&) { FAIL(); });
    saving_.ReadSavedGame(Named("My_Saved_Game"), [](const SaveData&) { FAIL(); });
    EXPECT_EQ(Debug::Captured(), (Lines{"You must open the saved game before writing to it.",
                                        "You must open the saved game before reading its data.",
                                        "You must open the saved game before reading its data."}));
    EXPECT_TRUE(client_.calls.empty());
}

TEST_F(SavingTest, ARecordWrittenAndReadBackPassesItsCheckAndArrivesWithAnEmptyChecksum) {
    saving_.OpenSavedGameWithAutomaticResolution();
    EXPECT_EQ(Debug::Captured(), (Lines{kOpened}));
    const gameservices::SavedGame game = Open();

    std::optional<std::string> outcome;
    saving_.SaveHighScore(1234, 56, 7, [&](const std::string& error) {
        EXPECT_EQ(Debug::Captured(), (Lines{kWritten}));
        outcome = error;
    });
    EXPECT_EQ(outcome, "");
    const Bytes& stored = client_.games.at("My_Saved_Game");
    const std::optional<SaveData> raw = Saving::ByteArrayToObject(stored);
    ASSERT_TRUE(raw.has_value());
    // The MD5 of this record's stream with an empty checksum (see save_data_stream_test.cpp).
    EXPECT_EQ(*raw, (SaveData{"a2e3fbfe0fef466fd906a5758d5015a3", 1234, 56, 7}));

    Debug::StartCapture();
    EXPECT_EQ(ReadBack(game), (std::vector<SaveData>{{"", 1234, 56, 7}}));
    EXPECT_EQ(Debug::Captured(), (Lines{kRetrieved, kConverting}));
    EXPECT_EQ(client_.calls, (Lines{"OpenAutomatic(My_Saved_Game)", "OpenAutomatic(My_Saved_Game)",
                                    "WriteData(My_Saved_Game, 219 bytes)", "ReadData(My_Saved_Game)"}));
}

TEST_F(SavingTest, ARecordWithAChangedHighScoreByteIsDroppedWithoutAWord) {
    Bytes stored = Stored(1234, 56, 7);
    stored[stored.size() - 13] ^= 0x01;  // the low byte of highScore: before 3 x 4 bytes and the end
    ASSERT_EQ(Saving::ByteArrayToObject(stored)->highScore, 1235);
    client_.games["My_Saved_Game"] = stored;
    const gameservices::SavedGame game = Open();
    client_.games["My_Saved_Game"] = stored;

    EXPECT_TRUE(ReadBack(game).empty());
    EXPECT_EQ(Debug::Captured(), (Lines{kRetrieved, kConverting}));
}

// Records written by .NET's own BinaryFormatter (Mono; fixtures/dotnet/make_fixtures.sh): the
// strict reader takes each, the writer makes the same bytes from its values, SaveHighScore
// writes the checksummed one, and only that one passes the check when read back.
TEST_F(SavingTest, RecordsWrittenByDotNetAreReadAndAreWhatTheGameWrites) {
    struct Case {
        const char* file;
        std::optional<std::string> checksum;
        bool passesCheck;
    };
    const std::vector<Case> cases{
        {"save_data_null_checksum.nrbf", std::nullopt, false},
        {"save_data_empty_checksum.nrbf", "", false},
        {"save_data_checksummed.nrbf", "a2e3fbfe0fef466fd906a5758d5015a3", true},
    };
    const gameservices::SavedGame game = Open();
    for (const Case& c : cases) {
        const std::string text = support::ReadText(std::string(SPLOOF_TEST_DIR) + "/savegame/fixtures/dotnet/" + c.file);
        const Bytes dotnet(text.begin(), text.end());
        ASSERT_FALSE(dotnet.empty()) << c.file;
        const SaveData expected{c.checksum, 1234, 56, 7};
        EXPECT_EQ(Saving::ByteArrayToObject(dotnet), expected) << c.file;
        EXPECT_EQ(Saving::ObjectToByteArray(expected), dotnet) << c.file;

        client_.games["My_Saved_Game"] = dotnet;
        const std::vector<SaveData> passed{{"", 1234, 56, 7}};
        EXPECT_EQ(ReadBack(game), c.passesCheck ? passed : std::vector<SaveData>{}) << c.file;
        if (c.passesCheck) {
            EXPECT_EQ(Stored(1234, 56, 7), dotnet);
        }
    }
}

TEST_F(SavingTest, JunkOrNoDataReachesNoCallback) {
    const gameservices::SavedGame game = Open();
    EXPECT_TRUE(ReadBack(game).empty());
    EXPECT_EQ(Debug::Captured(), (Lines{kRetrieved, "The saved game has no data!"}));

    Debug::StartCapture();
    client_.games["My_Saved_Game"] = {0x4A, 0x55, 0x4B};
    EXPECT_TRUE(ReadBack(game).empty());
    EXPECT_EQ(Debug::Captured(), (Lines{kRetrieved, kConverting}));
}

TEST_F(SavingTest, TheManualResolverKeepsRemoteOnlyWhenBothAreValidAndRemoteIsHigher) {
    const Bytes invalid = {0x00, 0x01};
    struct Case {
        const char* what;
        Bytes base;
        Bytes remote;
        ConflictChoice expected;
    };
    const std::vector<Case> cases{
        {"10 vs 12", Stored(10, 0, 0), Stored(12, 0, 0), ConflictChoice::Remote},
        {"12 vs 12", Stored(12, 1, 1), Stored(12, 2, 2), ConflictChoice::Base},
        {"12 vs 10", Stored(12, 0, 0), Stored(10, 0, 0), ConflictChoice::Base},
        {"valid base, invalid remote", Stored(10, 0, 0), invalid, ConflictChoice::Base},
        {"invalid base, higher remote", invalid, Stored(12, 0, 0), ConflictChoice::Base},
    };
    for (const Case& c : cases) {
        client_.calls.clear();
        client_.conflict = fakes::RecordingSavedGames::Conflict{c.base, c.remote};
        Debug::StartCapture();
        saving_.OpenSavedGamWithManualResolution();
        EXPECT_EQ(client_.chosen, c.expected) << c.what;
        EXPECT_EQ(client_.calls, (Lines{"OpenManual(My_Saved_Game, prefetch=true)"})) << c.what;
        EXPECT_EQ(Debug::Captured(), (Lines{kManual, "Manually dealing with conflicts", kConverting, kConverting,
                                            kManual, kOpened}))
            << c.what;
    }
}

TEST_F(SavingTest, TheManualOpenLogsTwiceAroundItsOutcome) {
    std::vector<std::string> order;
    saving_.OpenSavedGamWithManualResolution([&](const auto& game, const std::string& error) {
        order.push_back(game ? "game" : "none");
        order.push_back(error);
    });
    EXPECT_EQ(Debug::Captured(), (Lines{kManual, kManual, kOpened}));
    EXPECT_EQ(order, (Lines{"game", ""}));

    Debug::StartCapture();
    client_.openError = "no network";
    saving_.OpenSavedGamWithManualResolution();
    EXPECT_EQ(Debug::Captured(), (Lines{kManual, kManual, "Open saved game failed with error: no network"}));
}

TEST_F(SavingTest, AFailedOpenKeepsTheSavedGameOpenedBefore) {
    saving_.OpenSavedGameWithAutomaticResolution();
    client_.openError = "signed out";
    bool called = false;
    saving_.OpenSavedGameWithAutomaticResolution([&](const auto& game, const std::string& error) {
        called = true;
        EXPECT_FALSE(game.has_value());
        EXPECT_EQ(error, "signed out");
    });
    EXPECT_TRUE(called);
    saving_.SaveHighScore(3, 2, 1);
    EXPECT_EQ(Debug::Captured(), (Lines{kOpened, "Open saved game failed with error: signed out", kWritten}));
}

TEST_F(SavingTest, ClientErrorsAreLoggedWithTheirText) {
    const gameservices::SavedGame game = Open();
    client_.writeError = "quota";
    client_.readError = "offline";
    client_.fetchError = "signed out";
    saving_.SaveHighScore(1, 2, 3);
    saving_.WriteSavedGameAndProperties(game, Bytes{1});
    EXPECT_TRUE(ReadBack(game).empty());
    saving_.FetchSavedGames();
    EXPECT_EQ(Debug::Captured(), (Lines{"Writing saved game data failed with error: quota",
                                        "Writing saved game data failed with error: quota",
                                        "Reading saved game data failed with error: offline",
                                        "Fetching saved games failed with error signed out"}));
}

TEST_F(SavingTest, FetchCountsTheSavedGamesAndDeleteRemovesOne) {
    client_.games = {{"a", {}}, {"b", {}}, {"My_Saved_Game", {}}};
    std::size_t handed = 0;
    saving_.FetchSavedGames([&](const std::vector<gameservices::SavedGame>& all, const std::string&) {
        EXPECT_EQ(Debug::Captured(), (Lines{"Fetched saved games successfully! Got 3 saved games."}));
        handed = all.size();
    });
    EXPECT_EQ(handed, 3u);

    saving_.DeleteSavedGame(Named("a"));
    EXPECT_EQ(client_.games.size(), 2u);
    EXPECT_EQ(client_.calls.back(), "Delete(a)");
}

TEST_F(SavingTest, WritingWithPropertiesSetsTheDescriptionAndThirtyMinutes) {
    const gameservices::SavedGame game = Open();
    saving_.WriteSavedGameAndProperties(game, Bytes{1, 2, 3});
    EXPECT_EQ(client_.calls.back(), "WriteDataWithMetadata(My_Saved_Game, 3 bytes, New_Description, 1800000 ms)");
    EXPECT_EQ(Debug::Captured(), (Lines{kWritten}));

    saving_.WriteSavedGameAndProperties(std::nullopt, Bytes{1});
    EXPECT_EQ(Debug::Captured().back(), "You must open the saved game before writing to it.");
}

TEST(SavingInstance, IsMadeOnceAndKept) { EXPECT_EQ(&Saving::Instance(), &Saving::Instance()); }

}  // namespace
