// The progress record of GameManager: the high score, the games count and the wall hits in the
// preferences store, with a SHA-256 digest over them that shows a record edited by hand.
#include <fmt/format.h>

#include <memory>

#include "platform/crypto/sha256.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/storage/player_prefs.h"
#include "run/counter.h"
#include "run/game_manager.h"
#include "run/record_salt.h"
#include "run/security.h"

namespace SploofGame {

using engine::PlayerPrefs;

namespace {
// Made once: finding the digest in OpenSSL costs more than digesting the record.
const crypto::HashAlgorithm& Sha256() {
    static const std::unique_ptr<crypto::HashAlgorithm> sha256 = crypto::SHA256::Create();
    return *sha256;
}
}  // namespace

void GameManager::LoadProgressRecord() {
    highScore = PlayerPrefs::GetInt(recordKeyPrefix + ".highScore", highScore);
    gameCount = PlayerPrefs::GetInt(recordKeyPrefix + ".gameCount", gameCount);
    wallCollisions = PlayerPrefs::GetInt(recordKeyPrefix + ".wallCollisions", wallCollisions);
    const std::string digest = PlayerPrefs::GetString(recordKeyPrefix + ".GameString", "");
    if (!Validate(highScore, gameCount, wallCollisions, digest)) {
        engine::Debug::Log(
            "Looks like the game data has been tampered with. Setting score to Zero. Will Attempt to load high "
            "score from leaderboard.");
        highScore = 0;
    }
}

void GameManager::WriteProgressRecord() {
    PlayerPrefs::SetInt(recordKeyPrefix + ".highScore", highScore);
    gameCount = WrappingIncrement(gameCount);
    PlayerPrefs::SetInt(recordKeyPrefix + ".gameCount", gameCount);
    PlayerPrefs::SetInt(recordKeyPrefix + ".wallCollisions", wallCollisions);
    PlayerPrefs::SetString(recordKeyPrefix + ".GameString", Protect(highScore, gameCount, wallCollisions));
}

std::string GameManager::GetSource(int score, int games, int walls) {
    return fmt::format("s{}g{}w{} ", score, games, walls) + RecordSalt();
}

std::string GameManager::Protect(int score, int games, int walls) {
    return Security::GetHash(Sha256(), GetSource(score, games, walls));
}

bool GameManager::Validate(int score, int games, int walls, std::string_view hash) {
    return Security::VerifyHash(Sha256(), GetSource(score, games, walls), hash);
}

}  // namespace SploofGame
