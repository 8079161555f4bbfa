#include "platform/gameservices/local/local_saved_games.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>
#include <system_error>

#include "platform/engine/core/debug_log.h"
#include "platform/engine/storage/atomic_file.h"
#include "platform/engine/storage/file_reading.h"
#include "platform/localclient/json_data_file.h"

namespace gameservices {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Bytes = std::vector<std::uint8_t>;
using std::chrono::milliseconds;

constexpr std::size_t kMaxNameLength = 100;
// Far more than a saved game holds; a bigger data file is not read.
constexpr std::size_t kMaxDataBytes = 64 << 20;
constexpr const char* kNotSignedIn = "no player is signed in";
constexpr const char* kNotOpen = "the saved game is not open";
// The times the clock can hold (about the years 1677 to 2262); a stored time outside them is
// read as the nearest one.
constexpr std::int64_t kEarliestMs =
    std::chrono::duration_cast<milliseconds>(std::chrono::system_clock::time_point::min().time_since_epoch()).count();
constexpr std::int64_t kLatestMs =
    std::chrono::duration_cast<milliseconds>(std::chrono::system_clock::time_point::max().time_since_epoch()).count();

struct VersionInfo {
    std::string description;
    std::int64_t playedMs = 0;
    std::int64_t modifiedMs = 0;  // since the epoch; 0 for a version never written
    std::string writer;
};

/// What <name>.json holds.
struct Record {
    std::uint64_t current = 0;
    std::map<std::uint64_t, VersionInfo> versions;
    std::map<std::string, std::uint64_t> seenBy;

    std::uint64_t Latest() const { return versions.empty() ? 0 : versions.rbegin()->first; }
};

bool ValidName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
               c == '_' || c == '~';
    });
}

