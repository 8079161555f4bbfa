// A replay file: one visit to a course, from the moment its scene loaded to the end of the run
// it was written for, with what decides it (the seed, every frame's real time, every input
// event) and what the program needs to start it as it started (the clock, the screen, the
// preferences), and the ghost's track of the run. Playing it back gives the same frames, log and
// score; the version and the course's digest in the header say whether this program can.
//
// Layout: "SPLOOFRP", varint format version (1), the header fields in the order below (texts as
// varint length and bytes, doubles as 8 little-endian bytes), the three streams (each a varint
// length and its bytes; replay_streams.h), and the CRC-32 (zlib's) of everything before it, in
// 4 little-endian bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/core/time.h"

namespace engine::replay {

inline constexpr std::uint64_t kFormatVersion = 1;

struct ReplayHeader {
    enum class Ending : std::uint8_t { GameOver = 0, Left = 1 };

    std::string gameVersion;
    std::string course;  // the scene file; relative to the assets folder when it lies in it
    std::array<std::uint8_t, 32> courseDigest{};  // SHA-256 of the scene file's bytes
    std::uint32_t seed = 0;                      // of the random streams (Random::InitState)
    int screenWidth = 0;                         // of the game view, in pixels
    int screenHeight = 0;
    Clock::State clock;          // before the first recorded frame
    std::string prefs;           // the preferences store, as prefs.json holds it, at the load
    std::uint32_t runIndex = 0;  // game overs in the visit before the recorded run
    std::int64_t runStartFrame = 0;  // recorded frames before the run's first frame
    std::int64_t frameCount = 0;
    std::int32_t claimedScore = 0;
    Ending ending = Ending::GameOver;
};

struct Replay {
    ReplayHeader header;
    std::string frameTimes;
    std::string events;
    std::string ghost;
};

std::string Encode(const Replay& replay);
/// The same bytes into `out` (its content replaced), from the header and the streams where they
/// lie: no allocation when `out` has the room.
void EncodeTo(std::string& out, const ReplayHeader& header, std::string_view frameTimes, std::string_view events,
              std::string_view ghost);

/// Reads a whole file's bytes into `replay`, checking its checksum, its header's ranges and
/// every stream (the frame times must give exactly frameCount frames, events must lie within
/// them). Empty on success, else what is wrong, in a few words ("not a replay file",
/// "truncated", "damaged (checksum mismatch)", ...).
std::string Decode(std::string_view bytes, Replay& replay);

/// Lower-case hex of a digest.
std::string Hex(const std::array<std::uint8_t, 32>& digest);

}  // namespace engine::replay
