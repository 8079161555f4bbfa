// The saved games of the local game-services client, under <dataDir>/services/saved_games/:
// each version's data bytes are a file of their own, exactly the bytes written
// (<name>.<version>.bin), and <name>.json beside them holds the metadata of the versions kept
// (description, played time, when and by which device written), the current version and the
// version each device last read or wrote. The metadata file is written last, atomically, so a
// kill leaves the old or the new saved game, never a mix.
//
// A conflict: the saved game was written by another device since this device last read or
// wrote it. Automatic resolution keeps the version with the longer played time (the newer one
// on a tie); manual resolution asks the caller. Requests need a signed-in player; each is
// carried out and answered at the start of a later frame, in the order they were made.
// Names are 1 to 100 of the characters A-Z a-z 0-9 - . _ ~ and do not start with a dot.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/localclient/main_thread_queue.h"
#include "platform/gameservices/saved_games_client.h"

namespace gameservices {

class LocalSavedGames final : public SavedGamesClient {
public:
    LocalSavedGames(const std::filesystem::path& servicesFolder, std::string device, localclient::MainThreadQueue& queue,
                    std::function<bool()> signedIn);

    void OpenWithAutomaticConflictResolution(std::string_view name, OpenCallback callback) override;
    void OpenWithManualConflictResolution(std::string_view name, bool prefetchDataOnConflict,
                                          ConflictResolver resolver, OpenCallback callback) override;
    bool IsOpen(const SavedGame& savedGame) const override;
    void WriteData(const SavedGame& savedGame, std::span<const std::uint8_t> data, WriteCallback callback) override;
    void WriteDataWithMetadata(const SavedGame& savedGame, std::span<const std::uint8_t> data,
                               const SavedGameMetadataUpdate& update, WriteCallback callback) override;
    void ReadData(const SavedGame& savedGame, ReadCallback callback) override;
    void Delete(const SavedGame& savedGame) override;
    void FetchAll(FetchCallback callback) override;

    /// Closes every open saved game (the player signed out).
    void CloseAll() { open_.clear(); }

private:
    struct Resolution {
        ConflictResolver resolver;  // empty: the automatic policy
        bool prefetch = true;
    };
    void Open(const std::string& name, Resolution resolution, OpenCallback callback);
    void Write(const SavedGame& savedGame, std::vector<std::uint8_t> data, SavedGameMetadataUpdate update,
               WriteCallback callback);
    /// Why a request on `savedGame` cannot be carried out now; empty when it can.
    std::string Refusal(const SavedGame& savedGame) const;

    std::filesystem::path folder_;
    std::string device_;
    localclient::MainThreadQueue& queue_;
    std::function<bool()> signedIn_;
    std::map<std::string, std::uint64_t> open_;  // name -> the open session of its valid handles
    std::uint64_t lastSession_ = 0;
};

}  // namespace gameservices
