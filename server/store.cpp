/*
 * Keeps players, sessions, friends, submissions, boards, achievements and saved games in
 * PostgreSQL. kStatements holds the SQL under names; the Store methods run those names inside
 * database_.Transact with positional parameters, and small helpers turn the rows into structs by
 * column position. A statement's parameters, its columns and the code that reads them therefore
 * have to change together. Expected conflicts, such as a friend code already taken or an outdated
 * saved-game version, are settled in the SQL and reach the C++ code as an empty result, not as an
 * exception.
 */
#include "store.h"

#include <algorithm>
#include <map>
#include <set>

#include "display_name.h"
#include "secrets.h"

namespace sploofserver {
namespace {

// The rows of one board and period, current at the transaction's time.
#define BOARD_KEY "board = $1 AND period = $2 AND period_start = period_start_of($2, now())"

// BOARD_KEY uses up $1 and $2, so statements built on it number their own parameters from $3.
// Written after an alias it qualifies only `board`, so period and period_start must stay
// unambiguous among the joined tables. PostgreSQL carries out an INSERT inside WITH even when the
// final SELECT does not read it; that is how add_friend stores both directions of a friendship and
// submit queues its job in one statement. The parts share one snapshot: the second SELECT of
// sign_in cannot see the row just made, so a new player comes back once.
const std::vector<PreparedStatement> kStatements = {
    {"sign_in",
     "WITH made AS (INSERT INTO players (public_id, device_secret_sha256, name, friend_code) "
     "VALUES ($1, $2, $3, $4) ON CONFLICT DO NOTHING RETURNING id, public_id, name, friend_code) "
     "SELECT id, public_id, name, friend_code FROM made UNION ALL "
     "SELECT id, public_id, name, friend_code FROM players WHERE device_secret_sha256 = $2"},
    {"make_session",
     "INSERT INTO sessions (token_sha256, player_id, expires_at) VALUES ($1, $2, now() + $3 * interval '1 second')"},
    {"authenticate",
     "SELECT p.id, p.public_id, p.name, p.friend_code FROM sessions s JOIN players p ON p.id = s.player_id "
     "WHERE s.token_sha256 = $1 AND s.expires_at > now()"},
    {"count_report",
     "UPDATE sessions SET rate_count = CASE WHEN rate_minute = date_trunc('minute', now()) THEN rate_count + 1 "
     "ELSE 1 END, rate_minute = date_trunc('minute', now()) WHERE token_sha256 = $1 RETURNING rate_count"},
    {"rename",
     "UPDATE players SET name = $2 WHERE id = $1 RETURNING id, public_id, name, friend_code"},
    {"players_by_public_id",
     "SELECT id, public_id, name, friend_code FROM players WHERE public_id = ANY($1::text[]) ORDER BY public_id"},
    {"add_friend",
     "WITH f AS (SELECT id FROM players WHERE friend_code = $2 AND id <> $1), "
     "pairs AS (INSERT INTO friends (player_id, friend_id) SELECT $1, id FROM f UNION ALL SELECT id, $1 FROM f "
     "ON CONFLICT DO NOTHING) "
     "SELECT p.id, p.public_id, p.name, p.friend_code FROM players p JOIN f ON f.id = p.id"},
    {"remove_friend",
     "WITH f AS (SELECT id FROM players WHERE public_id = $2) "
     "DELETE FROM friends WHERE (player_id = $1 AND friend_id IN (SELECT id FROM f)) "
     "OR (friend_id = $1 AND player_id IN (SELECT id FROM f)) RETURNING 1"},
    {"friends",
     "SELECT p.id, p.public_id, p.name, p.friend_code FROM friends f JOIN players p ON p.id = f.friend_id "
     "WHERE f.player_id = $1 ORDER BY p.name, p.public_id"},
    {"submit",
     "WITH made AS (INSERT INTO submissions (player_id, board, claimed_score, replay, replay_sha256, idempotency_key, "
     "run_counter) VALUES ($1, $2, $3, $4, $5, NULLIF($6, ''), NULLIF($7, -1)) ON CONFLICT DO NOTHING RETURNING id), "
     "job AS (INSERT INTO verification_jobs (submission_id) SELECT id FROM made) "
     "SELECT id FROM made"},
    {"earlier_submission",
     "SELECT id, board, claimed_score, status, coalesce(reason, ''), coalesce(message, ''), replay_sha256 = $2 "
     "FROM submissions WHERE player_id = $1 AND (replay_sha256 = $2 OR idempotency_key = NULLIF($3, '')) "
     "ORDER BY replay_sha256 = $2 DESC LIMIT 1"},
    {"submission",
     "SELECT id, board, claimed_score, status, coalesce(reason, ''), coalesce(message, '') FROM submissions "
     "WHERE id = $1 AND player_id = $2"},
    {"queued_verifications", "SELECT count(*) FROM verification_jobs"},
    {"top",
     "SELECT b.player_id, p.public_id, p.name, b.score FROM best_scores b JOIN players p ON p.id = b.player_id "
     "WHERE b." BOARD_KEY " ORDER BY b.score DESC, b.player_id LIMIT $3"},
    {"top_of_friends",
     "SELECT b.player_id, p.public_id, p.name, b.score FROM best_scores b JOIN players p ON p.id = b.player_id "
     "WHERE b." BOARD_KEY " AND (b.player_id = $4 OR b.player_id IN (SELECT friend_id FROM friends WHERE player_id = $4)) "
     "ORDER BY b.score DESC, b.player_id LIMIT $3"},
    {"score_of_player", "SELECT score FROM best_scores WHERE " BOARD_KEY " AND player_id = $3"},
    // The player's neighbours in board order (score down, then player id up): the nearest $4
    // above and below, among equal scores ($5, the player's) and beyond them; each branch is
    // one index range.
    {"around",
     "(SELECT player_id, score FROM best_scores WHERE " BOARD_KEY " AND score = $5 AND player_id < $3 "
     " ORDER BY player_id DESC LIMIT $4) UNION ALL "
     "(SELECT player_id, score FROM best_scores WHERE " BOARD_KEY " AND score > $5 "
     " ORDER BY score, player_id DESC LIMIT $4) UNION ALL "
     "(SELECT player_id, score FROM best_scores WHERE " BOARD_KEY " AND score = $5 AND player_id >= $3 "
     " ORDER BY player_id LIMIT $4 + 1) UNION ALL "
     "(SELECT player_id, score FROM best_scores WHERE " BOARD_KEY " AND score < $5 "
     " ORDER BY score DESC, player_id LIMIT $4)"},
    // The rank of each score: one plus the players above it, summed over the per-score counts.
    {"ranks_of_scores",
     "SELECT s, 1 + coalesce((SELECT sum(c.players) FROM score_counts c WHERE c." BOARD_KEY " AND c.score > s), 0) "
     "FROM unnest($3::bigint[]) AS s"},
    {"names_of_players", "SELECT id, public_id, name FROM players WHERE id = ANY($1::bigint[])"},
    {"achievements",
     "SELECT achievement, revealed, unlocked_at IS NOT NULL, progress FROM player_achievements WHERE player_id = $1"},
    {"unlock_achievement",
     "INSERT INTO player_achievements AS a (player_id, achievement, revealed, progress, unlocked_at) "
     "VALUES ($1, $2, true, 100, now()) ON CONFLICT (player_id, achievement) DO UPDATE "
     "SET revealed = true, progress = 100, unlocked_at = coalesce(a.unlocked_at, excluded.unlocked_at)"},
    {"reveal_achievement",
     "INSERT INTO player_achievements AS a (player_id, achievement, revealed) VALUES ($1, $2, true) "
     "ON CONFLICT (player_id, achievement) DO UPDATE SET revealed = true"},
    {"achievement_progress",
     "INSERT INTO player_achievements AS a (player_id, achievement, revealed, progress, unlocked_at) "
     "VALUES ($1, $2, $3::float8 >= 100, $3::float8, CASE WHEN $3::float8 >= 100 THEN now() END) "
     "ON CONFLICT (player_id, achievement) DO UPDATE SET progress = greatest(a.progress, excluded.progress), "
     "revealed = a.revealed OR excluded.revealed, unlocked_at = coalesce(a.unlocked_at, excluded.unlocked_at)"},
    {"saved_games",
     "SELECT name, version, description, played_time_ms, to_char(updated_at AT TIME ZONE 'UTC', "
     "'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"') FROM saved_games WHERE player_id = $1 ORDER BY name"},
    {"read_saved_game",
     "SELECT name, version, description, played_time_ms, to_char(updated_at AT TIME ZONE 'UTC', "
     "'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"'), data FROM saved_games WHERE player_id = $1 AND name = $2"},
    {"update_saved_game",
     "UPDATE saved_games SET version = version + 1, data = $4, description = $5, played_time_ms = $6, "
     "updated_at = now() WHERE player_id = $1 AND name = $2 AND version = $3 RETURNING version"},
    {"insert_saved_game",
     "INSERT INTO saved_games (player_id, name, version, data, description, played_time_ms) "
     "VALUES ($1, $2, 1, $3, $4, $5) ON CONFLICT DO NOTHING RETURNING version"},
    {"delete_saved_game", "DELETE FROM saved_games WHERE player_id = $1 AND name = $2 RETURNING 1"},
};
#undef BOARD_KEY

// Expects id, public_id, name and friend_code in this order; every statement that returns a player
// selects them so.
Player PlayerOf(const pqxx::row& row) {
    return {row[0].as<std::int64_t>(), row[1].as<std::string>(), row[2].as<std::string>(), row[3].as<std::string>()};
}

// Marks the parameter as binary data, so that zero bytes in a digest, a replay or a saved game are
// kept.
pqxx::binarystring Bytes(const std::string& bytes) { return pqxx::binarystring(bytes.data(), bytes.size()); }

// Undoes the text escaping in which PostgreSQL returns a bytea column.
std::string BytesOf(const pqxx::field& field) { return pqxx::binarystring(field).str(); }

template <class T>
std::string ArrayLiteral(const std::vector<T>& values) {
    // Builds PostgreSQL's array syntax for the statements that use ANY or unnest: the numbers 3
    // and 7 give {3,7}, and an empty vector gives {}, which matches no row.
    std::string text = "{";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ',';
        if constexpr (std::is_same_v<T, std::string>) {
            // Strings are quoted so that commas, braces or the word NULL inside one stay plain
            // text; only quotes and backslashes then need escaping.
            text += '"';
            for (char c : values[i]) {
                if (c == '"' || c == '\\') text += '\\';
                text += c;
            }
            text += '"';
        } else {
            text += std::to_string(values[i]);
        }
    }
    return text + "}";
}

// Ranks in board order: one plus the number of entries above with a higher score.
void RankInOrder(std::vector<BoardEntry>& entries) {
    // Equal scores share a rank and the next lower score skips ahead: 90, 80, 80, 70 get 1, 2, 2,
    // 4. The entries must be sorted by falling score and start at the top of the list being
    // ranked.
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i].rank = i > 0 && entries[i].score == entries[i - 1].score ? entries[i - 1].rank
                                                                            : static_cast<std::int64_t>(i) + 1;
}

// Reads the six columns that `submission` and `earlier_submission` have in common. Both replace a
// NULL reason or message with an empty string, because converting NULL to std::string throws.
Submission SubmissionOf(const pqxx::row& row) {
    Submission s;
    s.id = row[0].as<std::int64_t>();
    s.board = row[1].as<std::string>();
    s.claimedScore = row[2].as<std::int64_t>();
    s.status = row[3].as<std::string>();
    s.reason = row[4].as<std::string>();
    s.message = row[5].as<std::string>();
    return s;
}

SavedGame SavedGameOf(const pqxx::row& row) {
    SavedGame g;
    g.name = row[0].as<std::string>();
    g.version = row[1].as<std::int64_t>();
    g.description = row[2].as<std::string>();
    g.playedTimeMs = row[3].as<std::int64_t>();
    g.updatedAt = row[4].as<std::string>();
    // Only `read_saved_game` selects the data as a sixth column; the list of saved games leaves it
    // out, and `data` then stays at its default.
    if (row.size() > 5) g.data = BytesOf(row[5]);
    return g;
}
}  // namespace

// These words are the $2 of the board statements, compared with the period column and given to
// period_start_of, so they must match what the database uses.
const char* PeriodName(Period period) {
    switch (period) {
        case Period::All: return "all";
        case Period::Week: return "week";
        case Period::Day: return "day";
    }
    // Reached only by a value outside the three cases above.
    return "all";
}

Store::Store(const std::string& conninfo, std::size_t maxConnections)
    : database_(conninfo, kStatements, maxConnections) {}

// Signs in by the digest of the device secret, creating the player on first use, and opens a
// session that lasts ttlSeconds. For a known secret the insert does nothing, the second half of
// the statement returns the stored player, and the id, name and code drawn here are dropped.
Player Store::SignIn(const std::string& secretSha256, const std::string& tokenSha256, std::int64_t ttlSeconds) {
    return database_.Transact([&](pqxx::work& tx) {
        // A new player's public id or friend code may clash with another's: new ones are drawn.
        for (;;) {
            // The first name is built from the code: 7K2M9QXA gives "Player 7K2M". The public id
            // is 16 random bytes, written as 32 hexadecimal digits.
            const std::string code = RandomFriendCode();
            const pqxx::result r = tx.exec_prepared("sign_in", ToHex(RandomBytes(16)), Bytes(secretSha256),
                                                    "Player " + code.substr(0, 4), code);
            // No row means that the insert met a conflict but no player with this secret was
            // visible. ON CONFLICT DO NOTHING avoids an error, which would abort the transaction,
            // so trying again inside it works.
            if (r.empty()) continue;
            Player player = PlayerOf(r[0]);
            // Only the token's digest is stored. The session belongs to the same transaction as
            // the player.
            tx.exec_prepared("make_session", Bytes(tokenSha256), player.id, ttlSeconds);
            return player;
        }
    });
}

// An unknown token and an expired session both give nothing, because the statement checks the
// expiry against the database's clock.
std::optional<Player> Store::Authenticate(const std::string& tokenSha256) {
    return database_.Transact([&](pqxx::work& tx) -> std::optional<Player> {
        const pqxx::result r = tx.exec_prepared("authenticate", Bytes(tokenSha256));
        if (r.empty()) return std::nullopt;
        return PlayerOf(r[0]);
    });
}

Player Store::Rename(std::int64_t playerId, const std::string& name) {
    // exec_prepared1 throws unless exactly one row comes back, so the id must belong to an
    // existing player.
    return database_.Transact([&](pqxx::work& tx) { return PlayerOf(tx.exec_prepared1("rename", playerId, name)); });
}

// The result is ordered by public id, not by the request. Unknown ids are left out, and an id
// asked for twice comes back once.
std::vector<Player> Store::PlayersByPublicId(const std::vector<std::string>& publicIds) {
    return database_.Transact([&](pqxx::work& tx) {
        std::vector<Player> players;
        for (const auto& row : tx.exec_prepared("players_by_public_id", ArrayLiteral(publicIds))) players.push_back(PlayerOf(row));
        return players;
    });
}

// Gives nothing when no player has the code or when it is the caller's own. For someone who is
// already a friend the insert does nothing, but the player is still returned, so repeating the
// call is harmless.
std::optional<Player> Store::AddFriend(std::int64_t playerId, const std::string& friendCode) {
    return database_.Transact([&](pqxx::work& tx) -> std::optional<Player> {
        const pqxx::result r = tx.exec_prepared("add_friend", playerId, friendCode);
        if (r.empty()) return std::nullopt;
        return PlayerOf(r[0]);
    });
}

// Deletes both directions of the friendship, and is true when at least one row was there.
bool Store::RemoveFriend(std::int64_t playerId, const std::string& friendPublicId) {
    return database_.Transact(
        [&](pqxx::work& tx) { return !tx.exec_prepared("remove_friend", playerId, friendPublicId).empty(); });
}

// Looking at player_id alone is enough, since add_friend stores each friendship once from either
// side.
std::vector<Player> Store::Friends(std::int64_t playerId) {
    return database_.Transact([&](pqxx::work& tx) {
        std::vector<Player> players;
        for (const auto& row : tx.exec_prepared("friends", playerId)) players.push_back(PlayerOf(row));
        return players;
    });
}

// Counts the report against the session's budget, then stores the replay together with its
// verification job, or finds the earlier submission it conflicts with. The result tells these
// apart: overBudget, status "queued" for a new one, or duplicate with the earlier one's state.
Submission Store::Submit(std::int64_t playerId, const std::string& tokenSha256, int perMinute, const std::string& board,
                         std::int64_t claimedScore, const std::string& replay, const std::string& idempotencyKey,
                         std::optional<std::int64_t> runCounter) {
    // Hashed before the transaction starts, so that a large replay does not hold it open longer.
    const std::string digest = Sha256(replay);
    return database_.Transact([&](pqxx::work& tx) {
        // The UPDATE locks the session's row, so parallel reports with one token are counted one
        // after the other. The count starts again at 1 when the minute changes.
        const pqxx::result counted = tx.exec_prepared("count_report", Bytes(tokenSha256));
        // With perMinute 10, the tenth report in a minute returns 10 and passes, and the eleventh
        // returns 11 and is refused. A token without a session row ends here too.
        if (counted.empty() || counted[0][0].as<int>() > perMinute) {
            Submission over;
            over.overBudget = true;
            return over;
        }
        // The statement turns -1 and an empty key into NULL, meaning that none was given, so -1
        // cannot serve as a real run counter.
        const pqxx::result made =
            tx.exec_prepared("submit", playerId, board, claimedScore, Bytes(replay), Bytes(digest), idempotencyKey,
                             runCounter.value_or(-1));
        if (!made.empty()) {
            Submission s;
            s.id = made[0][0].as<std::int64_t>();
            s.board = board;
            s.claimedScore = claimedScore;
            s.status = "queued";
            return s;
        }
        // The insert made no row, so an earlier submission is looked up by replay digest or
        // idempotency key, with a match on the replay preferred. No match at all would make
        // exec_prepared1 throw.
        const pqxx::row earlier = tx.exec_prepared1("earlier_submission", playerId, Bytes(digest), idempotencyKey);
        Submission s = SubmissionOf(earlier);
        s.duplicate = true;
        // The seventh column says whether the replay is the same. False means that only the key
        // matched: the client used it again for a different replay.
        s.keyReused = !earlier[6].as<bool>();
        return s;
    });
}

// The player is part of the condition, so another player's submission looks the same as one that
// does not exist.
std::optional<Submission> Store::FindSubmission(std::int64_t playerId, std::int64_t submissionId) {
    return database_.Transact([&](pqxx::work& tx) -> std::optional<Submission> {
        const pqxx::result r = tx.exec_prepared("submission", submissionId, playerId);
        if (r.empty()) return std::nullopt;
        return SubmissionOf(r[0]);
    });
}

std::int64_t Store::QueuedVerifications() {
    // count(*) returns exactly one row even for an empty table, which is what exec_prepared1
    // requires.
    return database_.Transact(
        [&](pqxx::work& tx) { return tx.exec_prepared1("queued_verifications")[0].as<std::int64_t>(); });
}

// Returns the best `limit` entries of the period that contains the current time. With friendsOf
// the list holds that player and their friends only, and the ranks count within this group, not on
// the whole board.
std::vector<BoardEntry> Store::Top(const std::string& board, Period period, int limit,
                                   std::optional<std::int64_t> friendsOf) {
    return database_.Transact([&](pqxx::work& tx) {
        // The friends' variant takes the player as an additional $4.
        const pqxx::result r = friendsOf ? tx.exec_prepared("top_of_friends", board, PeriodName(period), limit, *friendsOf)
                                         : tx.exec_prepared("top", board, PeriodName(period), limit);
        std::vector<BoardEntry> entries;
        for (const auto& row : r)
            entries.push_back({0, row[1].as<std::string>(), row[2].as<std::string>(), row[3].as<std::int64_t>()});
        // The entries were added with rank 0. Both statements sort by falling score from the first
        // place on, so the position is enough to work out the rank.
        RankInOrder(entries);
        return entries;
    });
}

// Returns up to `count` entries on either side of the player, with ranks on the whole board. It
// reads the score, then candidate neighbours, then cuts the window, and only then fetches ranks
// and names for the rows that remain. All statements see the same period even across midnight,
// because now() stays fixed within a transaction.
AroundPlayer Store::Around(const std::string& board, Period period, std::int64_t playerId, int count) {
    return database_.Transact([&](pqxx::work& tx) {
        AroundPlayer around;
        struct Row {
            std::int64_t score, playerId;
        };
        const pqxx::result mine = tx.exec_prepared("score_of_player", board, PeriodName(period), playerId);
        // A player without a score in this period gets the empty result.
        if (mine.empty()) return around;
        const auto myScore = mine[0][0].as<std::int64_t>();
        std::vector<Row> rows;
        // The four branches together return up to 4 * count + 1 rows, as each must assume that the
        // others find none. The third includes the player, hence its limit of count + 1.
        for (const auto& row : tx.exec_prepared("around", board, PeriodName(period), playerId, count, myScore))
            rows.push_back({row[1].as<std::int64_t>(), row[0].as<std::int64_t>()});
        // UNION ALL promises no order, and two branches read upwards from the player, so board
        // order is restored here: score down, then id up, as in `top`.
        std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            return a.score != b.score ? a.score > b.score : a.playerId < b.playerId;
        });
        const auto me = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.playerId == playerId; });
        // The score was read by an earlier statement, and a later one can see newer commits. If
        // the score has changed in between, the player may be missing from the rows.
        if (me == rows.end()) return around;
        // The window is clamped at both ends. With count 2 and nine rows, the player at index 4
        // gives first 2 and last 7, which is five entries; at index 0 nothing is above, and the
        // window is indexes 0 to 2.
        const auto first = me - std::min<std::ptrdiff_t>(count, me - rows.begin());
        const auto last = me + 1 + std::min<std::ptrdiff_t>(count, rows.end() - me - 1);
        std::vector<std::int64_t> scores, ids;
        for (auto it = first; it != last; ++it) {
            scores.push_back(it->score);
            ids.push_back(it->playerId);
        }
        // Ranks come from the per-score player counts: with one player at 90 and three at 80, the
        // score 70 has rank 1 + 4 = 5. Equal scores in the list return the same rank again, which
        // the map absorbs.
        std::map<std::int64_t, std::int64_t> rankOfScore;
        for (const auto& row : tx.exec_prepared("ranks_of_scores", board, PeriodName(period), ArrayLiteral(scores)))
            rankOfScore[row[0].as<std::int64_t>()] = row[1].as<std::int64_t>();
        // Keyed by id because the statement promises no order of rows.
        std::map<std::int64_t, std::pair<std::string, std::string>> names;
        for (const auto& row : tx.exec_prepared("names_of_players", ArrayLiteral(ids)))
            names[row[0].as<std::int64_t>()] = {row[1].as<std::string>(), row[2].as<std::string>()};
        for (auto it = first; it != last; ++it) {
            const auto& [publicId, name] = names[it->playerId];
            around.entries.push_back({rankOfScore[it->score], publicId, name, it->score});
            // The player's own entry is given a second time by itself, so that a caller need not
            // search for it.
            if (it == me) around.player = around.entries.back();
        }
        return around;
    });
}

