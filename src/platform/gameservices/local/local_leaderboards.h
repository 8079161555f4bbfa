// The local leaderboards, <dataDir>/services/leaderboards.json: for each leaderboard of the
// configuration (by its service id), every player's best score with the player's name and the
// date it was reached. Higher scores are better; a tie keeps the earlier entry ahead.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/gameservices/local/json_data_file.h"

namespace gameservices {

struct LeaderboardEntry {
    std::string playerId;
    std::string playerName;
    std::int64_t score = 0;
    std::string date;  // YYYY-MM-DD
};

class LocalLeaderboards {
public:
    explicit LocalLeaderboards(const std::filesystem::path& servicesFolder);

    /// The player's entry on a leaderboard, if any.
    std::optional<LeaderboardEntry> Find(const std::string& leaderboardId, const std::string& playerId) const;
    /// Keeps `entry` when the player has no better score there yet; true when it was kept.
    bool Report(const std::string& leaderboardId, const LeaderboardEntry& entry);
    /// The entries, best first.
    std::vector<LeaderboardEntry> Ranked(const std::string& leaderboardId) const;

private:
    nlohmann::json Document() const;
    void Save();

    JsonDataFile file_;
    std::map<std::string, std::vector<LeaderboardEntry>> boards_;
};

}  // namespace gameservices
