// Reading a course's progress record from outside a run (the level select shows each course's
// best): the high score stored under "<prefix>.highScore", when the record passes its digest
// check as GameManager's load does.
#pragma once

#include <optional>
#include <string>

namespace SploofGame {

struct StoredRecord {
    /// Nothing when the course has no record yet; 0 when its record fails the check (the
    /// course sets its high score to 0 then).
    static std::optional<int> HighScore(const std::string& prefix);
    /// The text the digest is taken over: "s<high>g<games>w<walls> " and the salt, into `out`
    /// (its storage reused).
    static void WriteSource(std::string& out, int score, int games, int walls);
};

}  // namespace SploofGame
