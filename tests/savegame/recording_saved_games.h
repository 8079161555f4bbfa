// A saved-games client for tests: keeps saved games in memory, answers every request at once,
// records each call, and fails or meets a conflict when the test says so.
#pragma once

#include <fmt/format.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fakes/recording_game_services.h"
#include "platform/mobileservices/mobile_services_runtime.h"
#include "platform/gameservices/saved_games_client.h"
#include "platform/gameservices/unavailable_game_services_client.h"

namespace fakes {

class RecordingSavedGames : public gameservices::SavedGamesClient {
public:
    using Bytes = std::vector<std::uint8_t>;
    using SavedGame = gameservices::SavedGame;

    /// The two versions that the next open of a saved game finds in conflict.
    struct Conflict {
        Bytes base;
        Bytes remote;
    };

    void OpenWithAutomaticConflictResolution(std::string_view name, OpenCallback callback) override {
        calls.push_back(fmt::format("OpenAutomatic({})", name));
        Open(name, callback, [](const Conflict& c) { return c.base; });
    }
    void OpenWithManualConflictResolution(std::string_view name, bool prefetchDataOnConflict,
                                          ConflictResolver resolver, OpenCallback callback) override {
        calls.push_back(fmt::format("OpenManual({}, prefetch={})", name, prefetchDataOnConflict));
        Open(name, callback, [&](const Conflict& c) {
            const Bytes none;
            chosen = resolver(Game(name), prefetchDataOnConflict ? c.base : none, Game(name),
                              prefetchDataOnConflict ? c.remote : none);
            return *chosen == gameservices::ConflictChoice::Remote ? c.remote : c.base;
        });
    }
    bool IsOpen(const SavedGame& savedGame) const override {
        return savedGame.openSession != 0 && games.contains(savedGame.name);
    }
    void WriteData(const SavedGame& savedGame, std::span<const std::uint8_t> data, WriteCallback callback) override {
        calls.push_back(fmt::format("WriteData({}, {} bytes)", savedGame.name, data.size()));
        Write(savedGame, data, callback);
    }
    void WriteDataWithMetadata(const SavedGame& savedGame, std::span<const std::uint8_t> data,
                               const gameservices::SavedGameMetadataUpdate& update, WriteCallback callback) override {
        calls.push_back(fmt::format("WriteDataWithMetadata({}, {} bytes, {}, {} ms)", savedGame.name, data.size(),
                                    update.description.value_or("-"),
                                    update.totalTimePlayed ? update.totalTimePlayed->count() : -1));
        Write(savedGame, data, callback);
    }
    void ReadData(const SavedGame& savedGame, ReadCallback callback) override {
        calls.push_back(fmt::format("ReadData({})", savedGame.name));
        if (!readError.empty()) return callback(std::nullopt, {}, readError);
        callback(savedGame, games[savedGame.name], "");
    }
    void Delete(const SavedGame& savedGame) override {
        calls.push_back(fmt::format("Delete({})", savedGame.name));
        games.erase(savedGame.name);
    }
    void FetchAll(FetchCallback callback) override {
        calls.push_back("FetchAll");
        std::vector<SavedGame> all;
        for (const auto& [name, data] : games) all.push_back(Game(name));
        callback(fetchError.empty() ? all : std::vector<SavedGame>{}, fetchError);
    }

    std::vector<std::string> calls;
    std::map<std::string, Bytes, std::less<>> games;
    std::optional<Conflict> conflict;
    std::optional<gameservices::ConflictChoice> chosen;
    std::string openError, writeError, readError, fetchError;

private:
    SavedGame Game(std::string_view name, std::uint64_t session = 0) const {
        SavedGame game;
        game.name = name;
        game.openSession = session;
        return game;
    }
    template <typename Choose>
    void Open(std::string_view name, const OpenCallback& callback, Choose choose) {
        if (!openError.empty()) return callback(std::nullopt, openError);
        Bytes& stored = games[std::string(name)];
        if (conflict) stored = choose(*std::exchange(conflict, std::nullopt));
        callback(Game(name, ++sessions_), "");
    }
    void Write(const SavedGame& savedGame, std::span<const std::uint8_t> data, const WriteCallback& callback) {
        if (!writeError.empty()) return callback(std::nullopt, writeError);
        games[savedGame.name].assign(data.begin(), data.end());
        callback(savedGame, "");
    }

    std::uint64_t sessions_ = 0;
};

/// A game-services client whose saved games are a RecordingSavedGames.
class GameServicesWithSavedGames : public RecordingGameServices {
public:
    gameservices::SavedGamesClient& SavedGames() override { return savedGames; }
    RecordingSavedGames savedGames;
};

/// Hosts a GameServicesWithSavedGames in the runtime for one test.
class InstalledSavedGames {
public:
    InstalledSavedGames() { mobileservices::MobileServicesRuntime::InstallClients(client_, nullptr); }
    ~InstalledSavedGames() {
        mobileservices::MobileServicesRuntime::InstallClients(
            std::make_shared<gameservices::UnavailableGameServicesClient>(), nullptr);
    }
    InstalledSavedGames(const InstalledSavedGames&) = delete;
    InstalledSavedGames& operator=(const InstalledSavedGames&) = delete;

    RecordingSavedGames& savedGames() { return client_->savedGames; }

private:
    std::shared_ptr<GameServicesWithSavedGames> client_ = std::make_shared<GameServicesWithSavedGames>();
};

}  // namespace fakes
