#include "platform/engine/input/input_script.h"

#include <cmath>
#include <set>

#include "platform/engine/core/number_text.h"
#include "platform/engine/core/text_excerpt.h"
#include "platform/engine/input/back_button.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/storage/file_reading.h"

namespace engine {
namespace {
constexpr double kTimeEpsilon = 1e-9;  // as the clock compares frame times with waits
constexpr std::size_t kMaxScriptBytes = 16 << 20;

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

class LineParser {
public:
    LineParser(const std::string& label, int line, std::vector<std::string_view> words)
        : label_(label), line_(line), words_(std::move(words)) {}

    [[noreturn]] void Fail(const std::string& what) const {
        throw InputScriptError(Excerpt(label_, kMaxQuotedChars) + ":" + std::to_string(line_) + ": " + what);
    }
    bool AtEnd() const { return next_ >= words_.size(); }
    std::string_view Next(const char* expected) {
        if (AtEnd()) Fail(std::string("expected ") + expected + " at the end of the line");
        return words_[next_++];
    }
    std::string Found(std::string_view word) const { return "'" + Excerpt(word) + "'"; }

    /// A coordinate: pixels, or a percentage of the screen's size with a trailing '%'.
    void Coordinate(const char* axis, float& value, bool& percent) {
        std::string_view word = Next(axis);
        percent = !word.empty() && word.back() == '%';
        if (percent) word.remove_suffix(1);
        if (!ParseNumber(word, value) || !std::isfinite(value)) {
            Fail(std::string("expected ") + axis + " (a number of pixels or a percentage), found " +
                 Found(words_[next_ - 1]));
        }
    }

private:
    const std::string& label_;
    int line_;
    std::vector<std::string_view> words_;
    std::size_t next_ = 0;
};
}  // namespace

InputScript InputScript::Parse(std::string_view text, const std::string& label) {
    InputScript script;
    std::set<int> down;
    std::int64_t lastFrame = 0;
    double lastTime = 0.0;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        std::vector<std::string_view> words = Words(line);
        if (words.empty()) continue;

        LineParser p(label, lineNumber, std::move(words));
        InputAction a;
        a.line = lineNumber;
        const std::string_view when = p.Next("'frame' or 'time'");
        if (when == "frame") {
            a.when = InputAction::When::Frame;
            const std::string_view value = p.Next("a frame number");
            if (!ParseNumber(value, a.frame) || a.frame < 1) {
                p.Fail("expected a frame number (1 or more), found " + p.Found(value));
            }
            if (a.frame < lastFrame) {
                p.Fail("frame " + std::to_string(a.frame) + " comes before frame " + std::to_string(lastFrame) +
                       " of an earlier line");
            }
            lastFrame = a.frame;
        } else if (when == "time") {
            a.when = InputAction::When::Time;
            const std::string_view value = p.Next("a time in seconds");
            if (!ParseNumber(value, a.time) || !std::isfinite(a.time) || a.time < 0.0) {
                p.Fail("expected a time in seconds (0 or more), found " + p.Found(value));
            }
            if (a.time < lastTime) p.Fail("this time comes before the time of an earlier line");
            lastTime = a.time;
        } else {
            p.Fail("expected 'frame' or 'time', found " + p.Found(when));
        }

        const std::string_view kind = p.Next("down, move, up, cancel or key");
        if (kind == "key") {
            a.kind = InputAction::Kind::Key;
            const std::string_view name = p.Next("a key name");
            if (name == "escape") a.key = KeyCode::Escape;
            else if (name == "p") a.key = KeyCode::P;
            else if (name == "other") a.key = KeyCode::Other;
            else p.Fail("expected escape, p or other, found " + p.Found(name));
            if (!p.AtEnd()) p.Fail("unexpected " + p.Found(p.Next("")) + " after the key name");
            script.actions_.push_back(a);
            continue;
        }
        if (kind == "down") {
            a.kind = InputAction::Kind::Down;
        } else if (kind == "move") {
            a.kind = InputAction::Kind::Move;
        } else if (kind == "up") {
            a.kind = InputAction::Kind::Up;
        } else if (kind == "cancel") {
            a.kind = InputAction::Kind::Cancel;
        } else {
            p.Fail("expected down, move, up, cancel or key, found " + p.Found(kind));
        }
        if (a.kind != InputAction::Kind::Cancel) {
            p.Coordinate("x", a.x, a.xPercent);
            p.Coordinate("y", a.y, a.yPercent);
        }
        if (!p.AtEnd()) {
            const std::string_view word = p.Next("finger");
            if (word != "finger") p.Fail("expected 'finger' or the end of the line, found " + p.Found(word));
            const std::string_view value = p.Next("a finger number");
            if (!ParseNumber(value, a.fingerId) || a.fingerId < 0) {
                p.Fail("expected a finger number (0 or more), found " + p.Found(value));
            }
            if (!p.AtEnd()) p.Fail("unexpected " + p.Found(p.Next("")) + " after the finger number");
        }

        const std::string finger = "finger " + std::to_string(a.fingerId);
        if (a.kind == InputAction::Kind::Down) {
            if (!down.insert(a.fingerId).second) p.Fail(finger + " is already down");
        } else if (!down.contains(a.fingerId)) {
            p.Fail(finger + " is not down");
        } else if (a.kind != InputAction::Kind::Move) {
            down.erase(a.fingerId);
        }
        script.actions_.push_back(a);
    }
    return script;
}

InputScript InputScript::Load(const std::filesystem::path& file) {
    const FileText read = ReadRegularFile(file, kMaxScriptBytes);
    const std::string name = Excerpt(file.native(), kMaxQuotedChars);
    if (read.absent) throw InputScriptError(name + ": cannot read the input script");
    if (!read.problem.empty()) throw InputScriptError(name + ": cannot read the input script: " + read.problem);
    return Parse(read.text, file.string());
}

void InputScriptPlayer::Feed(std::int64_t frame, double gameTime, InputSystem& input) {
    const auto& actions = script_.actions();
    for (; next_ < actions.size(); ++next_) {
        const InputAction& a = actions[next_];
        const bool due = a.when == InputAction::When::Frame ? a.frame <= frame : a.time <= gameTime + kTimeEpsilon;
        if (!due) return;
        const Vector2 position(a.xPercent ? a.x / 100.0f * static_cast<float>(input.screenWidth()) : a.x,
                               a.yPercent ? a.y / 100.0f * static_cast<float>(input.screenHeight()) : a.y);
        switch (a.kind) {
            case InputAction::Kind::Down: input.PointerDown(a.fingerId, position); break;
            case InputAction::Kind::Move: input.PointerMove(a.fingerId, position); break;
            case InputAction::Kind::Up: input.PointerUp(a.fingerId, position); break;
            case InputAction::Kind::Cancel: input.PointerCancel(a.fingerId); break;
            case InputAction::Kind::Key:
                if (a.key == KeyCode::Escape && BackButton::Press()) break;  // an overlay took it
                input.KeyDown(a.key);
                input.KeyUp(a.key);
                break;
        }
    }
}

}  // namespace engine
