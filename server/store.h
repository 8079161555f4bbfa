// What the server keeps, in PostgreSQL: players and sessions, friends, score reports and their
// verification queue, the boards, achievements and saved games. Every method is one short
// transaction (Database::Transact), safe to retry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database.h"

namespace sploofserver {

struct Player {
    std::int64_t id = 0;
    std::string publicId;
    std::string name;
    std::string friendCode;
};

enum class Period { All, Week, Day };
const char* PeriodName(Period period);

struct BoardEntry {
    std::int64_t rank = 0;
    std::string playerId;  // public id
    std::string name;
    std::int64_t score = 0;
};

struct AroundPlayer {
    std::optional<BoardEntry> player;  // absent when the player has no score on this board and period
    std::vector<BoardEntry> entries;   // best first, the player among them
};

struct Submission {
    std::int64_t id = 0;
    std::string board;
    std::int64_t claimedScore = 0;
    std::string status;  // "queued", "accepted" or "refused"
    std::string reason;  // for a refusal
    std::string message;
    bool duplicate = false;  // the same replay (or idempotency key) was reported before
    bool keyReused = false;  // the idempotency key was used before with another replay
    bool overBudget = false; // the session made too many reports this minute: nothing stored
};

struct AchievementState {
    std::string id;
    bool revealed = false;
    bool unlocked = false;
    double progress = 0;
};

struct SavedGame {
    std::string name;
    std::int64_t version = 0;
    std::string data;
    std::string description;
    std::int64_t playedTimeMs = 0;
    std::string updatedAt;  // ISO 8601, UTC
};

struct SavedGameWrite {
    bool written = false;
    std::optional<SavedGame> current;  // the stored copy: the new one, or the one that refused the write
};

/// A claimed verification job: the report and who made it.
struct VerificationJob {
    std::int64_t submissionId = 0;
    std::int64_t playerId = 0;
    std::string playerPublicId;
    std::string board;
    std::int64_t claimedScore = 0;
    std::string replay;
};

class Store {
public:
    explicit Store(const std::string& conninfo, std::size_t maxConnections = 16);

    Database& database() { return database_; }

    /// The player of a device secret's digest, made on first use; and a new session for them.
    Player SignIn(const std::string& secretSha256, const std::string& tokenSha256, std::int64_t ttlSeconds);
    std::optional<Player> Authenticate(const std::string& tokenSha256);
    Player Rename(std::int64_t playerId, const std::string& name);
    std::vector<Player> PlayersByPublicId(const std::vector<std::string>& publicIds);

    std::optional<Player> AddFriend(std::int64_t playerId, const std::string& friendCode);
    bool RemoveFriend(std::int64_t playerId, const std::string& friendPublicId);
    std::vector<Player> Friends(std::int64_t playerId);

    /// A report with its replay, queued for verification, in one transaction with its count
    /// against the session's budget of `perMinute` reports (over it, nothing is stored).
    /// `runCounter`: the visit counter the game seeded the run with; absent for a run played
    /// signed out.
    Submission Submit(std::int64_t playerId, const std::string& tokenSha256, int perMinute, const std::string& board,
                      std::int64_t claimedScore, const std::string& replay, const std::string& idempotencyKey,
                      std::optional<std::int64_t> runCounter = std::nullopt);
    std::optional<Submission> FindSubmission(std::int64_t playerId, std::int64_t submissionId);
    std::int64_t QueuedVerifications();

    std::vector<BoardEntry> Top(const std::string& board, Period period, int limit,
                                std::optional<std::int64_t> friendsOf = std::nullopt);
    AroundPlayer Around(const std::string& board, Period period, std::int64_t playerId, int count);

    std::vector<AchievementState> Achievements(std::int64_t playerId);
    void UnlockAchievement(std::int64_t playerId, const std::string& id);
    void RevealAchievement(std::int64_t playerId, const std::string& id);
    void ReportAchievementProgress(std::int64_t playerId, const std::string& id, double percent);

    std::vector<SavedGame> SavedGames(std::int64_t playerId);  // without their data
    std::optional<SavedGame> ReadSavedGame(std::int64_t playerId, const std::string& name);
    /// Writes when `expectedVersion` is the stored version (0: none stored yet).
    SavedGameWrite WriteSavedGame(std::int64_t playerId, const SavedGame& game, std::int64_t expectedVersion);
    bool DeleteSavedGame(std::int64_t playerId, const std::string& name);

private:
    Database database_;
};

}  // namespace sploofserver
