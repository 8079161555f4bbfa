#include "run/stored_record.h"

#include <fmt/format.h>

#include <iterator>
#include <memory>

#include "platform/crypto/sha256.h"
#include "platform/engine/storage/player_prefs.h"
#include "run/record_salt.h"
#include "run/security.h"

namespace SploofGame {

using engine::PlayerPrefs;

std::optional<int> StoredRecord::HighScore(const std::string& prefix) {
    const std::string highKey = prefix + ".highScore";
    if (!PlayerPrefs::HasKey(highKey)) return std::nullopt;
    const int high = PlayerPrefs::GetInt(highKey, 0);
    std::string source;
    WriteSource(source, high, PlayerPrefs::GetInt(prefix + ".gameCount", 0),
                PlayerPrefs::GetInt(prefix + ".wallCollisions", 0));
    const std::unique_ptr<crypto::HashAlgorithm> sha256 = crypto::SHA256::Create();
    return Security::VerifyHash(*sha256, source, PlayerPrefs::GetString(prefix + ".GameString", "")) ? high : 0;
}

void StoredRecord::WriteSource(std::string& out, int score, int games, int walls) {
    out.clear();
    fmt::format_to(std::back_inserter(out), "s{}g{}w{} ", score, games, walls);
    out += RecordSalt();
}

}  // namespace SploofGame
