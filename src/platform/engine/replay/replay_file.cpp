#include "platform/engine/replay/replay_file.h"

#include <zlib.h>

#include <cmath>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/replay/byte_stream.h"
#include "platform/engine/replay/replay_streams.h"

namespace engine::replay {
namespace {
constexpr std::string_view kMagic = "SPLOOFRP";
constexpr std::size_t kMaxShortText = 4096;
constexpr std::size_t kMaxPrefs = std::size_t{1} << 20;
constexpr std::size_t kMaxStream = std::size_t{64} << 20;
constexpr std::int64_t kMaxFrames = std::int64_t{1} << 23;  // 39 hours at 60 frames a second
constexpr int kMaxSide = 65536;

std::uint32_t Crc(std::string_view bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes lengths as uInt: feed it in pieces.
    while (!bytes.empty()) {
        const std::size_t piece = std::min<std::size_t>(bytes.size(), 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(piece));
        bytes.remove_prefix(piece);
    }
    return static_cast<std::uint32_t>(crc);
}

bool FiniteClock(const Clock::State& c) {
    return std::isfinite(c.time) && std::isfinite(c.fixedTime) && std::isfinite(c.fixedStep) && c.fixedStep > 0.0 &&
           std::isfinite(c.timeScale) && c.timeScale >= 0.0 && c.frame >= 0 && c.frame < kMaxFrames;
}

std::string CheckStreams(const Replay& r) {
    FrameTimeReader times(r.frameTimes);
    std::int64_t frames = 0;
    for (double seconds = 0.0; frames <= r.header.frameCount && times.Next(seconds); ++frames) {
        if (!std::isfinite(seconds) || seconds < 0.0) return "damaged (a frame time out of range)";
    }
    if (times.failed() || frames != r.header.frameCount || !times.atEnd()) return "damaged (frame times)";
    EventReader events(r.events);
    std::int64_t frame = 0;
    InputEvent event;
    while (events.Next(frame, event)) {
        if (frame < 1 || frame > r.header.frameCount) return "damaged (an input event outside the frames)";
    }
    if (events.failed()) return "damaged (input events)";
    std::vector<Vector2> track;
    if (!ReadGhostTrack(r.ghost, track)) return "damaged (ghost track)";
    return {};
}
}  // namespace

std::string Hex(const std::array<std::uint8_t, 32>& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t b : digest) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

std::string Encode(const Replay& r) {
    std::string out;
    EncodeTo(out, r.header, r.frameTimes, r.events, r.ghost);
    return out;
}

void EncodeTo(std::string& out, const ReplayHeader& h, std::string_view frameTimes, std::string_view events,
              std::string_view ghost) {
    out.clear();
    out.reserve(128 + h.course.size() + h.prefs.size() + frameTimes.size() + events.size() + ghost.size());
    out.append(kMagic);
    PutVarint(out, kFormatVersion);
    PutText(out, h.gameVersion);
    PutText(out, h.course);
    out.append(reinterpret_cast<const char*>(h.courseDigest.data()), h.courseDigest.size());
    PutVarint(out, h.seed);
    PutVarint(out, static_cast<std::uint64_t>(h.screenWidth));
    PutVarint(out, static_cast<std::uint64_t>(h.screenHeight));
    PutDouble(out, h.clock.time);
    PutDouble(out, h.clock.fixedTime);
    PutDouble(out, h.clock.fixedStep);
    PutDouble(out, h.clock.timeScale);
    PutVarint(out, static_cast<std::uint64_t>(h.clock.frame));
    PutText(out, h.prefs);
    PutVarint(out, h.runIndex);
    PutVarint(out, static_cast<std::uint64_t>(h.runStartFrame));
    PutVarint(out, static_cast<std::uint64_t>(h.frameCount));
    PutSigned(out, h.claimedScore);
    PutVarint(out, static_cast<std::uint64_t>(h.ending));
    PutText(out, frameTimes);
    PutText(out, events);
    PutText(out, ghost);
    PutFixed32(out, Crc(out));
}

std::string Decode(std::string_view bytes, Replay& r) {
    if (bytes.size() < kMagic.size() || bytes.substr(0, kMagic.size()) != kMagic) return "not a replay file";
    if (bytes.size() < kMagic.size() + 4) return "truncated";
    ByteReader crcReader(bytes.substr(bytes.size() - 4));
    std::uint32_t stored = 0;
    crcReader.Fixed32(stored);
    const std::string_view body = bytes.substr(0, bytes.size() - 4);
    if (Crc(body) != stored) return "truncated or damaged (checksum mismatch)";

    ByteReader in(body.substr(kMagic.size()));
    std::uint64_t format = 0;
    if (!in.Varint(format)) return "damaged (header)";
    if (format != kFormatVersion) return "replay format " + std::to_string(format) + ", this program reads format 1";
    ReplayHeader& h = r.header;
    std::string_view version, course, digest, prefs, times, events, ghost;
    std::uint64_t seed = 0, width = 0, height = 0, frame = 0, runIndex = 0, runStart = 0, frames = 0, ending = 0;
    std::int64_t score = 0;
    const bool read = in.Text(version, kMaxShortText) && in.Text(course, kMaxShortText) && in.Bytes(digest, 32) &&
                      in.Varint(seed) && in.Varint(width) && in.Varint(height) && in.Double(h.clock.time) &&
                      in.Double(h.clock.fixedTime) && in.Double(h.clock.fixedStep) && in.Double(h.clock.timeScale) &&
                      in.Varint(frame) && in.Text(prefs, kMaxPrefs) && in.Varint(runIndex) && in.Varint(runStart) &&
                      in.Varint(frames) && in.Signed(score) && in.Varint(ending) && in.Text(times, kMaxStream) &&
                      in.Text(events, kMaxStream) && in.Text(ghost, kMaxStream);
    if (!read) return "damaged (header)";
    if (!in.atEnd()) return "damaged (bytes after the streams)";
    h.clock.frame = static_cast<std::int64_t>(std::min<std::uint64_t>(frame, kMaxFrames));
    if (seed > 0xffffffffu || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || !FiniteClock(h.clock) ||
        runIndex > 0xffffffffu || frames > static_cast<std::uint64_t>(kMaxFrames) || runStart > frames || score < 0 ||
        score > 0x7fffffff || ending > 1 || course.empty()) {
        return "damaged (header values out of range)";
    }
    h.gameVersion = version;
    h.course = course;
    std::copy(digest.begin(), digest.end(), reinterpret_cast<char*>(h.courseDigest.data()));
    h.seed = static_cast<std::uint32_t>(seed);
    h.screenWidth = static_cast<int>(width);
    h.screenHeight = static_cast<int>(height);
    h.prefs = prefs;
    h.runIndex = static_cast<std::uint32_t>(runIndex);
    h.runStartFrame = static_cast<std::int64_t>(runStart);
    h.frameCount = static_cast<std::int64_t>(frames);
    h.claimedScore = static_cast<std::int32_t>(score);
    h.ending = static_cast<ReplayHeader::Ending>(ending);
    r.frameTimes = times;
    r.events = events;
    r.ghost = ghost;
    return CheckStreams(r);
}

}  // namespace engine::replay
