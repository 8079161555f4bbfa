#include "platform/engine/storage/json_text.h"

#include <fmt/format.h>

#include <iterator>
#include <stdexcept>

namespace engine {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0 when it does not
// start with one (the Unicode standard's table of well-formed byte sequences).
std::size_t SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!Continuation(byte(i))) return 0;
    }
    return length;
}

}  // namespace

JsonText::JsonText(std::string& out) : out_(out) { out_.clear(); }

void JsonText::Indent() { out_.append(2 * depth_, ' '); }

void JsonText::BeforeValue() {
    if (afterKey_ || depth_ == 0) {
        afterKey_ = false;
        return;
    }
    out_ += empty_[depth_ - 1] ? "\n" : ",\n";
    empty_[depth_ - 1] = false;
    Indent();
}

void JsonText::Key(std::string_view key) {
    BeforeValue();
    Escaped(key);
    out_ += ": ";
    afterKey_ = true;
}

void JsonText::Open(char bracket) {
    BeforeValue();
    if (depth_ == kMaxDepth) throw std::logic_error("JsonText: nested too deep");
    out_ += bracket;
    empty_[depth_++] = true;
}

void JsonText::Close(char bracket) {
    const bool empty = empty_[--depth_];
    if (!empty) {
        out_ += '\n';
        Indent();
    }
    out_ += bracket;
}

void JsonText::String(std::string_view text) {
    BeforeValue();
    Escaped(text);
}

void JsonText::Integer(std::int64_t value) {
    BeforeValue();
    fmt::format_to(std::back_inserter(out_), "{}", value);
}

void JsonText::Number(double value) {
    BeforeValue();
    const std::size_t start = out_.size();
    fmt::format_to(std::back_inserter(out_), "{}", value);
    if (std::string_view(out_).substr(start).find_first_of(".e") == std::string_view::npos) out_ += ".0";
}

void JsonText::Bool(bool value) {
    BeforeValue();
    out_ += value ? "true" : "false";
}

void JsonText::Escaped(std::string_view text) {
    out_ += '"';
    while (!text.empty()) {
        const char c = text.front();
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            const std::size_t length = SequenceLength(text);
            if (length == 0) {
                out_ += kReplacement;
                // A broken sequence is replaced as a whole: its lead byte and the continuation
                // bytes after it.
                std::size_t skip = 1;
                while (skip < text.size() && skip < 4 && Continuation(static_cast<unsigned char>(text[skip]))) ++skip;
                text.remove_prefix(skip);
            } else {
                out_.append(text.substr(0, length));
                text.remove_prefix(length);
            }
            continue;
        }
        switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\b': out_ += "\\b"; break;
            case '\f': out_ += "\\f"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            default:
                if (byte < 0x20) fmt::format_to(std::back_inserter(out_), "\\u{:04x}", byte);
                else out_ += c;
        }
        text.remove_prefix(1);
    }
    out_ += '"';
}

}  // namespace engine
