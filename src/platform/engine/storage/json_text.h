// Writes a JSON document into a text buffer that is reused from one write to the next, laid out
// as the data files are (two-space indentation, a newline at the end), so that a file written
// whenever its data changes costs no allocation once the buffer has grown. Texts are UTF-8;
// bytes that are not valid UTF-8 are written as U+FFFD, so the document always parses.
// The caller gives the keys of an object in the order they are to appear.
// Kept beside nlohmann/json because it measured faster (bench_json_writes, CPU time a write,
// five runs): three leaderboards of ten entries 8.9 us and no allocation against 44.0 us and
// 787 allocations for a document built and dumped by nlohmann/json; 24 preferences 2.2 us
// against 5.7 us and 42 allocations.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class JsonText {
public:
    /// Starts a document in `out`, whose old content is dropped (its storage is kept).
    explicit JsonText(std::string& out);

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    /// The next member's name, inside an object; its value follows.
    void Key(std::string_view key);

    void String(std::string_view text);
    void Integer(std::int64_t value);
    /// Finite numbers only; a whole number keeps its ".0".
    void Number(double value);
    void Bool(bool value);

    /// Ends the document with its newline.
    void Finish() { out_ += '\n'; }

private:
    static constexpr std::size_t kMaxDepth = 8;

    void BeforeValue();
    void Open(char bracket);
    void Close(char bracket);
    void Indent();
    void Escaped(std::string_view text);

    std::string& out_;
    std::array<bool, kMaxDepth> empty_{};  // per open container: nothing inside yet
    std::size_t depth_ = 0;
    bool afterKey_ = false;
};

}  // namespace engine
