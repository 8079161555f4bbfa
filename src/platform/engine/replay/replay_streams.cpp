#include "platform/engine/replay/replay_streams.h"

#include <cmath>

#include "platform/engine/core/time.h"

namespace engine::replay {
namespace {
enum TimeToken : std::uint64_t { kRepeat = 0, kQuanta = 1, kRaw = 2 };
constexpr float kLargestExactInteger = 16777216.0f;  // 2^24
constexpr double kGhostScale = 100.0;
constexpr std::int64_t kMaxQuanta = std::int64_t{1} << 40;

/// The quanta of a time that is a whole number of them, or -1.
std::int64_t QuantaOf(double seconds) {
    if (!(seconds >= 0.0) || seconds * Clock::kQuantaPerSecond > static_cast<double>(kMaxQuanta)) return -1;
    const auto quanta = static_cast<std::int64_t>(std::llround(seconds * Clock::kQuantaPerSecond));
    return static_cast<double>(quanta) / Clock::kQuantaPerSecond == seconds ? quanta : -1;
}

void PutNumber(std::string& out, float value) {
    // Whole numbers (a mouse's pixels) in a byte or two; -0 keeps its sign through the raw form.
    const bool whole = std::abs(value) <= kLargestExactInteger && value == std::trunc(value);
    if (whole && !(value == 0.0f && std::signbit(value))) {
        PutVarint(out, ZigZag(static_cast<std::int64_t>(value)) << 1);
    } else {
        PutVarint(out, 1);
        PutFloat(out, value);
    }
}

bool ReadNumber(ByteReader& in, float& value) {
    std::uint64_t head = 0;
    if (!in.Varint(head)) return false;
    if (head == 1) return in.Float(value);
    if ((head & 1) != 0) return false;
    const std::int64_t n = UnZigZag(head >> 1);
    if (n > static_cast<std::int64_t>(kLargestExactInteger) || n < -static_cast<std::int64_t>(kLargestExactInteger)) return false;
    value = static_cast<float>(n);
    return true;
}
}  // namespace

void FrameTimeWriter::Append(double seconds) {
    ++frames_;
    if (frames_ > 1 && BitCast<std::uint64_t>(seconds) == BitCast<std::uint64_t>(previous_)) {
        ++repeats_;
        return;
    }
    if (repeats_ > 0) PutVarint(bytes_, repeats_ << 2 | kRepeat);
    repeats_ = 0;
    if (const std::int64_t quanta = QuantaOf(seconds); quanta >= 0) {
        PutVarint(bytes_, ZigZag(quanta - previousQuanta_) << 2 | kQuanta);
        previousQuanta_ = quanta;
    } else {
        PutVarint(bytes_, kRaw);
        PutDouble(bytes_, seconds);
    }
    previous_ = seconds;
}

void FrameTimeWriter::WriteTo(std::string& out) const {
    out.append(bytes_);
    if (repeats_ > 0) PutVarint(out, repeats_ << 2 | kRepeat);
}

bool FrameTimeReader::Next(double& seconds) {
    if (repeats_ > 0) {
        --repeats_;
        seconds = previous_;
        return true;
    }
    if (reader_.atEnd()) return false;
    std::uint64_t token = 0;
    if (!reader_.Varint(token)) return false;
    switch (token & 3) {
        case kRepeat:
            if ((token >> 2) == 0) return false;
            repeats_ = (token >> 2) - 1;
            seconds = previous_;
            return true;
        case kQuanta: {
            const std::int64_t quanta = previousQuanta_ + UnZigZag(token >> 2);
            if (quanta < 0 || quanta > kMaxQuanta) return false;
            previousQuanta_ = quanta;
            seconds = previous_ = static_cast<double>(quanta) / Clock::kQuantaPerSecond;
            return true;
        }
        case kRaw:
            if (token != kRaw || !reader_.Double(seconds)) return false;
            previous_ = seconds;
            return true;
        default: return false;
    }
}

void EventWriter::Append(std::int64_t frame, const InputEvent& event) {
    PutVarint(bytes_, static_cast<std::uint64_t>(frame - previousFrame_) << 3 | static_cast<std::uint64_t>(event.kind));
    previousFrame_ = frame;
    switch (event.kind) {
        case InputEvent::Kind::Down:
        case InputEvent::Kind::Move:
        case InputEvent::Kind::Up:
            PutSigned(bytes_, event.fingerId);
            PutNumber(bytes_, event.position.x);
            PutNumber(bytes_, event.position.y);
            break;
        case InputEvent::Kind::Cancel: PutSigned(bytes_, event.fingerId); break;
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp: PutVarint(bytes_, static_cast<std::uint64_t>(event.key)); break;
        case InputEvent::Kind::Back: break;
        case InputEvent::Kind::ScreenSize:
            PutVarint(bytes_, static_cast<std::uint64_t>(event.position.x));
            PutVarint(bytes_, static_cast<std::uint64_t>(event.position.y));
            break;
    }
}

bool EventReader::Next(std::int64_t& frame, InputEvent& event) {
    if (failed_ || reader_.atEnd()) return false;
    auto fail = [this] { return !(failed_ = true); };
    std::uint64_t head = 0;
    if (!reader_.Varint(head)) return fail();
    const std::uint64_t kind = head & 7;
    const std::uint64_t step = head >> 3;
    if (kind >= InputEvent::kKindCount || step > (std::uint64_t{1} << 40)) return fail();
    frame_ += static_cast<std::int64_t>(step);
    frame = frame_;
    event = InputEvent{};
    event.kind = static_cast<InputEvent::Kind>(kind);
    std::int64_t finger = 0;
    std::uint64_t value = 0, other = 0;
    switch (event.kind) {
        case InputEvent::Kind::Down:
        case InputEvent::Kind::Move:
        case InputEvent::Kind::Up:
            if (!reader_.Signed(finger) || !ReadNumber(reader_, event.position.x) || !ReadNumber(reader_, event.position.y))
                return fail();
            if (!std::isfinite(event.position.x) || !std::isfinite(event.position.y)) return fail();
            break;
        case InputEvent::Kind::Cancel:
            if (!reader_.Signed(finger)) return fail();
            break;
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp:
            if (!reader_.Varint(value) || value > static_cast<std::uint64_t>(KeyCode::Other)) return fail();
            event.key = static_cast<KeyCode>(value);
            break;
        case InputEvent::Kind::Back: break;
        case InputEvent::Kind::ScreenSize:
            if (!reader_.Varint(value) || !reader_.Varint(other) || value == 0 || other == 0 || value > 65536 || other > 65536)
                return fail();
            event.position = Vector2(static_cast<float>(value), static_cast<float>(other));
            break;
    }
    if (finger < -(std::int64_t{1} << 30) || finger > (std::int64_t{1} << 30)) return fail();
    event.fingerId = static_cast<int>(finger);
    return true;
}

void GhostWriter::Append(Vector2 position) {
    const auto x = static_cast<std::int64_t>(std::llround(static_cast<double>(position.x) * kGhostScale));
    const auto y = static_cast<std::int64_t>(std::llround(static_cast<double>(position.y) * kGhostScale));
    PutSigned(bytes_, x - x_);
    PutSigned(bytes_, y - y_);
    x_ = x;
    y_ = y;
}

void EventWriter::Clear() {
    bytes_.clear();
    previousFrame_ = 0;
}

void GhostWriter::Clear() {
    bytes_.clear();
    x_ = y_ = 0;
}

bool ReadGhostTrack(std::string_view bytes, std::vector<Vector2>& track) {
    track.clear();
    ByteReader in(bytes);
    std::int64_t x = 0, y = 0;
    constexpr std::int64_t kLimit = std::int64_t{1} << 40;
    while (!in.atEnd()) {
        std::int64_t dx = 0, dy = 0;
        if (!in.Signed(dx) || !in.Signed(dy) || dx > kLimit || dx < -kLimit || dy > kLimit || dy < -kLimit) return false;
        x += dx;
        y += dy;
        if (x > kLimit || x < -kLimit || y > kLimit || y < -kLimit) return false;
        track.emplace_back(static_cast<float>(x / kGhostScale), static_cast<float>(y / kGhostScale));
    }
    return true;
}

}  // namespace engine::replay
