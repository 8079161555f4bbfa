/*
 * Checks text by decoding it one code point at a time. DisplayNameProblem and IsPlainText both
 * walk the string with NextCodePoint, which moves their index forward only on success, so they
 * must stop at its first failure. Length is counted in code points, not bytes.
 */
#include "display_name.h"

#include <cstdint>

namespace sploofserver {
namespace {
constexpr std::size_t kMinCharacters = 3;
constexpr std::size_t kMaxCharacters = 20;

// The next code point of `text` from `i` (advanced past it), or nothing when the bytes there
// are not a shortest-form UTF-8 sequence of a scalar value.
std::optional<std::uint32_t> NextCodePoint(std::string_view text, std::size_t& i) {
    // Without the cast, bytes from 0x80 up could be negative where char is signed.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    std::uint32_t cp = 0;
    if (lead < 0x80) { length = 1; cp = lead; }
    else if ((lead & 0xE0) == 0xC0) { length = 2; cp = lead & 0x1F; }
    else if ((lead & 0xF0) == 0xE0) { length = 3; cp = lead & 0x0F; }
    else if ((lead & 0xF8) == 0xF0) { length = 4; cp = lead & 0x07; }
    else return std::nullopt;
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + length > text.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
        cp = cp << 6 | (byte(i + k) & 0x3F);
    }
    // Indexed by length: the bytes C0 80 decode to 0, below the 0x80 that two bytes must reach, so
    // this overlong form is refused.
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    i += length;
    return cp;
}

bool IsControl(std::uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029; }
bool IsBlank(std::uint32_t cp) { return cp == ' ' || cp == 0xA0 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200B); }
}  // namespace

std::optional<std::string> DisplayNameProblem(std::string_view name) {
    std::size_t count = 0;
    std::uint32_t first = 0, last = 0;
    for (std::size_t i = 0; i < name.size();) {
        const auto cp = NextCodePoint(name, i);
        if (!cp) return "the name is not valid UTF-8";
        if (IsControl(*cp)) return "the name has a control character";
        if (count == 0) first = *cp;
        last = *cp;
        ++count;
    }
    // An empty name skips the loop and is refused here, before first and last are used.
    if (count < kMinCharacters || count > kMaxCharacters) return "the name must have 3 to 20 characters";
    if (IsBlank(first) || IsBlank(last)) return "the name must not start or end with a blank";
    return std::nullopt;
}

bool IsPlainText(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto cp = NextCodePoint(text, i);
        if (!cp || IsControl(*cp)) return false;
    }
    return true;
}

}  // namespace sploofserver
