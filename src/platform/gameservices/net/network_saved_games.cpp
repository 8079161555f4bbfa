/*
 * Turns named saved games into HTTP requests under /v1/savedgames and their JSON answers into
 * handles and callbacks. Opening a name records a session in opens_, holding the name, the last
 * version seen and an optional conflict resolver; reading, writing and deleting look that session
 * up through the handle. Writes carry the recorded version, and a 409 answer leads to a choice
 * between the two copies, followed by a repeat when this device's copy wins. Failures found before
 * a request is sent reach their callback, where there is one, through later_.
 */
#include "platform/gameservices/net/network_saved_games.h"

#include <chrono>
#include <ctime>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/crypto/base64.h"

namespace gameservices {
namespace {

using Json = nlohmann::json;

constexpr const char* kNotSignedIn = "saved games need a signed-in player";

// Puts the name into the path unescaped. That works because OpenSaved lets through only names that
// pass IsValidName, and later requests take the name from the opened session.
std::string Path(const std::string& name) { return "/v1/savedgames/" + name; }

// Parsing runs with exceptions off, so a body that is not JSON becomes a discarded value, fails
// is_object() and leaves just the status: a 503 with an HTML page gives "the service answered
// 503".
std::string ErrorOf(const HttpResponse& response) {
    if (!response.answered()) return "the service cannot be reached: " + response.failure;
    const Json body = Json::parse(response.body, nullptr, false);
    if (body.is_object() && body.contains("message") && body["message"].is_string()) {
        return "the service refused it (" + std::to_string(response.status) + "): " + body["message"].get<std::string>();
    }
    return "the service answered " + std::to_string(response.status);
}

/// "2026-12-31T23:59:59Z" as a time point; epoch when absent or unreadable.
std::chrono::system_clock::time_point ParseTime(const Json& value) {
    if (!value.is_string()) return {};
    std::tm parts{};
    const std::string text = value.get<std::string>();
    // Parsing stops after the seconds, so the trailing "Z" is not looked at; timegm then reads the
    // parts as UTC, whatever the device's time zone.
    if (!strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &parts)) return {};
    return std::chrono::system_clock::from_time_t(timegm(&parts));
}

/// The metadata of a saved game in the service's JSON on a handle.
void ReadMetadata(const Json& saved, SavedGame& handle) {
    // A description or played time that is missing or of the wrong type leaves the handle's own
    // value in place, which ReadData relies on when it starts from the caller's handle.
    if (saved.contains("description") && saved["description"].is_string()) handle.description = saved["description"];
    if (saved.contains("playedTimeMs") && saved["playedTimeMs"].is_number_integer()) {
        handle.totalTimePlayed = std::chrono::milliseconds(saved["playedTimeMs"].get<std::int64_t>());
    }
    if (saved.contains("updatedAt")) handle.lastModified = ParseTime(saved["updatedAt"]);
}

std::vector<std::uint8_t> DataOf(const Json& saved) {
    if (!saved.contains("data") || !saved["data"].is_string()) return {};
    const auto bytes = crypto::DecodeBase64(saved["data"].get<std::string>());
    if (!bytes) return {};
    return {bytes->begin(), bytes->end()};
}

std::int64_t VersionOf(const Json& saved) {
    // 0 stands for "no version known", the same number OpenSaved records for a game the service
    // does not have yet.
    return saved.contains("version") && saved["version"].is_number_integer() ? saved["version"].get<std::int64_t>() : 0;
}

}  // namespace

NetworkSavedGames::NetworkSavedGames(Sender send, Later later, SignedIn signedIn)
    : send_(std::move(send)), later_(std::move(later)), signedIn_(std::move(signedIn)) {}

