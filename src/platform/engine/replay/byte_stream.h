// The replay file's building blocks: unsigned LEB128 varints, zig-zag signed varints, little-
// endian fixed-size numbers and length-prefixed texts, appended to a byte string; and a reader
// that checks every read against the end, so that no input can make it read past its bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace engine::replay {

inline std::uint64_t ZigZag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
inline std::int64_t UnZigZag(std::uint64_t v) { return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1); }

// A number's bits as another type of the same size: std::bit_cast's work, which the browser
// build's standard library (Emscripten's libc++ 13) does not have.
template <class To, class From>
To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

void PutVarint(std::string& out, std::uint64_t value);
inline void PutSigned(std::string& out, std::int64_t value) { PutVarint(out, ZigZag(value)); }
void PutFixed32(std::string& out, std::uint32_t value);
void PutFixed64(std::string& out, std::uint64_t value);
void PutDouble(std::string& out, double value);
void PutFloat(std::string& out, float value);
void PutText(std::string& out, std::string_view text);

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    // Each returns false, and reads nothing more ever after, at the end of the bytes or on a
    // malformed value (a varint longer than ten bytes, a text longer than `maxLength`).
    bool Varint(std::uint64_t& value);
    bool Signed(std::int64_t& value);
    bool Fixed32(std::uint32_t& value);
    bool Fixed64(std::uint64_t& value);
    bool Double(double& value);
    bool Float(float& value);
    bool Text(std::string_view& text, std::size_t maxLength);
    bool Bytes(std::string_view& bytes, std::size_t count);

    bool failed() const { return failed_; }
    bool atEnd() const { return position_ == bytes_.size(); }
    std::size_t position() const { return position_; }

private:
    bool Fail() { return !(failed_ = true); }
    template <typename T>
    bool Fixed(T& value);

    std::string_view bytes_;
    std::size_t position_ = 0;
    bool failed_ = false;
};

}  // namespace engine::replay
