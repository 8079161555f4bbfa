// sploof-savegame: looks into and changes the player's cloud saved game, "My_Saved_Game", on
// the local game-services client of the player's data folder, through Saving as the game would.
//   sploof-savegame [--data-dir DIR] [--log FILE|-] write HIGH WALLS GAMES | show | list | delete
// Results go to standard output (show and list as JSON lines), problems to standard error;
// exit status 0 on success, 1 when the request fails or the record is damaged, 2 on a bad
// command line.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/savegame/local_session.h"
#include "platform/backend/sdl/sdl_data_folder.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/text_excerpt.h"
#include "platform/engine/storage/atomic_file.h"
#include "platform/engine/storage/folder_lock.h"
#include "platform/mobileservices/mobile_services_runtime.h"
#include "services/saving.h"

namespace {

using gameservices::SavedGame;
using nlohmann::json;

constexpr const char* kUsage =
    "usage: sploof-savegame [--data-dir DIR] [--log FILE|-] COMMAND\n"
    "  write HIGH WALLS GAMES  saves a checksummed record of high score, wall hits and games\n"
    "  show                    prints the stored record and whether its check passes\n"
    "  list                    prints every saved game of the player\n"
    "  delete                  deletes the saved game\n";

// Other commands on the same folder wait their turn; a running game holds the folder throughout.
constexpr std::chrono::seconds kFolderLockWait{10};

struct Request {
    std::filesystem::path dataDir;
    std::string log;
    std::string verb;
    std::int32_t highScore = 0, wallCollisions = 0, gameCount = 0;  // of write
};

int Fail(const std::string& message) {
    std::fprintf(stderr, "sploof-savegame: %s\n", message.c_str());
    return 1;
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<Request> Parse(int argc, char** argv) {
    Request request;
    std::vector<std::string_view> words;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--data-dir" && i + 1 < argc) {
            request.dataDir = argv[++i];
        } else if (arg == "--log" && i + 1 < argc) {
            request.log = argv[++i];
        } else if (arg.starts_with("--")) {
            return std::nullopt;
        } else {
            words.push_back(arg);
        }
    }
    if (words.empty()) return std::nullopt;
    request.verb = words[0];
    if (request.verb == "write" && words.size() == 4) {
        const auto high = ParseInt32(words[1]), walls = ParseInt32(words[2]), games = ParseInt32(words[3]);
        if (!high || !walls || !games) return std::nullopt;
        request.highScore = *high;
        request.wallCollisions = *walls;
        request.gameCount = *games;
        return request;
    }
    const bool known = request.verb == "show" || request.verb == "list" || request.verb == "delete";
    return known && words.size() == 1 ? std::optional(request) : std::nullopt;
}

/// The player's saved games; nullopt (with the message printed) when the list fails.
std::optional<std::vector<SavedGame>> Fetch(savegame::LocalSession& session) {
    std::optional<std::vector<SavedGame>> games;
    std::string error;
    Saving::Instance().FetchSavedGames([&](const std::vector<SavedGame>& all, const std::string& fetchError) {
        games = all;
        error = fetchError;
    });
    if (!session.RunUntil([&] { return games.has_value(); })) error = "the list was not answered in time";
    if (!error.empty()) {
        Fail("listing the saved games failed: " + error);
        return std::nullopt;
    }
    return games;
}

/// Whether the player has the saved game; an open would make it, so show and delete ask first.
std::optional<bool> Exists(savegame::LocalSession& session) {
    const std::optional<std::vector<SavedGame>> games = Fetch(session);
    if (!games) return std::nullopt;
    const bool found = std::any_of(games->begin(), games->end(),
                                   [](const SavedGame& game) { return game.name == Saving::kSavedGameName; });
    if (!found) Fail("the player has no saved game \"" + std::string(Saving::kSavedGameName) + "\"");
    return found;
}

/// Opens the saved game through Saving; nullopt (with the message printed) when that fails.
std::optional<SavedGame> Open(savegame::LocalSession& session) {
    std::optional<SavedGame> opened;
    std::string error;
    bool answered = false;
    Saving::Instance().OpenSavedGameWithAutomaticResolution(
        [&](const std::optional<SavedGame>& game, const std::string& openError) {
            answered = true;
            opened = game;
            error = openError;
        });
    if (!session.RunUntil([&] { return answered; })) error = "the saved game did not open in time";
    if (!error.empty() || !opened) {
        Fail("cannot open the saved game \"" + std::string(Saving::kSavedGameName) + "\": " + error);
        return std::nullopt;
    }
    return opened;
}

