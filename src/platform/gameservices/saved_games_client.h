// The saved-games part of the game-services client: named saved games of the signed-in player,
// opened (with the client's own or the caller's conflict resolution), read, written, deleted and
// listed. Errors are texts; an empty error text means success. Callbacks arrive on the main
// thread, one at a time, each request answered exactly once.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gameservices {

/// What a client says about one saved game, as the client last delivered it. A handle is a
/// value: it stays what it was when delivered, whatever happens to the saved game later.
struct SavedGame {
    std::string name;
    std::string description;
    std::chrono::milliseconds totalTimePlayed{0};
    /// When and by which device the data was last written; epoch and empty for a saved game
    /// that was never written.
    std::chrono::system_clock::time_point lastModified{};
    std::string lastWriter;
    /// The open that delivered this handle, as its client counts them; 0 for a handle that no
    /// open delivered (a listed saved game, a default value). Only the client reads it.
    std::uint64_t openSession = 0;
};

/// The metadata that a write changes besides the data; an unset field is left as it is.
struct SavedGameMetadataUpdate {
    std::optional<std::string> description;
    std::optional<std::chrono::milliseconds> totalTimePlayed;
};

/// The version that a conflict resolver keeps.
enum class ConflictChoice { Base, Remote };

class SavedGamesClient {
public:
    /// The saved game on success; nullopt with a non-empty error otherwise.
    using OpenCallback = std::function<void(const std::optional<SavedGame>& savedGame, const std::string& error)>;
    /// The saved game after the write on success; nullopt with a non-empty error otherwise.
    using WriteCallback = std::function<void(const std::optional<SavedGame>& savedGame, const std::string& error)>;
    /// The stored bytes (possibly none) on success; empty bytes with a non-empty error otherwise.
    using ReadCallback = std::function<void(const std::optional<SavedGame>& savedGame,
                                            std::span<const std::uint8_t> data, const std::string& error)>;
    using FetchCallback = std::function<void(const std::vector<SavedGame>& savedGames, const std::string& error)>;
    /// Called on a conflict with the two versions; their data is empty unless the open asked
    /// for it to be prefetched.
    using ConflictResolver = std::function<ConflictChoice(
        const SavedGame& base, std::span<const std::uint8_t> baseData,
        const SavedGame& remote, std::span<const std::uint8_t> remoteData)>;

    virtual ~SavedGamesClient() = default;

    /// Opens (creating when missing) the saved game `name`; any conflict is resolved by the
    /// client's own policy.
    virtual void OpenWithAutomaticConflictResolution(std::string_view name, OpenCallback callback) = 0;
    /// Opens the saved game `name`; on a conflict `resolver` chooses, with both versions' data
    /// when `prefetchDataOnConflict` is set. Then `callback` is called once.
    virtual void OpenWithManualConflictResolution(std::string_view name, bool prefetchDataOnConflict,
                                                  ConflictResolver resolver, OpenCallback callback) = 0;
    /// True when `savedGame` came from an open of this client and may still be read and written.
    virtual bool IsOpen(const SavedGame& savedGame) const = 0;
    /// Replaces the saved game's data.
    virtual void WriteData(const SavedGame& savedGame, std::span<const std::uint8_t> data,
                           WriteCallback callback) = 0;
    /// Replaces the saved game's data and applies `update` to its metadata.
    virtual void WriteDataWithMetadata(const SavedGame& savedGame, std::span<const std::uint8_t> data,
                                       const SavedGameMetadataUpdate& update, WriteCallback callback) = 0;
    virtual void ReadData(const SavedGame& savedGame, ReadCallback callback) = 0;
    /// Deletes the saved game; nothing comes back.
    virtual void Delete(const SavedGame& savedGame) = 0;
    /// All of the player's saved games of this game.
    virtual void FetchAll(FetchCallback callback) = 0;
};

/// The saved games of a build that reaches no service: every request is answered at once with
/// an error, nothing is ever open.
class UnavailableSavedGamesClient final : public SavedGamesClient {
public:
    static constexpr std::string_view kError = "saved games are not available: no game service is reachable";

    void OpenWithAutomaticConflictResolution(std::string_view, OpenCallback callback) override {
        if (callback) callback(std::nullopt, std::string(kError));
    }
    void OpenWithManualConflictResolution(std::string_view, bool, ConflictResolver, OpenCallback callback) override {
        if (callback) callback(std::nullopt, std::string(kError));
    }
    bool IsOpen(const SavedGame&) const override { return false; }
    void WriteData(const SavedGame&, std::span<const std::uint8_t>, WriteCallback callback) override {
        if (callback) callback(std::nullopt, std::string(kError));
    }
    void WriteDataWithMetadata(const SavedGame&, std::span<const std::uint8_t>, const SavedGameMetadataUpdate&,
                               WriteCallback callback) override {
        if (callback) callback(std::nullopt, std::string(kError));
    }
    void ReadData(const SavedGame&, ReadCallback callback) override {
        if (callback) callback(std::nullopt, {}, std::string(kError));
    }
    void Delete(const SavedGame&) override {}
    void FetchAll(FetchCallback callback) override {
        if (callback) callback({}, std::string(kError));
    }
};

}  // namespace gameservices