// Only achievements that have a row for this player are returned, in no fixed order.
std::vector<AchievementState> Store::Achievements(std::int64_t playerId) {
    return database_.Transact([&](pqxx::work& tx) {
        std::vector<AchievementState> states;
        for (const auto& row : tx.exec_prepared("achievements", playerId))
            states.push_back({row[0].as<std::string>(), row[1].as<bool>(), row[2].as<bool>(), row[3].as<double>()});
        return states;
    });
}

// Sets the progress to 100 and reveals the achievement. Repeating it keeps the first unlock time,
// because coalesce prefers the stored one.
void Store::UnlockAchievement(std::int64_t playerId, const std::string& id) {
    database_.Transact([&](pqxx::work& tx) { tx.exec_prepared("unlock_achievement", playerId, id); });
}

// Changes nothing but the revealed flag of an existing row, so progress and unlock time stay as
// they are.
void Store::RevealAchievement(std::int64_t playerId, const std::string& id) {
    database_.Transact([&](pqxx::work& tx) { tx.exec_prepared("reveal_achievement", playerId, id); });
}

// Progress never goes down: after 60, a report of 40 leaves 60. A report of 100 or more also
// reveals and unlocks the achievement, and the first unlock time is kept from then on.
void Store::ReportAchievementProgress(std::int64_t playerId, const std::string& id, double percent) {
    database_.Transact([&](pqxx::work& tx) { tx.exec_prepared("achievement_progress", playerId, id, percent); });
}

