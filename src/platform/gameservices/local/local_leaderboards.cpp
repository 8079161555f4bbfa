#include "platform/gameservices/local/local_leaderboards.h"

#include <algorithm>

#include "platform/engine/storage/json_text.h"
#include "platform/gameservices/game_services_settings.h"

namespace gameservices {
namespace {

using Json = nlohmann::json;

// Players of one device on a leaderboard, before its list grows.
constexpr std::size_t kPlayersRoom = 8;

std::optional<LeaderboardEntry> ReadEntry(const Json& value) {
    if (!value.is_object() || !value.contains("playerId") || !value["playerId"].is_string() ||
        !value.contains("score") || !value["score"].is_number_integer()) {
        return std::nullopt;
    }
    LeaderboardEntry entry;
    entry.playerId = value["playerId"].get<std::string>();
    entry.score = value["score"].get<std::int64_t>();
    if (value.contains("name") && value["name"].is_string()) entry.playerName = value["name"].get<std::string>();
    if (value.contains("date") && value["date"].is_string()) entry.date = value["date"].get<std::string>();
    return entry;
}

}  // namespace

LocalLeaderboards::LocalLeaderboards(const std::filesystem::path& servicesFolder)
    : file_(servicesFolder / "leaderboards.json") {
    const Json document = file_.LoadObject();
    if (!document.is_null()) Read(document);
    for (const ServiceId& leaderboard : GameServicesSettings::Leaderboards()) {
        boards_[std::string(leaderboard.id)].entries.reserve(kPlayersRoom);
    }
    Serialize();
    file_.MakeRoom(text_);
}

void LocalLeaderboards::Read(const Json& document) {
    std::string problem;
    for (const auto& [id, list] : document.items()) {
        if (!list.is_array()) {
            problem += " " + id;
            continue;
        }
        Board& held = boards_[id];
        held.stored = true;
        auto& board = held.entries;
        for (const Json& value : list) {
            const auto entry = ReadEntry(value);
            const bool duplicate = entry && std::any_of(board.begin(), board.end(), [&](const LeaderboardEntry& e) {
                return e.playerId == entry->playerId;
            });
            if (entry && !duplicate) board.push_back(*entry);
            else problem += " " + id;
        }
    }
    if (!problem.empty()) {
        Serialize();
        file_.SetAside("unreadable entries on" + problem, Json::parse(text_));
    }
}

std::optional<LeaderboardEntry> LocalLeaderboards::Find(std::string_view leaderboardId, std::string_view playerId) const {
    const auto board = boards_.find(leaderboardId);
    if (board == boards_.end()) return std::nullopt;
    for (const LeaderboardEntry& entry : board->second.entries) {
        if (entry.playerId == playerId) return entry;
    }
    return std::nullopt;
}

bool LocalLeaderboards::Report(std::string_view leaderboardId, const LeaderboardEntry& entry) {
    auto board = boards_.find(leaderboardId);
    if (board == boards_.end()) board = boards_.emplace(std::string(leaderboardId), Board{}).first;
    auto& entries = board->second.entries;
    const auto held = std::find_if(entries.begin(), entries.end(),
                                   [&](const LeaderboardEntry& e) { return e.playerId == entry.playerId; });
    if (held != entries.end() && held->score >= entry.score) return false;
    if (held != entries.end()) *held = entry;
    else entries.push_back(entry);
    board->second.stored = true;
    Save();
    return true;
}

std::vector<LeaderboardEntry> LocalLeaderboards::Ranked(std::string_view leaderboardId) const {
    const auto board = boards_.find(leaderboardId);
    if (board == boards_.end()) return {};
    std::vector<LeaderboardEntry> ranked = board->second.entries;
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const LeaderboardEntry& a, const LeaderboardEntry& b) { return a.score > b.score; });
    return ranked;
}

void LocalLeaderboards::Serialize() {
    engine::JsonText json(text_);
    json.BeginObject();
    for (const auto& [id, held] : boards_) {
        if (!held.stored) continue;
        const std::vector<LeaderboardEntry>& board = held.entries;
        json.Key(id);
        json.BeginArray();
        for (const LeaderboardEntry& e : board) {
            json.BeginObject();
            json.Key("date");
            json.String(e.date);
            json.Key("name");
            json.String(e.playerName);
            json.Key("playerId");
            json.String(e.playerId);
            json.Key("score");
            json.Integer(e.score);
            json.EndObject();
        }
        json.EndArray();
    }
    json.EndObject();
    json.Finish();
}

void LocalLeaderboards::Save() {
    Serialize();
    file_.SaveInBackground(text_);
}

}  // namespace gameservices
