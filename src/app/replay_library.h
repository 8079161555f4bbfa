// The replays kept in the data folder's replays/: each course's best run
// (best-<course>.sploofreplay, the higher score; a tie keeps the older) and the last 20 runs
// (last-00 the newest ... last-19), every file written atomically, the oldest rotated out.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/replay/replay_file.h"

namespace app {

class ReplayLibrary {
public:
    static constexpr int kLastRuns = 20;
    static constexpr std::string_view kExtension = ".sploofreplay";

    explicit ReplayLibrary(const std::filesystem::path& dataFolder) : folder_(dataFolder / "replays") {}

    /// Keeps a run: as the newest of the last runs, and as its course's best when it beats the
    /// best kept. A failure is logged (one line) and the game goes on.
    void Keep(const engine::replay::Replay& replay);
    /// The course's best run, if one is kept and reads.
    std::optional<engine::replay::Replay> Best(std::string_view course) const;

    std::filesystem::path BestFile(std::string_view course) const;
    std::filesystem::path LastFile(int index) const;

private:
    std::filesystem::path folder_;
};

/// Reads and decodes a replay file; empty on success, else what is wrong.
std::string ReadReplay(const std::filesystem::path& file, engine::replay::Replay& replay);

}  // namespace app
