// The progress record of GameManager: the high score, the games count and the wall hits in the
// preferences store, with a SHA-256 digest over them that shows a record edited by hand.

#include <memory>
#include <string>

#include "platform/crypto/sha256.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/storage/player_prefs.h"
#include "run/counter.h"
#include "run/game_manager.h"
#include "run/security.h"
#include "run/stored_record.h"

namespace SploofGame {

using engine::PlayerPrefs;

namespace {
// Made once, so that digesting a record at a game over allocates nothing.
const crypto::HashAlgorithm& Sha256() {
    static const std::unique_ptr<crypto::HashAlgorithm> sha256 = crypto::SHA256::Create();
    return *sha256;
}
}  // namespace

const GameManager::RecordKeys& GameManager::recordKeys() {
    if (!recordKeysMade_ || recordKeys_.prefix != recordKeyPrefix) {
        recordKeys_ = {recordKeyPrefix, recordKeyPrefix + ".highScore", recordKeyPrefix + ".gameCount",
                       recordKeyPrefix + ".wallCollisions", recordKeyPrefix + ".GameString"};
        recordKeysMade_ = true;
    }
    return recordKeys_;
}

void GameManager::LoadProgressRecord() {
    const RecordKeys& keys = recordKeys();
    highScore = PlayerPrefs::GetInt(keys.highScore, highScore);
    gameCount = PlayerPrefs::GetInt(keys.gameCount, gameCount);
    wallCollisions = PlayerPrefs::GetInt(keys.wallCollisions, wallCollisions);
    const std::string digest = PlayerPrefs::GetString(keys.digest, "");
    WriteSource(recordSource_, highScore, gameCount, wallCollisions);
    const bool valid = Security::VerifyHash(Sha256(), recordSource_, digest);
    // The record's texts get their room now rather than at the first game over.
    recordSource_.reserve(recordSource_.size() + 3 * 10);  // room for longer counters
    recordDigest_.reserve(2 * crypto::HashAlgorithm::kMaxDigestBytes);
    if (!valid) {
        engine::Debug::Log(
            "Looks like the game data has been tampered with. Setting score to Zero. Will Attempt to load high "
            "score from leaderboard.");
        highScore = 0;
    }
    storedHighScore_ = highScore;
    storedWallCollisions_ = wallCollisions;
    deviceCounters_.Load(wallCollisions, gameCount);
}

void GameManager::WriteProgressRecord() {
    gameCount = WrappingIncrement(gameCount);
    deviceCounters_.gameCount = WrappingIncrement(deviceCounters_.gameCount);
    StoreProgressRecord();
}

void GameManager::LeaveRun() {
    if (highScore == storedHighScore_ && wallCollisions == storedWallCollisions_) return;
    StoreProgressRecord();
    engine::Debug::Log("GameManager: run left; the record keeps the high score {} and {} wall hits", highScore,
                       wallCollisions);
}

void GameManager::StoreProgressRecord() {
    const RecordKeys& keys = recordKeys();
    PlayerPrefs::SetInt(keys.highScore, highScore);
    PlayerPrefs::SetInt(keys.gameCount, gameCount);
    PlayerPrefs::SetInt(keys.wallCollisions, wallCollisions);
    Protect(highScore, gameCount, wallCollisions);
    PlayerPrefs::SetString(keys.digest, recordDigest_);
    deviceCounters_.Store();
    storedHighScore_ = highScore;
    storedWallCollisions_ = wallCollisions;
}

void GameManager::WriteSource(std::string& out, int score, int games, int walls) {
    StoredRecord::WriteSource(out, score, games, walls);
}

void GameManager::Protect(int score, int games, int walls) {
    WriteSource(recordSource_, score, games, walls);
    Security::GetHash(Sha256(), recordSource_, recordDigest_);
}

}  // namespace SploofGame
