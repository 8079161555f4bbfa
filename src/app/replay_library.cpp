/*
 * Keeps encoded replays on disk through two background writers, one for the newest run and one for
 * the best run of the course opened last, and reads them back. OpenCourse has to come first: it
 * makes the folder and the writers and sets the score that Keep compares with. Failed writes stay
 * unreported until Poll or Flush takes their results. Best and NewestRun read the files
 * themselves, so they see only writes that have finished.
 */
#include "app/replay_library.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/engine/core/debug_log.h"
#include "platform/engine/storage/background_writer.h"
#include "platform/engine/storage/file_reading.h"

namespace app {
namespace {
constexpr std::size_t kMaxReplayBytes = std::size_t{64} << 20;

/// The course's name in file names: its scene file's stem ("scenes/game.json" -> "game").
std::string CourseKey(std::string_view course) {
    // Folders and extension go, and other characters become '_': "scenes/my course.json" gives
    // "my_course".
    std::string key = std::filesystem::path(course).stem().string();
    for (char& c : key) {
        // The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte can
        // be.
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) c = '_';
    }
    return key.empty() ? "course" : key;
}
}  // namespace

ReplayLibrary::ReplayLibrary(const std::filesystem::path& dataFolder) : folder_(dataFolder / "replays") {
    for (int i = 0; i < kLastRuns; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "last-%02d", i);
        lastFiles_[static_cast<std::size_t>(i)] = folder_ / (name + std::string(kExtension));
    }
}

ReplayLibrary::~ReplayLibrary() = default;

std::filesystem::path ReplayLibrary::BestFile(std::string_view course) const {
    return folder_ / ("best-" + CourseKey(course) + std::string(kExtension));
}

std::optional<engine::replay::Replay> ReplayLibrary::OpenCourse(std::string_view course,
                                                                const std::array<std::uint8_t, 32>& digest,
                                                                std::size_t room) {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    // Made once and kept across courses, since its file does not depend on the course. The
    // callback holds `this`; the writers are declared after lastFiles_ and so are destroyed before
    // the paths it uses.
    if (!lastWriter_) lastWriter_ = std::make_unique<engine::BackgroundWriter>(lastFiles_[0], [this] { RotateLastRuns(); });
    if (!bestWriter_ || bestWriter_->file() != BestFile(course)) {
        bestWriter_.reset();  // its last write finished first
        bestWriter_ = std::make_unique<engine::BackgroundWriter>(BestFile(course));
    }
    Poll();
    lastWriter_->Reserve(room);
    bestWriter_->Reserve(room);
    bestBytes_.reserve(room);
    std::optional<engine::replay::Replay> best = Best(course);
    // A best run of other course content sets no score to beat, so the next run kept replaces that
    // file whatever its score.
    if (best && best->header.courseDigest != digest) best.reset();
    bestScore_ = best ? std::optional<std::int32_t>(best->header.claimedScore) : std::nullopt;
    return best;
}

bool ReplayLibrary::Keep(std::string& bytes, std::int32_t score) {
    if (!lastWriter_ || !bestWriter_) return false;
    // With 120 kept, 120 is no new best and 121 is; with nothing kept, any score is.
    const bool best = !bestScore_ || *bestScore_ < score;
    if (best) {
        // Copied before lastWriter_ takes `bytes`, whose buffer is traded for an older one there.
        bestBytes_.assign(bytes);
        bestWriter_->Submit(bestBytes_);
        bestScore_ = score;
    }
    // A writer keeps only the newest of what waits: a run handed over just before (a game over,
    // then the course left at once) is written first, so that every run gets its place.
    lastWriter_->Wait();
    lastWriter_->Submit(bytes);
    return best;
}

void ReplayLibrary::Poll() {
    if (lastWriter_) {
        if (const auto failed = lastWriter_->TakeResult(); failed && !failed->empty()) {
            engine::Debug::Log("Replay: cannot keep the run: {}", *failed);
        }
    }
    if (bestWriter_) {
        if (const auto failed = bestWriter_->TakeResult(); failed && !failed->empty()) {
            engine::Debug::Log("Replay: cannot keep the best run: {}", *failed);
        }
    }
}

void ReplayLibrary::Flush() {
    if (lastWriter_) lastWriter_->Wait();
    if (bestWriter_) bestWriter_->Wait();
    Poll();
}

std::vector<std::uint8_t> ReplayLibrary::NewestRun() {
    if (lastWriter_) lastWriter_->Wait();
    // A missing file leaves the stream unreadable, which gives an empty vector.
    std::ifstream in(lastFiles_[0], std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ReplayLibrary::RotateLastRuns() const {
    // Oldest first, so that every rename lands on a name already let go; a missing one is skipped.
    std::error_code error;
    std::filesystem::remove(lastFiles_[kLastRuns - 1], error);
    // Runs from 18 down to 0: last-18 becomes last-19, and finally last-00 becomes last-01, which
    // leaves last-00 free for the write.
    for (std::size_t i = kLastRuns - 1; i-- > 0;) std::filesystem::rename(lastFiles_[i], lastFiles_[i + 1], error);
}

std::optional<engine::replay::Replay> ReplayLibrary::Best(std::string_view course) const {
    engine::replay::Replay replay;
    std::error_code error;
    if (!std::filesystem::exists(BestFile(course), error)) return std::nullopt;
    // Different names can share a key, as "a b" and "a_b" do, so the name in the header decides.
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