// Compares single bytes, so non-ASCII letters fail, as do spaces, slashes and percent signs that
// would change the meaning of a request path. A name of 100 bytes passes, one of 101 does not.
bool NetworkSavedGames::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > 100) return false;
    for (const char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

SavedGame NetworkSavedGames::Handle(std::uint64_t session, const std::string& name) const {
    SavedGame handle;
    handle.name = name;
    handle.openSession = session;
    return handle;
}

void NetworkSavedGames::OpenWithAutomaticConflictResolution(std::string_view name, OpenCallback callback) {
    // The empty resolver makes Write settle conflicts by played time.
    OpenSaved(name, {}, std::move(callback));
}

void NetworkSavedGames::OpenWithManualConflictResolution(std::string_view name, bool, ConflictResolver resolver,
                                                         OpenCallback callback) {
    // The resolver is only stored with the session here; it runs when a later write meets a
    // conflict, not while opening.
    OpenSaved(name, std::move(resolver), std::move(callback));
}

void NetworkSavedGames::OpenSaved(std::string_view name, ConflictResolver resolver, OpenCallback callback) {
    const std::string wanted(name);
    if (!IsValidName(wanted) || !signedIn_()) {
        // When the player is signed out and the name is bad as well, the sign-in error is the one
        // reported.
        const std::string error = signedIn_() ? "a saved game's name is 1 to 100 of A-Z a-z 0-9 _ - ." : kNotSignedIn;
        later_([callback, error] {
            if (callback) callback(std::nullopt, error);
        });
        return;
    }
    send_({"GET", Path(wanted), {}, {}, {}},
          [this, wanted, resolver = std::move(resolver), callback](const HttpResponse& response) {
              const Json body = Json::parse(response.body, nullptr, false);
              // A 404 is a successful open of a new game: the handle keeps its default metadata
              // and the version stays 0. Nothing is created on the service until the first write.
              if (response.status != 200 && response.status != 404) {
                  if (callback) callback(std::nullopt, ErrorOf(response));
                  return;
              }
              // Each successful open gets its own number, so opening one name twice gives two
              // sessions with separate versions and resolvers.
              const std::uint64_t session = ++lastSession_;
              SavedGame handle = Handle(session, wanted);
              std::int64_t version = 0;
              if (response.status == 200 && body.is_object()) {
                  version = VersionOf(body);
                  ReadMetadata(body, handle);
              }
              // Recorded before the callback runs, so the callback can already read or write with
              // the handle it is given.
              opens_[session] = {wanted, version, resolver};
              if (callback) callback(handle, "");
          });
}

bool NetworkSavedGames::IsOpen(const SavedGame& savedGame) const {
    const auto open = opens_.find(savedGame.openSession);
    // The name has to match too, so a handle whose name was changed after opening does not count
    // as open.
    return open != opens_.end() && open->second.name == savedGame.name;
}

// Gives the session's entry, or null with `error` set. The pointer leads into opens_, so it must
// not be used once that entry is erased.
const NetworkSavedGames::Open* NetworkSavedGames::Find(const SavedGame& savedGame, const char* request,
                                                       std::string& error) const {
    if (!signedIn_()) {
        error = kNotSignedIn;
        return nullptr;
    }
    if (!IsOpen(savedGame)) {
        error = std::string(request) + ": the saved game \"" + savedGame.name + "\" is not open";
        return nullptr;
    }
    return &opens_.at(savedGame.openSession);
}

void NetworkSavedGames::WriteData(const SavedGame& savedGame, std::span<const std::uint8_t> data,
                                  WriteCallback callback) {
    WriteDataWithMetadata(savedGame, data, {}, std::move(callback));
}

void NetworkSavedGames::WriteDataWithMetadata(const SavedGame& savedGame, std::span<const std::uint8_t> data,
                                              const SavedGameMetadataUpdate& update, WriteCallback callback) {
    std::string error;
    if (!Find(savedGame, "write", error)) {
        later_([callback, error] {
            if (callback) callback(std::nullopt, error);
        });
        return;
    }
    // The handle the caller gets back on success: its own fields with the update laid over them.
    // Write fills in the modification time from the answer.
    SavedGame written = savedGame;
    if (update.description) written.description = *update.description;
    if (update.totalTimePlayed) written.totalTimePlayed = *update.totalTimePlayed;
    // The bytes are copied out of the span because they are needed after this call returns, for
    // the resolver and for a repeated write.
    Write(savedGame.openSession, {data.begin(), data.end()}, update, written, std::move(callback));
}

// Requires an open session, since at() throws otherwise. For example, a session opened at version
// 3 sends 3; if the service answers 409 with a copy at version 4 and this device's copy is chosen,
// the session moves to 4 and the same data is sent again with 4.
void NetworkSavedGames::Write(std::uint64_t session, std::vector<std::uint8_t> data, SavedGameMetadataUpdate update,
                              SavedGame written, WriteCallback callback) {
    const Open& open = opens_.at(session);
    Json body{{"version", open.version},
              {"data", crypto::EncodeBase64({reinterpret_cast<const char*>(data.data()), data.size()})}};
    // Fields the update does not set are left out of the body rather than sent as empty values.
    if (update.description) body["description"] = *update.description;
    if (update.totalTimePlayed) body["playedTimeMs"] = update.totalTimePlayed->count();
    send_({"PUT", Path(open.name), {}, {}, body.dump()},
          [this, session, data = std::move(data), update, written, callback](const HttpResponse& response) mutable {
              // Looked up afresh because Delete may have erased the session while the request was
              // under way. The callback then gets an error whatever the service answered.
              const auto open = opens_.find(session);
              if (open == opens_.end()) {
                  if (callback) callback(std::nullopt, "write: the saved game was closed before the service answered");
                  return;
              }
              const Json answer = Json::parse(response.body, nullptr, false);
              if (response.status == 200 && answer.is_object()) {
                  // The next write from this session must carry the new version, or it would be
                  // taken for a conflict with this one.
                  open->second.version = VersionOf(answer);
                  // The device's clock serves only when the answer has no updatedAt.
                  written.lastModified = std::chrono::system_clock::now();
                  if (answer.contains("updatedAt")) written.lastModified = ParseTime(answer["updatedAt"]);
                  if (callback) callback(written, "");
                  return;
              }
              // Other failures leave the session open at its old version, so the caller can write
              // again.
              if (response.status != 409 || !answer.is_object()) {
                  if (callback) callback(std::nullopt, ErrorOf(response));
                  return;
              }
              // Another device wrote since the open: its copy against this device's.
              const Json remoteJson = answer.contains("savedGame") ? answer["savedGame"] : Json();
              SavedGame remote = Handle(session, open->second.name);
              std::vector<std::uint8_t> remoteData;
              std::int64_t remoteVersion = 0;
              // Without a savedGame object in the answer, the remote side stays a bare handle with
              // no data and version 0.
              if (remoteJson.is_object()) {
                  ReadMetadata(remoteJson, remote);
                  remoteData = DataOf(remoteJson);
                  remoteVersion = VersionOf(remoteJson);
              }
              // With no resolver the longer played time wins: 90 minutes here against 60 there
              // keeps this device's copy, while 60 against 60 takes the remote one.
              const ConflictChoice choice =
                  open->second.resolver ? open->second.resolver(written, data, remote, remoteData)
                  : written.totalTimePlayed > remote.totalTimePlayed ? ConflictChoice::Base
                                                                     : ConflictChoice::Remote;
              // Set for both outcomes: a repeated write needs the remote version to be accepted,
              // and after taking the remote copy the next write builds on it.
              open->second.version = remoteVersion;
              if (choice == ConflictChoice::Remote) {
                  // Only the remote handle is passed on; the caller has to call ReadData to get
                  // its bytes.
                  if (callback) callback(remote, "");
                  return;
              }
              // If yet another device has written in between, this ends in a new 409 and the
              // choice is made again against that newer copy.
              Write(session, std::move(data), update, written, std::move(callback));
          });
}

void NetworkSavedGames::ReadData(const SavedGame& savedGame, ReadCallback callback) {
    std::string error;
    const Open* open = Find(savedGame, "read", error);
    if (!open) {
        later_([callback, error] {
            if (callback) callback(std::nullopt, {}, error);
        });
        return;
    }
    const std::uint64_t session = savedGame.openSession;
    send_({"GET", Path(open->name), {}, {}, {}}, [this, session, savedGame, callback](const HttpResponse& response) {
        const Json body = Json::parse(response.body, nullptr, false);
        // As in opening, a game the service does not have is no error: it reads as empty data with
        // the caller's handle unchanged.
        if (response.status == 404) {
            if (callback) callback(savedGame, {}, "");
            return;
        }
        if (response.status != 200 || !body.is_object()) {
            if (callback) callback(std::nullopt, {}, ErrorOf(response));
            return;
        }
        SavedGame read = savedGame;
        ReadMetadata(body, read);
        // A write after this read replaces the copy just read, so it must carry that copy's
        // version. A session closed in the meantime is skipped, and the data is still delivered.
        if (const auto open = opens_.find(session); open != opens_.end()) open->second.version = VersionOf(body);
        const std::vector<std::uint8_t> data = DataOf(body);
        if (callback) callback(read, data, "");
    });
}

void NetworkSavedGames::Delete(const SavedGame& savedGame) {
    std::string error;
    const Open* open = Find(savedGame, "delete", error);
    if (!open) return;
    // Sent before the erase because `open` points into the entry that the erase destroys. Other
    // sessions opened on the same name stay in opens_.
    send_({"DELETE", Path(open->name), {}, {}, {}}, [](const HttpResponse&) {});
    opens_.erase(savedGame.openSession);
}

void NetworkSavedGames::FetchAll(FetchCallback callback) {
    if (!signedIn_()) {
        later_([callback] {
            if (callback) callback({}, kNotSignedIn);
        });
        return;
    }
    send_({"GET", "/v1/savedgames", {}, {}, {}}, [callback](const HttpResponse& response) {
        const Json body = Json::parse(response.body, nullptr, false);
        if (response.status != 200 || !body.is_object() || !body.contains("savedGames") ||
            !body["savedGames"].is_array()) {
            if (callback) callback({}, ErrorOf(response));
            return;
        }
        std::vector<SavedGame> found;
        for (const Json& saved : body["savedGames"]) {
            // An entry without a usable name is skipped, since it could not be opened; the rest of
            // the list is still returned.
            if (!saved.is_object() || !saved.contains("name") || !saved["name"].is_string()) continue;
            // Listing opens nothing: no session is assigned here, so a game has to be opened by
            // its name before it is read or written.
            SavedGame handle;
            handle.name = saved["name"];
            ReadMetadata(saved, handle);
            found.push_back(std::move(handle));
        }
        if (callback) callback(found, "");
    });
}

}  // namespace gameservices
