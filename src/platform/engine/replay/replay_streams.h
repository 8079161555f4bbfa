// The three streams of a replay, each written as it is recorded and read back one item at a
// time: the frames' real times, the input events with their frames, and the ghost's track (the
// blob's position every kGhostInterval seconds of a run). Writers keep their storage between
// frames, so recording reaches the heap only when a stream outgrows what was reserved.
//
// Frame times, one token (a varint t) per change: t & 3 == 0: the previous time again, t >> 2
// more frames; 1: a time of whole 100-microsecond quanta (Clock::Quantized), t >> 2 its zig-zag
// difference from the previous quanta; 2: the time's 8 bytes follow (any other double).
// Events, one per item: varint (frames since the previous event << 3 | kind), then by kind the
// finger (zig-zag) and the position (two numbers: varint(zig-zag(n) << 1) for an integer n, or 1
// and the float's 4 bytes), the key (one varint) or the screen size (two varints).
// Ghost: per sample the zig-zag differences of x and y from the previous one, in hundredths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/input/input_recorder.h"
#include "platform/engine/replay/byte_stream.h"

namespace engine::replay {

class FrameTimeWriter {
public:
    void Reserve(std::size_t bytes) { bytes_.reserve(bytes); }
    void Append(double seconds);
    /// The stream so far, the frames of the pending repeat included.
    void WriteTo(std::string& out) const;
    std::int64_t frames() const { return frames_; }

private:
    std::string bytes_;
    std::int64_t frames_ = 0;
    double previous_ = 0.0;
    std::int64_t previousQuanta_ = 0;
    std::uint64_t repeats_ = 0;  // of previous_, not yet written
};

class FrameTimeReader {
public:
    explicit FrameTimeReader(std::string_view bytes) : reader_(bytes) {}
    /// The next frame's time; false at the end of the stream or on a malformed token.
    bool Next(double& seconds);
    bool failed() const { return reader_.failed(); }
    bool atEnd() const { return repeats_ == 0 && reader_.atEnd(); }

private:
    ByteReader reader_;
    double previous_ = 0.0;
    std::int64_t previousQuanta_ = 0;
    std::uint64_t repeats_ = 0;
};

class EventWriter {
public:
    void Reserve(std::size_t bytes) { bytes_.reserve(bytes); }
    /// `frame` counts from 1, the first recorded frame, and never goes backwards.
    void Append(std::int64_t frame, const InputEvent& event);
    const std::string& bytes() const { return bytes_; }
    /// Empty again, its storage kept.
    void Clear();

private:
    std::string bytes_;
    std::int64_t previousFrame_ = 0;
};

class EventReader {
public:
    explicit EventReader(std::string_view bytes) : reader_(bytes) {}
    /// The next event and its frame; false at the end or on a malformed item (see failed()).
    bool Next(std::int64_t& frame, InputEvent& event);
    bool failed() const { return failed_; }

private:
    ByteReader reader_;
    std::int64_t frame_ = 0;
    bool failed_ = false;
};

/// Seconds of run time between two samples of the ghost's track.
inline constexpr double kGhostInterval = 0.05;

class GhostWriter {
public:
    void Reserve(std::size_t bytes) { bytes_.reserve(bytes); }
    void Append(Vector2 position);
    const std::string& bytes() const { return bytes_; }
    void Clear();

private:
    std::string bytes_;
    std::int64_t x_ = 0, y_ = 0;
};

/// The whole track; false on a malformed one.
bool ReadGhostTrack(std::string_view bytes, std::vector<Vector2>& track);

}  // namespace engine::replay