std::optional<std::uint64_t> ParseVersion(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

Json ToJson(const Record& record) {
    Json versions = Json::object();
    for (const auto& [version, info] : record.versions) {
        versions[std::to_string(version)] = {{"description", info.description},
                                             {"playedMs", info.playedMs},
                                             {"modifiedMs", info.modifiedMs},
                                             {"writer", info.writer}};
    }
    return {{"current", record.current}, {"versions", versions}, {"seenBy", record.seenBy}};
}

/// `ms` since the epoch, moved into the range of times the clock holds (with a debug-log line
/// naming what it was) when it lies outside.
std::int64_t TimeInRange(std::int64_t ms, const std::string& what) {
    const std::int64_t kept = std::clamp(ms, kEarliestMs, kLatestMs);
    if (kept != ms) {
        engine::Debug::Log("Local game services: {} is {} ms since 1970, outside the times the clock holds; read as {}",
                           what, ms, kept);
    }
    return kept;
}

/// The record of a metadata document, or a description of what is wrong with it.
std::optional<Record> FromJson(const Json& document, std::string& problem) {
    problem = "it is not a saved game's metadata";
    if (!document.is_object() || !document.contains("current") || !document["current"].is_number_unsigned() ||
        !document.contains("versions") || !document["versions"].is_object()) {
        return std::nullopt;
    }
    Record record;
    record.current = document["current"].get<std::uint64_t>();
    for (const auto& [key, value] : document["versions"].items()) {
        const auto version = ParseVersion(key);
        if (!version || !value.is_object()) return std::nullopt;
        VersionInfo info;
        if (!value.contains("playedMs") || !value["playedMs"].is_number_integer() || !value.contains("modifiedMs") ||
            !value["modifiedMs"].is_number_integer() || !value.contains("writer") || !value["writer"].is_string() ||
            !value.contains("description") || !value["description"].is_string()) {
            return std::nullopt;
        }
        info.description = value["description"].get<std::string>();
        info.playedMs = value["playedMs"].get<std::int64_t>();
        const Json& modified = value["modifiedMs"];
        // An unsigned number past the signed range is later than any time the clock holds.
        const std::int64_t modifiedMs = modified.is_number_unsigned() && modified.get<std::uint64_t>() > kLatestMs
                                            ? kLatestMs + 1
                                            : modified.get<std::int64_t>();
        info.modifiedMs = TimeInRange(modifiedMs, "the time version " + key + " was written");
        info.writer = value["writer"].get<std::string>();
        record.versions[*version] = std::move(info);
    }
    if (document.contains("seenBy")) {
        if (!document["seenBy"].is_object()) return std::nullopt;
        for (const auto& [device, value] : document["seenBy"].items()) {
            if (!value.is_number_unsigned()) return std::nullopt;
            record.seenBy[device] = value.get<std::uint64_t>();
        }
    }
    if (!record.versions.contains(record.current)) return std::nullopt;
    problem.clear();
    return record;
}

std::int64_t NowMs() {
    return std::chrono::duration_cast<milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

SavedGame Handle(const std::string& name, const VersionInfo& info, std::uint64_t session) {
    SavedGame game;
    game.name = name;
    game.description = info.description;
    game.totalTimePlayed = milliseconds(info.playedMs);
    game.lastModified = std::chrono::system_clock::time_point(milliseconds(info.modifiedMs));
    game.lastWriter = info.writer;
    game.openSession = session;
    return game;
}

/// The folder's access to one saved game's files.
class Files {
public:
    Files(const fs::path& folder, const std::string& name) : folder_(folder), name_(name), meta_(folder / (name + ".json")) {}

    /// The record; none when there is no saved game of that name (or its metadata was damaged:
    /// then it is set aside and reported).
    std::optional<Record> Load() {
        const Json document = meta_.Load();
        if (document.is_null()) return std::nullopt;
        std::string problem;
        auto record = FromJson(document, problem);
        if (!record) meta_.SetAside(problem);
        return record;
    }

    /// Writes the record (the commit point), then removes the data files it does not name: the
    /// versions it no longer needs, and those of writes cut short before their commit. While a
    /// damaged metadata file is kept beside them (set aside as <name>.json.damaged), the data
    /// files it may name stay for whoever looks into it.
    std::string Save(Record& record) {
        std::set<std::uint64_t> kept{record.current};
        for (const auto& [device, version] : record.seenBy) kept.insert(version);
        std::erase_if(record.versions, [&](const auto& entry) { return !kept.contains(entry.first); });
        std::error_code error;
        fs::create_directories(folder_, error);
        if (!meta_.Save(ToJson(record))) return "the saved game's metadata cannot be written";
        if (fs::exists(fs::path(meta_.path()) += ".damaged", error)) return {};
        for (const auto& [version, path] : DataFiles()) {
            if (!record.versions.contains(version)) fs::remove(path, error);
        }
        return {};
    }

    /// A version number above the record's and above every data file of this name on disk,
    /// so that a new write never replaces bytes that a damaged record once listed.
    std::uint64_t NextVersion(const Record& record) const {
        std::uint64_t highest = record.Latest();
        for (const auto& [version, path] : DataFiles()) highest = std::max(highest, version);
        return highest + 1;
    }

    /// The data of a version; none when it cannot be read (or is no regular file of sane size).
    /// Version 0 (never written) is empty.
    std::optional<Bytes> Read(std::uint64_t version) const {
        if (version == 0) return Bytes{};
        const engine::FileText read = engine::ReadRegularFile(DataPath(version), kMaxDataBytes);
        if (read.absent || !read.problem.empty()) return std::nullopt;
        return Bytes(read.text.begin(), read.text.end());
    }

    std::string Write(std::uint64_t version, std::span<const std::uint8_t> data) const {
        std::error_code error;
        fs::create_directories(folder_, error);
        return engine::WriteFileAtomically(DataPath(version),
                                           std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    }

    void RemoveAll() const {
        std::error_code error;
        fs::remove(meta_.path(), error);
        for (const auto& [version, path] : DataFiles()) fs::remove(path, error);
    }

private:
    /// The data files of this name on disk (<name>.<version>.bin), by version.
    std::map<std::uint64_t, fs::path> DataFiles() const {
        std::map<std::uint64_t, fs::path> files;
        std::error_code error;
        const std::string prefix = name_ + ".";
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error)) {
            const std::string file = entry.path().filename().string();
            if (!file.starts_with(prefix) || !file.ends_with(".bin")) continue;
            const auto version = ParseVersion(std::string_view(file).substr(prefix.size(), file.size() - prefix.size() - 4));
            if (version) files.emplace(*version, entry.path());
        }
        return files;
    }

    fs::path DataPath(std::uint64_t version) const { return folder_ / (name_ + "." + std::to_string(version) + ".bin"); }

    fs::path folder_;
    std::string name_;
    localclient::JsonDataFile meta_;
};

}  // namespace

