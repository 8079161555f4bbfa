// The replays kept in the data folder's replays/: each course's best run
// (best-<course>.sploofreplay, the higher score; a tie keeps the older) and the last 20 runs
// (last-00 the newest ... last-19), every file written atomically, the oldest rotated out.
// Runs are kept in the background: the encoded replay is handed to the files' writer threads
// (the rotation of the last runs on the same thread, before the write), so that keeping one at
// a game over costs the frame no allocation once the buffers have the room.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/replay/replay_file.h"

namespace engine {
class BackgroundWriter;
}

namespace app {

class ReplayLibrary {
public:
    static constexpr int kLastRuns = 20;
    static constexpr std::string_view kExtension = ".sploofreplay";

    explicit ReplayLibrary(const std::filesystem::path& dataFolder);
    /// Waits for the writes handed over.
    ~ReplayLibrary();
    ReplayLibrary(const ReplayLibrary&) = delete;
    ReplayLibrary& operator=(const ReplayLibrary&) = delete;

    /// A course loaded: makes the folder, reads the course's best run of this content (returned,
    /// for its ghost) and gives the writers room for replays of up to `room` bytes.
    std::optional<engine::replay::Replay> OpenCourse(std::string_view course,
                                                     const std::array<std::uint8_t, 32>& digest, std::size_t room);
    /// Keeps a run of the course opened last, `bytes` its encoded replay: as the newest of the
    /// last runs, and as the course's best when `score` beats the best kept. `bytes` gets back
    /// the buffer of an older replay to encode the next into. True when the run became the best.
    bool Keep(std::string& bytes, std::int32_t score);
    /// Logs the writes that failed since the last look (one line each); the game goes on.
    void Poll();
    /// Waits for the writes handed over, then logs as Poll does.
    void Flush();

    /// The newest run's replay file as kept (its write waited for); empty when there is none.
    std::vector<std::uint8_t> NewestRun();
    /// The course's best run, if one is kept and reads (from the disk: Flush first).
    std::optional<engine::replay::Replay> Best(std::string_view course) const;

    std::filesystem::path BestFile(std::string_view course) const;
    std::filesystem::path LastFile(int index) const { return lastFiles_[static_cast<std::size_t>(index)]; }

private:
    /// On the last runs' writer thread: each of them one place older, the oldest let go.
    void RotateLastRuns() const;

    std::filesystem::path folder_;
    std::array<std::filesystem::path, kLastRuns> lastFiles_;
    std::unique_ptr<engine::BackgroundWriter> lastWriter_;  // of last-00
    std::unique_ptr<engine::BackgroundWriter> bestWriter_;  // of the opened course's best
    std::string bestBytes_;                   // the copy of a new best handed to its writer
    std::optional<std::int32_t> bestScore_;   // of the opened course's best run of this content
};

/// Reads and decodes a replay file; empty on success, else what is wrong.
std::string ReadReplay(const std::filesystem::path& file, engine::replay::Replay& replay);

}  // namespace app
