#include "services/saving.h"

#include "platform/crypto/hex.h"
#include "platform/crypto/md5.h"
#include "platform/engine/core/debug_log.h"
#include "platform/mobileservices/mobile_services_runtime.h"
#include "platform/nrbf/nrbf_stream.h"

using engine::Debug;
using gameservices::ConflictChoice;
using gameservices::SavedGame;

namespace {
gameservices::SavedGamesClient& Client() { return mobileservices::MobileServicesRuntime::GameServices().SavedGames(); }

gameservices::SavedGamesClient::WriteCallback LogWriteResult(Saving::WriteDone onComplete) {
    return [onComplete = std::move(onComplete)](const std::optional<SavedGame>&, const std::string& error) {
        if (error.empty()) {
            Debug::Log("Saved game data has been written successfully!");
        } else {
            Debug::Log("Writing saved game data failed with error: {}", error);
        }
        if (onComplete) onComplete(error);
    };
}
}  // namespace

Saving& Saving::Instance() {
    if (!_saving) _saving = std::make_unique<Saving>();
    return *_saving;
}

void Saving::OpenSavedGameWithAutomaticResolution(OpenCallback callback) {
    Client().OpenWithAutomaticConflictResolution(
        kSavedGameName, [this, callback = std::move(callback)](const std::optional<SavedGame>& game,
                                                              const std::string& error) {
            OpenSavedGameCallback(game, error);
            if (callback) callback(game, error);
        });
}

void Saving::OpenSavedGamWithManualResolution(OpenCallback onComplete) {
    Debug::Log("Opening Save with manual conflict resolution");
    Client().OpenWithManualConflictResolution(
        kSavedGameName, true,
        [this](const SavedGame& baseGame, std::span<const std::uint8_t> baseData, const SavedGame& remoteGame,
               std::span<const std::uint8_t> remoteData) {
            return MyConflictResolutionFunction(baseGame, baseData, remoteGame, remoteData);
        },
        [this, onComplete = std::move(onComplete)](const std::optional<SavedGame>& game, const std::string& error) {
            OpenSavedGameManualCallback(game, error);
            if (onComplete) onComplete(game, error);
        });
}

void Saving::OpenSavedGameCallback(const std::optional<SavedGame>& savedGame, const std::string& error) {
    if (!error.empty() || !savedGame) {
        Debug::Log("Open saved game failed with error: {}", error);
        return;
    }
    Debug::Log("Saved game opened successfully!");
    mySavedGame = savedGame;
}

void Saving::OpenSavedGameManualCallback(const std::optional<SavedGame>& savedGame, const std::string& error) {
    Debug::Log("Opening Save with manual conflict resolution");
    OpenSavedGameCallback(savedGame, error);
}

ConflictChoice Saving::MyConflictResolutionFunction(const SavedGame&, std::span<const std::uint8_t> baseData,
                                                    const SavedGame&, std::span<const std::uint8_t> remoteData) {
    Debug::Log("Manually dealing with conflicts");
    std::optional<SaveData> base = ReadSave(baseData);
    std::optional<SaveData> remote = ReadSave(remoteData);
    const bool remoteWins = ValidateSave(base ? &*base : nullptr) && ValidateSave(remote ? &*remote : nullptr) &&
                            remote->highScore > base->highScore;
    return remoteWins ? ConflictChoice::Remote : ConflictChoice::Base;
}

void Saving::SaveHighScore(int highScore, int wallCollisions, int gameCount, WriteDone onComplete) {
    WriteSavedGame(mySavedGame, ChecksummedBytes(SaveData{"", highScore, wallCollisions, gameCount}),
                   std::move(onComplete));
}

void Saving::WriteSavedGame(const std::optional<SavedGame>& savedGame, std::span<const std::uint8_t> data,
                            WriteDone onComplete) {
    if (!savedGame || !Client().IsOpen(*savedGame)) {
        Debug::Log("You must open the saved game before writing to it.");
        if (onComplete) onComplete(kNotOpen);
        return;
    }
    Client().WriteData(*savedGame, data, LogWriteResult(std::move(onComplete)));
}

void Saving::WriteSavedGameAndProperties(const std::optional<SavedGame>& savedGame,
                                         std::span<const std::uint8_t> data) {
    if (!savedGame || !Client().IsOpen(*savedGame)) {
        Debug::Log("You must open the saved game before writing to it.");
        return;
    }
    gameservices::SavedGameMetadataUpdate update;
    update.description = kNewDescription;
    update.totalTimePlayed = kPlayedTime;
    Client().WriteDataWithMetadata(*savedGame, data, update, LogWriteResult({}));
}

void Saving::ReadSavedGame(const std::optional<SavedGame>& savedGame, ReadCallback onComplete) {
    if (!savedGame || !Client().IsOpen(*savedGame)) {
        Debug::Log("You must open the saved game before reading its data.");
        return;
    }
    Client().ReadData(*savedGame, [this, onComplete = std::move(onComplete)](
                                      const std::optional<SavedGame>&, std::span<const std::uint8_t> data,
                                      const std::string& error) {
        if (!error.empty()) {
            Debug::Log("Reading saved game data failed with error: {}", error);
            return;
        }
        Debug::Log("Saved game data has been retrieved successfully!");
        if (data.empty()) {
            Debug::Log("The saved game has no data!");
            return;
        }
        std::optional<SaveData> save = ReadSave(data);
        if (ValidateSave(save ? &*save : nullptr) && onComplete) onComplete(*save);
    });
}

void Saving::DeleteSavedGame(const SavedGame& savedGame) { Client().Delete(savedGame); }

void Saving::FetchSavedGames(FetchCallback onComplete) {
    Client().FetchAll([onComplete = std::move(onComplete)](const std::vector<SavedGame>& savedGames,
                                                           const std::string& error) {
        if (error.empty()) {
            Debug::Log("Fetched saved games successfully! Got {} saved games.", savedGames.size());
        } else {
            Debug::Log("Fetching saved games failed with error {}", error);
        }
        if (onComplete) onComplete(savedGames, error);
    });
}

std::optional<SaveData> Saving::ReadSave(std::span<const std::uint8_t> save) { return ByteArrayToObject(save); }

bool Saving::ValidateSave(SaveData* save) {
    if (!save) return false;
    const std::optional<std::string> kept = std::move(save->checksum);
    save->checksum = "";
    return kept && *kept == Checksum(*save);
}

std::string Saving::Checksum(const SaveData& save) {
    const std::unique_ptr<crypto::HashAlgorithm> md5 = crypto::MD5::Create();
    return crypto::ToHexLower(md5->ComputeHash(ObjectToByteArray(save)));
}

std::vector<std::uint8_t> Saving::ChecksummedBytes(SaveData save) {
    save.checksum = Checksum(save);
    return ObjectToByteArray(save);
}

std::vector<std::uint8_t> Saving::ObjectToByteArray(const SaveData& obj) {
    return nrbf::WriteObject(SaveData::Layout(), obj.ToValues());
}

std::optional<SaveData> Saving::ByteArrayToObject(std::span<const std::uint8_t> arrBytes) {
    Debug::Log("Converting bytes to object");
    std::optional<nrbf::ObjectValues> values = nrbf::ReadObject(SaveData::Layout(), arrBytes);
    if (!values) return std::nullopt;
    return SaveData::FromValues(*values);
}
