#include "platform/nrbf/nrbf_stream.h"

#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace nrbf {
namespace {

enum RecordType : std::uint8_t {
    kSerializedStreamHeader = 0x00,
    kClassWithMembersAndTypes = 0x05,
    kBinaryObjectString = 0x06,
    kObjectNull = 0x0A,
    kMessageEnd = 0x0B,
    kBinaryLibrary = 0x0C,
};
enum BinaryType : std::uint8_t { kPrimitive = 0, kString = 1 };
constexpr std::uint8_t kPrimitiveInt32 = 8;

constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kHeaderId = -1;
constexpr std::int32_t kMajorVersion = 1;
constexpr std::int32_t kMinorVersion = 0;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kFirstStringId = 3;

class Writer {
public:
    void Byte(std::uint8_t value) { bytes_.push_back(value); }
    void Int32(std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) Byte(static_cast<std::uint8_t>(bits >> shift));
    }
    void String(std::string_view text) {
        if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            throw std::invalid_argument("string too long for a serialization stream");
        auto length = static_cast<std::uint32_t>(text.size());
        while (length >= 0x80) {
            Byte(static_cast<std::uint8_t>(length | 0x80));
            length >>= 7;
        }
        Byte(static_cast<std::uint8_t>(length));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
    }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

// Well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const std::size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        if (lead < 0xC2 || lead > 0xF4 || text.size() - i <= extra) return false;
        std::uint32_t cp = lead & (0x7Fu >> (extra + 1));
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (next & 0x3Fu);
        }
        constexpr std::uint32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kShortest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// Reads from the front of the stream; every read checks what is left and fails for good
// once one fails, so a parse is a chain of reads and one test of ok() at the end.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    bool AtEnd() const { return pos_ == bytes_.size(); }

    std::uint8_t Byte() {
        if (!ok_ || pos_ >= bytes_.size()) {
            ok_ = false;
            return 0;
        }
        return bytes_[pos_++];
    }
    std::int32_t Int32() {
        if (!ok_ || bytes_.size() - pos_ < 4) {
            ok_ = false;
            return 0;
        }
        std::uint32_t bits = 0;
        for (int k = 0; k < 4; ++k) bits |= static_cast<std::uint32_t>(bytes_[pos_++]) << (8 * k);
        return static_cast<std::int32_t>(bits);
    }
    /// A length-prefixed string in the writer's own (shortest) length encoding, valid UTF-8.
    std::string String() {
        std::uint32_t length = 0;
        for (int group = 0;; ++group) {
            const std::uint8_t b = Byte();
            // The fifth group holds the top bits of a 31-bit count and ends the prefix; a last
            // group of zero after others would be a longer spelling of a shorter count.
            Expect(!(group == 4 && b > 0x07) && !(group > 0 && b == 0));
            if (!ok_) return {};
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * group);
            if ((b & 0x80) == 0) break;
        }
        Expect(bytes_.size() - pos_ >= length);
        if (!ok_) return {};
        std::string text(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        Expect(IsValidUtf8(text));
        return ok_ ? text : std::string();
    }
    void Expect(bool condition) { ok_ = ok_ && condition; }
    void ExpectByte(std::uint8_t value) { Expect(Byte() == value); }
    void ExpectInt32(std::int32_t value) { Expect(Int32() == value); }
    void ExpectString(std::string_view value) { Expect(String() == value); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

bool Matches(MemberType type, const MemberValue& value) {
    return type == MemberType::String ? std::holds_alternative<std::optional<std::string>>(value)
                                      : std::holds_alternative<std::int32_t>(value);
}

}  // namespace

std::vector<std::uint8_t> WriteObject(const ClassLayout& layout, const ObjectValues& values) {
    if (values.size() != layout.members.size())
        throw std::invalid_argument("object values do not match the class's members");
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!Matches(layout.members[i].type, values[i]))
            throw std::invalid_argument("object value of the wrong type for member " +
                                        std::string(layout.members[i].name));

    Writer out;
    out.Byte(kSerializedStreamHeader);
    out.Int32(kRootId);
    out.Int32(kHeaderId);
    out.Int32(kMajorVersion);
    out.Int32(kMinorVersion);

    out.Byte(kBinaryLibrary);
    out.Int32(kLibraryId);
    out.String(layout.libraryName);

    out.Byte(kClassWithMembersAndTypes);
    out.Int32(kRootId);
    out.String(layout.className);
    out.Int32(static_cast<std::int32_t>(layout.members.size()));
    for (const MemberInfo& member : layout.members) out.String(member.name);
    for (const MemberInfo& member : layout.members)
        out.Byte(member.type == MemberType::String ? kString : kPrimitive);
    for (const MemberInfo& member : layout.members)
        if (member.type == MemberType::Int32) out.Byte(kPrimitiveInt32);
    out.Int32(kLibraryId);

    std::int32_t nextStringId = kFirstStringId;
    for (const MemberValue& value : values) {
        if (const auto* text = std::get_if<std::optional<std::string>>(&value)) {
            if (*text) {
                out.Byte(kBinaryObjectString);
                out.Int32(nextStringId++);
                out.String(**text);
            } else {
                out.Byte(kObjectNull);
            }
        } else {
            out.Int32(std::get<std::int32_t>(value));
        }
    }
    out.Byte(kMessageEnd);
    return out.Take();
}

std::optional<ObjectValues> ReadObject(const ClassLayout& layout, std::span<const std::uint8_t> bytes) {
    Reader in(bytes);
    in.ExpectByte(kSerializedStreamHeader);
    in.ExpectInt32(kRootId);
    in.ExpectInt32(kHeaderId);
    in.ExpectInt32(kMajorVersion);
    in.ExpectInt32(kMinorVersion);

    in.ExpectByte(kBinaryLibrary);
    in.ExpectInt32(kLibraryId);
    in.ExpectString(layout.libraryName);

    in.ExpectByte(kClassWithMembersAndTypes);
    in.ExpectInt32(kRootId);
    in.ExpectString(layout.className);
    in.ExpectInt32(static_cast<std::int32_t>(layout.members.size()));
    for (const MemberInfo& member : layout.members) {
        if (!in.ok()) return std::nullopt;
        in.ExpectString(member.name);
    }
    for (const MemberInfo& member : layout.members)
        in.ExpectByte(member.type == MemberType::String ? kString : kPrimitive);
    for (const MemberInfo& member : layout.members)
        if (member.type == MemberType::Int32) in.ExpectByte(kPrimitiveInt32);
    in.ExpectInt32(kLibraryId);
    if (!in.ok()) return std::nullopt;

    ObjectValues values;
    values.reserve(layout.members.size());
    std::int32_t nextStringId = kFirstStringId;
    for (const MemberInfo& member : layout.members) {
        if (member.type == MemberType::Int32) {
            values.emplace_back(in.Int32());
            continue;
        }
        const std::uint8_t record = in.Byte();
        if (record == kObjectNull) {
            values.emplace_back(std::optional<std::string>());
        } else if (record == kBinaryObjectString) {
            in.ExpectInt32(nextStringId++);
            values.emplace_back(std::optional<std::string>(in.String()));
        } else {
            return std::nullopt;
        }
        if (!in.ok()) return std::nullopt;
    }
    in.ExpectByte(kMessageEnd);
    if (!in.ok() || !in.AtEnd()) return std::nullopt;
    return values;
}

}  // namespace nrbf
