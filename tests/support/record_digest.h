// The progress record's digest computed apart from the game's code, straight with OpenSSL: the
// SHA-256 of "s<high>g<games>w<walls> " and the salt, in lower-case hexadecimal. Tests store
// valid records with it and check the records the game writes.
#pragma once

#include <openssl/evp.h>

#include <cstdio>
#include <string>

#include "platform/engine/storage/player_prefs.h"
#include "run/record_salt.h"

namespace support {

inline std::string RecordDigest(int highScore, int games, int walls,
                                const std::string& salt = std::string(SploofGame::kDefaultRecordSalt)) {
    const std::string source = "s" + std::to_string(highScore) + "g" + std::to_string(games) + "w" +
                               std::to_string(walls) + " " + salt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(source.data(), source.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

/// Writes the four entries of a record as the game would, with a digest that passes.
inline void StoreRecord(int highScore, int games, int walls) {
    engine::PlayerPrefs::SetInt("Sploof.highScore", highScore);
    engine::PlayerPrefs::SetInt("Sploof.gameCount", games);
    engine::PlayerPrefs::SetInt("Sploof.wallCollisions", walls);
    engine::PlayerPrefs::SetString("Sploof.GameString", RecordDigest(highScore, games, walls));
}

}  // namespace support
