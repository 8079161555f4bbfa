// The local leaderboards, <dataDir>/services/leaderboards.json: for each leaderboard of the
// configuration (by its service id), every player's best score with the player's name and the
// date it was reached. Higher scores are better; a tie keeps the earlier entry ahead. A change
// is written in the background (localclient::JsonDataFile::SaveInBackground); Find and Ranked see it at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/localclient/json_data_file.h"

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
    std::optional<LeaderboardEntry> Find(std::string_view leaderboardId, std::string_view playerId) const;
    /// Keeps `entry` when the player has no better score there yet; true when it was kept.
    bool Report(std::string_view leaderboardId, const LeaderboardEntry& entry);
    /// The entries, best first.
    std::vector<LeaderboardEntry> Ranked(std::string_view leaderboardId) const;

    /// Once a frame: see localclient::JsonDataFile::Poll.
    void Poll(std::chrono::steady_clock::time_point now) { file_.Poll(now); }
    bool Waiting() const { return file_.Waiting(); }
    /// Waits for the last write; false when it failed.
    bool Flush() { return file_.Flush(); }

private:
    struct Board {
        std::vector<LeaderboardEntry> entries;
        bool stored = false;  // in the file: read from it, or reported to since
    };

    void Read(const nlohmann::json& document);
    /// The document of the stored boards, into text_.
    void Serialize();
    void Save();

    localclient::JsonDataFile file_;
    // Every leaderboard of the configuration (made at the start with room for a few players,
    // so that a report allocates nothing) and any other that the file names.
    std::map<std::string, Board, std::less<>> boards_;
    std::string text_;  // the document, reused from one write to the next
};

}  // namespace gameservices
