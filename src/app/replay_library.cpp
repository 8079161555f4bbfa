#include "app/replay_library.h"

#include <cctype>
#include <cstdio>
#include <system_error>

#include "platform/engine/core/debug_log.h"
#include "platform/engine/storage/atomic_file.h"
#include "platform/engine/storage/file_reading.h"

namespace app {
namespace {
constexpr std::size_t kMaxReplayBytes = std::size_t{64} << 20;

/// The course's name in file names: its scene file's stem ("scenes/game.json" -> "game").
std::string CourseKey(std::string_view course) {
    std::string key = std::filesystem::path(course).stem().string();
    for (char& c : key) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) c = '_';
    }
    return key.empty() ? "course" : key;
}
}  // namespace

std::filesystem::path ReplayLibrary::BestFile(std::string_view course) const {
    return folder_ / ("best-" + CourseKey(course) + std::string(kExtension));
}

std::filesystem::path ReplayLibrary::LastFile(int index) const {
    char name[16];
    std::snprintf(name, sizeof name, "last-%02d", index);
    return folder_ / (name + std::string(kExtension));
}

void ReplayLibrary::Keep(const engine::replay::Replay& replay) {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    const std::string bytes = engine::replay::Encode(replay);
    // Oldest first, so that every rename lands on a name already let go.
    std::filesystem::remove(LastFile(kLastRuns - 1), error);
    for (int i = kLastRuns - 2; i >= 0; --i) {
        if (std::filesystem::exists(LastFile(i), error)) std::filesystem::rename(LastFile(i), LastFile(i + 1), error);
    }
    if (const std::string failed = engine::WriteFileAtomically(LastFile(0), bytes); !failed.empty()) {
        engine::Debug::Log("Replay: cannot keep the run: {}", failed);
        return;
    }
    const auto best = Best(replay.header.course);
    if (best && best->header.courseDigest == replay.header.courseDigest &&
        best->header.claimedScore >= replay.header.claimedScore) {
        return;
    }
    if (const std::string failed = engine::WriteFileAtomically(BestFile(replay.header.course), bytes); !failed.empty()) {
        engine::Debug::Log("Replay: cannot keep the best run: {}", failed);
    }
}

std::optional<engine::replay::Replay> ReplayLibrary::Best(std::string_view course) const {
    engine::replay::Replay replay;
    std::error_code error;
    if (!std::filesystem::exists(BestFile(course), error)) return std::nullopt;
    if (!ReadReplay(BestFile(course), replay).empty() || replay.header.course != course) return std::nullopt;
    return replay;
}

std::string ReadReplay(const std::filesystem::path& file, engine::replay::Replay& replay) {
    const engine::FileText read = engine::ReadRegularFile(file, kMaxReplayBytes);
    if (read.absent) return "no such file";
    if (!read.problem.empty()) return read.problem;
    return engine::replay::Decode(read.text, replay);
}

}  // namespace app