LocalSavedGames::LocalSavedGames(const fs::path& servicesFolder, std::string device, localclient::MainThreadQueue& queue,
                                 std::function<bool()> signedIn)
    : folder_(servicesFolder / "saved_games"), device_(std::move(device)), queue_(queue), signedIn_(std::move(signedIn)) {}

void LocalSavedGames::OpenWithAutomaticConflictResolution(std::string_view name, OpenCallback callback) {
    queue_.Post([this, name = std::string(name), callback = std::move(callback)]() mutable {
        Open(name, {}, std::move(callback));
    });
}

void LocalSavedGames::OpenWithManualConflictResolution(std::string_view name, bool prefetchDataOnConflict,
                                                       ConflictResolver resolver, OpenCallback callback) {
    queue_.Post([this, name = std::string(name), resolution = Resolution{std::move(resolver), prefetchDataOnConflict},
                 callback = std::move(callback)]() mutable { Open(name, std::move(resolution), std::move(callback)); });
}

void LocalSavedGames::Open(const std::string& name, Resolution resolution, OpenCallback callback) {
    auto answer = [&](const std::optional<SavedGame>& game, const std::string& error) {
        if (callback) callback(game, error);
    };
    if (!signedIn_()) return answer(std::nullopt, kNotSignedIn);
    if (!ValidName(name)) return answer(std::nullopt, "\"" + name + "\" is not a valid saved game name");
    Files files(folder_, name);
    Record record = files.Load().value_or(Record{0, {{0, VersionInfo{}}}, {}});
    const auto seen = record.seenBy.find(device_);
    const bool conflict = seen != record.seenBy.end() && seen->second != record.current &&
                          record.versions.contains(seen->second) && record.versions[record.current].writer != device_;
    if (conflict) {
        const std::uint64_t baseVersion = seen->second;
        const VersionInfo& base = record.versions[baseVersion];
        const VersionInfo& remote = record.versions[record.current];
        ConflictChoice choice = base.playedMs > remote.playedMs ? ConflictChoice::Base : ConflictChoice::Remote;
        if (resolution.resolver) {
            Bytes baseData, remoteData;
            if (resolution.prefetch) {
                baseData = files.Read(baseVersion).value_or(Bytes{});
                remoteData = files.Read(record.current).value_or(Bytes{});
            }
            choice = resolution.resolver(Handle(name, base, 0), baseData, Handle(name, remote, 0), remoteData);
        }
        engine::Debug::Log("Local game services: saved game \"{}\" was written by {} since this device read it; kept the {} version",
                           name, remote.writer, choice == ConflictChoice::Base ? "base" : "remote");
        if (choice == ConflictChoice::Base) {
            const std::optional<Bytes> data = files.Read(baseVersion);
            const std::uint64_t version = files.NextVersion(record);
            const std::string failure = data ? files.Write(version, *data) : "the base version cannot be read";
            if (!failure.empty()) return answer(std::nullopt, failure);
            VersionInfo kept = base;
            kept.modifiedMs = NowMs();
            kept.writer = device_;
            record.versions[version] = kept;
            record.current = version;
        }
    }
    record.seenBy[device_] = record.current;
    if (const std::string failure = files.Save(record); !failure.empty()) return answer(std::nullopt, failure);
    open_[name] = ++lastSession_;
    answer(Handle(name, record.versions[record.current], lastSession_), "");
}

bool LocalSavedGames::IsOpen(const SavedGame& savedGame) const {
    const auto found = open_.find(savedGame.name);
    return signedIn_() && savedGame.openSession != 0 && found != open_.end() && found->second == savedGame.openSession;
}

