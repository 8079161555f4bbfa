// The salt text mixed into the progress record's digest. It is a setting: the environment
// variable SPLOOF_RECORD_SALT replaces the built-in sentence. A record written under one salt
// fails the check under another.
#pragma once

#include <string_view>

namespace SploofGame {

inline constexpr const char* kRecordSaltVariable = "SPLOOF_RECORD_SALT";
/// 44 ASCII characters.
inline constexpr std::string_view kDefaultRecordSalt = "A blob of goo keeps its best score to itself";

/// The variable's value when it is set and not empty, else the built-in sentence (the view holds
/// until the environment changes).
std::string_view RecordSalt();

}  // namespace SploofGame
