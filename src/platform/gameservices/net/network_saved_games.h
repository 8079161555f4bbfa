// The network client's saved games, on the service's /v1/savedgames: an open reads the saved
// game's version (a name the service has never seen opens at version 0), a write sends the data
// against the version the open read, and a write that the service refuses as stale (another
// device wrote since) is a conflict: the open's resolver (or, for an automatic open, the version
// with more time played) picks between this device's data and the service's copy, and the
// chosen one is written again against the service's version.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/gameservices/net/http_transport.h"
#include "platform/gameservices/saved_games_client.h"

namespace gameservices {

class NetworkSavedGames final : public SavedGamesClient {
public:
    using Answer = std::function<void(const HttpResponse&)>;
    /// Sends a request with the session token and answers on the main thread later.
    using Sender = std::function<void(HttpRequest request, Answer onAnswer)>;
    /// Runs work on the main thread at the start of a later frame.
    using Later = std::function<void(std::function<void()> work)>;
    using SignedIn = std::function<bool()>;

    NetworkSavedGames(Sender send, Later later, SignedIn signedIn);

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

    /// Forgets every open (a sign-out).
    void CloseAll() { opens_.clear(); }

    /// True for a name the service takes: 1 to 100 of A-Z a-z 0-9 _ - .
    static bool IsValidName(std::string_view name);

private:
    struct Open {
        std::string name;
        std::int64_t version = 0;
        ConflictResolver resolver;  // empty: the automatic policy
    };

    void OpenSaved(std::string_view name, ConflictResolver resolver, OpenCallback callback);
    void Write(std::uint64_t session, std::vector<std::uint8_t> data, SavedGameMetadataUpdate update,
               SavedGame written, WriteCallback callback);
    SavedGame Handle(std::uint64_t session, const std::string& name) const;
    const Open* Find(const SavedGame& savedGame, const char* request, std::string& error) const;

    Sender send_;
    Later later_;
    SignedIn signedIn_;
    std::map<std::uint64_t, Open> opens_;
    std::uint64_t lastSession_ = 0;
};

}  // namespace gameservices