std::string LocalSavedGames::Refusal(const SavedGame& savedGame) const {
    if (!signedIn_()) return kNotSignedIn;
    return IsOpen(savedGame) ? std::string() : kNotOpen;
}

void LocalSavedGames::WriteData(const SavedGame& savedGame, std::span<const std::uint8_t> data, WriteCallback callback) {
    WriteDataWithMetadata(savedGame, data, {}, std::move(callback));
}

void LocalSavedGames::WriteDataWithMetadata(const SavedGame& savedGame, std::span<const std::uint8_t> data,
                                            const SavedGameMetadataUpdate& update, WriteCallback callback) {
    queue_.Post([this, savedGame, bytes = Bytes(data.begin(), data.end()), update, callback = std::move(callback)]() mutable {
        Write(savedGame, std::move(bytes), std::move(update), std::move(callback));
    });
}

void LocalSavedGames::Write(const SavedGame& savedGame, std::vector<std::uint8_t> data, SavedGameMetadataUpdate update,
                            WriteCallback callback) {
    auto answer = [&](const std::optional<SavedGame>& game, const std::string& error) {
        if (callback) callback(game, error);
    };
    if (const std::string refusal = Refusal(savedGame); !refusal.empty()) return answer(std::nullopt, refusal);
    Files files(folder_, savedGame.name);
    std::optional<Record> record = files.Load();
    if (!record) return answer(std::nullopt, "the saved game no longer exists");
    const std::uint64_t version = files.NextVersion(*record);
    if (const std::string failure = files.Write(version, data); !failure.empty()) return answer(std::nullopt, failure);
    VersionInfo info = record->versions[record->current];
    if (update.description) info.description = *update.description;
    if (update.totalTimePlayed) info.playedMs = update.totalTimePlayed->count();
    info.modifiedMs = NowMs();
    info.writer = device_;
    record->versions[version] = info;
    record->current = version;
    record->seenBy[device_] = version;
    if (const std::string failure = files.Save(*record); !failure.empty()) return answer(std::nullopt, failure);
    answer(Handle(savedGame.name, info, savedGame.openSession), "");
}

void LocalSavedGames::ReadData(const SavedGame& savedGame, ReadCallback callback) {
    queue_.Post([this, savedGame, callback = std::move(callback)] {
        auto answer = [&](const std::optional<SavedGame>& game, std::span<const std::uint8_t> data, const std::string& error) {
            if (callback) callback(game, data, error);
        };
        if (const std::string refusal = Refusal(savedGame); !refusal.empty()) return answer(std::nullopt, {}, refusal);
        Files files(folder_, savedGame.name);
        std::optional<Record> record = files.Load();
        if (!record) return answer(std::nullopt, {}, "the saved game no longer exists");
        const std::optional<Bytes> data = files.Read(record->current);
        if (!data) return answer(std::nullopt, {}, "the saved game's data cannot be read");
        record->seenBy[device_] = record->current;
        if (const std::string failure = files.Save(*record); !failure.empty()) return answer(std::nullopt, {}, failure);
        answer(Handle(savedGame.name, record->versions[record->current], savedGame.openSession), *data, "");
    });
}

void LocalSavedGames::Delete(const SavedGame& savedGame) {
    queue_.Post([this, name = savedGame.name] {
        if (!signedIn_() || !ValidName(name)) {
            engine::Debug::Log("Local game services: saved game \"{}\" not deleted: {}", name,
                               signedIn_() ? "not a valid name" : kNotSignedIn);
            return;
        }
        Files(folder_, name).RemoveAll();
        open_.erase(name);
    });
}

void LocalSavedGames::FetchAll(FetchCallback callback) {
    queue_.Post([this, callback = std::move(callback)] {
        std::vector<SavedGame> games;
        if (!signedIn_()) {
            if (callback) callback(games, kNotSignedIn);
            return;
        }
        std::error_code error;
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error)) {
            const fs::path& path = entry.path();
            if (path.extension() == ".json" && ValidName(path.stem().string())) names.push_back(path.stem().string());
        }
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            if (auto record = Files(folder_, name).Load()) games.push_back(Handle(name, record->versions[record->current], 0));
        }
        if (callback) callback(games, "");
    });
}

}  // namespace gameservices