int Write(savegame::LocalSession& session, const Request& request) {
    if (!Open(session)) return 1;
    std::optional<std::string> result;
    Saving::Instance().SaveHighScore(request.highScore, request.wallCollisions, request.gameCount,
                                     [&](const std::string& error) { result = error; });
    if (!session.RunUntil([&] { return result.has_value(); })) return Fail("the write was not answered in time");
    if (!result->empty()) return Fail("writing the saved game failed: " + *result);
    std::printf("%s\n", json{{"name", Saving::kSavedGameName},
                             {"highScore", request.highScore},
                             {"wallCollisions", request.wallCollisions},
                             {"gameCount", request.gameCount}}
                            .dump()
                            .c_str());
    return 0;
}

int Show(savegame::LocalSession& session) {
    if (Exists(session) != true) return 1;
    const std::optional<SavedGame> game = Open(session);
    if (!game) return 1;
    std::optional<std::vector<std::uint8_t>> bytes;
    std::string error;
    mobileservices::MobileServicesRuntime::GameServices().SavedGames().ReadData(
        *game, [&](const std::optional<SavedGame>&, std::span<const std::uint8_t> data, const std::string& readError) {
            bytes.emplace(data.begin(), data.end());
            error = readError;
        });
    if (!session.RunUntil([&] { return bytes.has_value(); })) return Fail("the read was not answered in time");
    if (!error.empty()) return Fail("reading the saved game failed: " + error);
    if (bytes->empty()) return Fail("the saved game \"" + game->name + "\" has no data");

    Saving& saving = Saving::Instance();
    std::optional<SaveData> save = saving.ReadSave(*bytes);
    if (!save)
        return Fail("the saved game \"" + game->name + "\" holds no SaveData record (" + std::to_string(bytes->size()) +
                    " bytes that are not a Saving+SaveData stream): damaged or written by something else");
    const std::optional<std::string> checksum = save->checksum;
    const bool passes = saving.ValidateSave(&*save);
    std::printf("%s\n", json{{"name", game->name},
                             {"highScore", save->highScore},
                             {"wallCollisions", save->wallCollisions},
                             {"gameCount", save->gameCount},
                             {"checksum", checksum ? json(*checksum) : json(nullptr)},
                             {"checkPasses", passes}}
                            .dump()
                            .c_str());
    return 0;
}

std::string Iso8601(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

int List(savegame::LocalSession& session) {
    const std::optional<std::vector<SavedGame>> games = Fetch(session);
    if (!games) return 1;
    for (const SavedGame& game : *games) {
        std::printf("%s\n", json{{"name", game.name},
                                 {"description", game.description},
                                 {"totalTimePlayedMs", game.totalTimePlayed.count()},
                                 {"lastModified", Iso8601(game.lastModified)},
                                 {"lastWriter", game.lastWriter}}
                                .dump()
                                .c_str());
    }
    return 0;
}

int Delete(savegame::LocalSession& session) {
    if (Exists(session) != true) return 1;
    const std::optional<SavedGame> game = Open(session);
    if (!game) return 1;
    Saving::Instance().DeleteSavedGame(*game);
    // Nothing answers a delete; the client carries requests out in order, so a list made
    // after it shows it done.
    const std::optional<std::vector<SavedGame>> after = Fetch(session);
    if (!after) return 1;
    if (std::any_of(after->begin(), after->end(), [&](const SavedGame& g) { return g.name == game->name; }))
        return Fail("the saved game \"" + game->name + "\" was not deleted");
    std::printf("deleted \"%s\"\n", game->name.c_str());
    return 0;
}

int Run(const Request& request) {
    if (request.log == "-") {
        engine::Debug::LogToStderr(true);
    } else if (!request.log.empty() && !engine::Debug::LogToFile(request.log)) {
        return Fail("cannot write the log file " + engine::Quoted(request.log));
    }
    std::filesystem::path dataDir = request.dataDir;
    if (dataDir.empty()) {
        std::string error;
        dataDir = backend::DefaultDataFolder(error);
        if (dataDir.empty()) return Fail("no folder for the player's files (" + error + "); use --data-dir");
    }
    std::error_code made;
    std::filesystem::create_directories(dataDir, made);
    std::string lockError;
    const std::unique_ptr<engine::FolderLock> lock = engine::FolderLock::Take(dataDir, kFolderLockWait, lockError);
    if (!lock) return Fail(lockError);
    engine::RemoveStaleTemporaries(dataDir);
    savegame::LocalSession session(dataDir);
    std::string error;
    if (!session.SignIn(error)) return Fail(error);
    if (request.verb == "write") return Write(session, request);
    if (request.verb == "show") return Show(session);
    if (request.verb == "list") return List(session);
    return Delete(session);
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Request> request = Parse(argc, argv);
    if (!request) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const int status = Run(*request);
    // A log that lost lines fails the command, whatever it did.
    const std::string lost = engine::Debug::FileFailure();
    if (lost.empty()) return status;
    Fail("cannot write the log file " + engine::Quoted(request->log) + ": " + lost);
    return 1;
}
