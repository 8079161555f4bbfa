// The player's progress in one cloud saved game, "My_Saved_Game", through the saved-games part
// of the game-services client: opens it (automatic or manual conflict resolution), writes a
// checksummed SaveData record into it, reads the record back and checks it, and deletes and
// lists saved games. A plain class with one process-wide instance; all calls and client
// callbacks on the main thread. Answers call back into the Saving that asked, so it must
// outlive its requests (the instance lives as long as the process).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gameservices/saved_games_client.h"
#include "services/save_data.h"

class Saving {
public:
    using SaveData = ::SaveData;
    using OpenCallback = gameservices::SavedGamesClient::OpenCallback;
    using ReadCallback = std::function<void(const SaveData& save)>;
    /// How a write ended: the client's error text, or kNotOpen; empty on success.
    using WriteDone = std::function<void(const std::string& error)>;
    using FetchCallback = gameservices::SavedGamesClient::FetchCallback;

    static constexpr const char* kNotOpen = "the saved game is not open";

    static constexpr const char* kSavedGameName = "My_Saved_Game";
    static constexpr const char* kNewDescription = "New_Description";
    static constexpr std::chrono::minutes kPlayedTime{30};

    /// The held instance, made on first use.
    static Saving& Instance();

    /// Opens "My_Saved_Game", the client resolving any conflict; the open handler runs first
    /// (it keeps the saved game on success), then `callback` when given.
    void OpenSavedGameWithAutomaticResolution(OpenCallback callback = {});
    /// Opens "My_Saved_Game" with this class's conflict resolver (both versions' data
    /// prefetched); the manual open handler runs first, then `onComplete` when given.
    void OpenSavedGamWithManualResolution(OpenCallback onComplete = {});

    /// Writes a checksummed record of the three values into the last opened saved game;
    /// `onComplete`, when given, hears how the write ended, after its log line.
    void SaveHighScore(int highScore, int wallCollisions, int gameCount, WriteDone onComplete = {});
    /// Reads the record of `savedGame`; only a record that passes ValidateSave reaches
    /// `onComplete` (with its checksum emptied by the check).
    void ReadSavedGame(const std::optional<gameservices::SavedGame>& savedGame, ReadCallback onComplete);
    /// As the private writer, and sets description "New_Description" and 30 minutes played.
    void WriteSavedGameAndProperties(const std::optional<gameservices::SavedGame>& savedGame,
                                     std::span<const std::uint8_t> data);
    void DeleteSavedGame(const gameservices::SavedGame& savedGame);
    /// Logs how many saved games the player has, or the error; then hands the answer to
    /// `onComplete` when given.
    void FetchSavedGames(FetchCallback onComplete = {});

    /// The record in `save`, or nullopt when `save` is not a stream of one SaveData.
    std::optional<SaveData> ReadSave(std::span<const std::uint8_t> save);
    /// True when the record's checksum is that of the record itself; empties its checksum.
    /// A missing record (nullptr) is not valid.
    bool ValidateSave(SaveData* save);

    /// The record as a .NET binary serialization stream.
    static std::vector<std::uint8_t> ObjectToByteArray(const SaveData& obj);
    /// The record in the stream `arrBytes`, nullopt for any other stream.
    static std::optional<SaveData> ByteArrayToObject(std::span<const std::uint8_t> arrBytes);

private:
    void OpenSavedGameCallback(const std::optional<gameservices::SavedGame>& savedGame, const std::string& error);
    void OpenSavedGameManualCallback(const std::optional<gameservices::SavedGame>& savedGame,
                                     const std::string& error);
    gameservices::ConflictChoice MyConflictResolutionFunction(const gameservices::SavedGame& baseGame,
                                                              std::span<const std::uint8_t> baseData,
                                                              const gameservices::SavedGame& remoteGame,
                                                              std::span<const std::uint8_t> remoteData);
    void WriteSavedGame(const std::optional<gameservices::SavedGame>& savedGame, std::span<const std::uint8_t> data,
                        WriteDone onComplete = {});
    /// The record with its checksum set, as a stream.
    static std::vector<std::uint8_t> ChecksummedBytes(SaveData save);
    static std::string Checksum(const SaveData& save);

    static inline std::unique_ptr<Saving> _saving;
    std::optional<gameservices::SavedGame> mySavedGame;
};