// Lists the games by name without their data, which ReadSavedGame fetches for a single game.
std::vector<SavedGame> Store::SavedGames(std::int64_t playerId) {
    return database_.Transact([&](pqxx::work& tx) {
        std::vector<SavedGame> games;
        for (const auto& row : tx.exec_prepared("saved_games", playerId)) games.push_back(SavedGameOf(row));
        return games;
    });
}

std::optional<SavedGame> Store::ReadSavedGame(std::int64_t playerId, const std::string& name) {
    return database_.Transact([&](pqxx::work& tx) -> std::optional<SavedGame> {
        const pqxx::result r = tx.exec_prepared("read_saved_game", playerId, name);
        if (r.empty()) return std::nullopt;
        return SavedGameOf(r[0]);
    });
}

// Writes only if the caller knows the stored version, so that two devices cannot silently
// overwrite each other. Expected version 0 means the game must not exist yet. If 3 is stored and
// two writers both expect 3, the first makes it 4; the second changes nothing and receives version
// 4 as `current`.
SavedGameWrite Store::WriteSavedGame(std::int64_t playerId, const SavedGame& game, std::int64_t expectedVersion) {
    return database_.Transact([&](pqxx::work& tx) {
        SavedGameWrite write;
        // The insert takes no expected version, so its parameters after the name are numbered one
        // lower than those of the update.
        const pqxx::result r =
            expectedVersion == 0
                ? tx.exec_prepared("insert_saved_game", playerId, game.name, Bytes(game.data), game.description,
                                   game.playedTimeMs)
                : tx.exec_prepared("update_saved_game", playerId, game.name, expectedVersion, Bytes(game.data),
                                   game.description, game.playedTimeMs);
        // Both statements return the new version only when they wrote a row.
        write.written = !r.empty();
        // Read in the same transaction, so after a successful write this is the new state, and
        // after a refused one it is what stands in the way. If an update was refused because the
        // game is gone, there is no row and `current` is left unset.
        const pqxx::result current = tx.exec_prepared("read_saved_game", playerId, game.name);
        if (!current.empty()) write.current = SavedGameOf(current[0]);
        return write;
    });
}

// False when there was no such game. The version goes with the row, so a game created again under
// this name starts at 1.
bool Store::DeleteSavedGame(std::int64_t playerId, const std::string& name) {
    return database_.Transact([&](pqxx::work& tx) { return !tx.exec_prepared("delete_saved_game", playerId, name).empty(); });
}

}  // namespace sploofserver
