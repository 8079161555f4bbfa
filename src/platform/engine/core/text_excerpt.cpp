#include "platform/engine/core/text_excerpt.h"

#include <fmt/format.h>

namespace engine {

std::string Excerpt(std::string_view text, std::size_t maxChars) {
    std::size_t cut = text.size();
    if (cut > maxChars) {
        cut = maxChars;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    }
    std::string excerpt;
    excerpt.reserve(cut + 3);
    for (const char c : text.substr(0, cut)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            excerpt += fmt::format("\\u{:04x}", byte);
        } else {
            excerpt += c;
        }
    }
    if (cut < text.size()) excerpt += "...";
    return excerpt;
}

std::string Quoted(std::string_view text) { return "'" + Excerpt(text, kMaxQuotedChars) + "'"; }

std::string ReasonWithout(std::string_view reason, std::string_view value) {
    const std::size_t repeat = value.empty() ? std::string_view::npos : reason.find(value.substr(0, 32));
    if (repeat == std::string_view::npos) return Excerpt(reason, kMaxQuotedChars);
    return Excerpt(reason.substr(0, repeat), kMaxQuotedChars) + "it";
}

}  // namespace engine
