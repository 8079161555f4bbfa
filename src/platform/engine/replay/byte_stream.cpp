#include "platform/engine/replay/byte_stream.h"

#include <cstring>

namespace engine::replay {
namespace {
constexpr int kMaxVarintBytes = 10;
}  // namespace

void PutVarint(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

void PutFixed32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

void PutFixed64(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

void PutDouble(std::string& out, double value) { PutFixed64(out, BitCast<std::uint64_t>(value)); }

void PutFloat(std::string& out, float value) { PutFixed32(out, BitCast<std::uint32_t>(value)); }

void PutText(std::string& out, std::string_view text) {
    PutVarint(out, text.size());
    out.append(text);
}

bool ByteReader::Varint(std::uint64_t& value) {
    if (failed_) return false;
    value = 0;
    for (int i = 0; i < kMaxVarintBytes; ++i) {
        if (position_ >= bytes_.size()) return Fail();
        const auto byte = static_cast<std::uint8_t>(bytes_[position_++]);
        if (i == kMaxVarintBytes - 1 && byte > 1) return Fail();  // more than 64 bits
        value |= static_cast<std::uint64_t>(byte & 0x7f) << (7 * i);
        if ((byte & 0x80) == 0) return true;
    }
    return Fail();
}

bool ByteReader::Signed(std::int64_t& value) {
    std::uint64_t raw = 0;
    if (!Varint(raw)) return false;
    value = UnZigZag(raw);
    return true;
}

template <typename T>
bool ByteReader::Fixed(T& value) {
    std::string_view raw;
    if (!Bytes(raw, sizeof(T))) return false;
    value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(static_cast<std::uint8_t>(raw[i])) << (8 * i);
    return true;
}

bool ByteReader::Fixed32(std::uint32_t& value) { return Fixed(value); }

bool ByteReader::Fixed64(std::uint64_t& value) { return Fixed(value); }

bool ByteReader::Double(double& value) {
    std::uint64_t raw = 0;
    if (!Fixed64(raw)) return false;
    value = BitCast<double>(raw);
    return true;
}

bool ByteReader::Float(float& value) {
    std::uint32_t raw = 0;
    if (!Fixed32(raw)) return false;
    value = BitCast<float>(raw);
    return true;
}

bool ByteReader::Text(std::string_view& text, std::size_t maxLength) {
    std::uint64_t length = 0;
    if (!Varint(length)) return false;
    if (length > maxLength) return Fail();
    return Bytes(text, static_cast<std::size_t>(length));
}

bool ByteReader::Bytes(std::string_view& bytes, std::size_t count) {
    if (failed_) return false;
    if (count > bytes_.size() - position_) return Fail();
    bytes = bytes_.substr(position_, count);
    position_ += count;
    return true;
}

}  // namespace engine::replay
