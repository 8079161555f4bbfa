#include "platform/gameservices/local/local_leaderboards.h"

#include <algorithm>

namespace gameservices {
namespace {

using Json = nlohmann::json;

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
    if (document.is_null()) return;
    std::string problem;
    for (const auto& [id, list] : document.items()) {
        if (!list.is_array()) {
            problem += " " + id;
            continue;
        }
        auto& board = boards_[id];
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
        file_.SetAside("unreadable entries on" + problem, Document());
    }
}

std::optional<LeaderboardEntry> LocalLeaderboards::Find(const std::string& leaderboardId,
                                                        const std::string& playerId) const {
    const auto board = boards_.find(leaderboardId);
    if (board == boards_.end()) return std::nullopt;
    for (const LeaderboardEntry& entry : board->second) {
        if (entry.playerId == playerId) return entry;
    }
    return std::nullopt;
}

bool LocalLeaderboards::Report(const std::string& leaderboardId, const LeaderboardEntry& entry) {
    auto& board = boards_[leaderboardId];
    const auto held = std::find_if(board.begin(), board.end(),
                                   [&](const LeaderboardEntry& e) { return e.playerId == entry.playerId; });
    if (held != board.end() && held->score >= entry.score) return false;
    if (held != board.end()) *held = entry;
    else board.push_back(entry);
    Save();
    return true;
}

std::vector<LeaderboardEntry> LocalLeaderboards::Ranked(const std::string& leaderboardId) const {
    const auto board = boards_.find(leaderboardId);
    if (board == boards_.end()) return {};
    std::vector<LeaderboardEntry> ranked = board->second;
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const LeaderboardEntry& a, const LeaderboardEntry& b) { return a.score > b.score; });
    return ranked;
}

nlohmann::json LocalLeaderboards::Document() const {
    Json document = Json::object();
    for (const auto& [id, board] : boards_) {
        Json list = Json::array();
        for (const LeaderboardEntry& e : board) {
            list.push_back({{"playerId", e.playerId}, {"name", e.playerName}, {"score", e.score}, {"date", e.date}});
        }
        document[id] = std::move(list);
    }
    return document;
}

void LocalLeaderboards::Save() { file_.Save(Document()); }

}  // namespace gameservices
