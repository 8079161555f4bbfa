// The engine's development log: one call writes one line to every enabled sink (a memory
// capture for tests, a file, stderr). With no sink on, a call costs a branch. Verbose lines
// (per-frame detail, such as a line per mesh vertex) are written only when asked for as well.
#pragma once

#include <fmt/format.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Debug {
public:
    /// Writes one line. Lines are passed through as they are; a trailing newline is added.
    static void Log(std::string_view line);

    template <typename... Args>
    static void Log(fmt::format_string<Args...> format, Args&&... args) {
        if (!Enabled()) return;
        Log(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
    }

    static bool Enabled() { return sinks_ != 0; }

    /// Writes one line when the log is on and verbose lines are asked for; else costs a branch.
    template <typename... Args>
    static void Verbose(fmt::format_string<Args...> format, Args&&... args) {
        if (!VerboseEnabled()) return;
        Log(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
    }
    static bool VerboseEnabled() { return verbose_ && sinks_ != 0; }
    static void SetVerbose(bool on) { verbose_ = on; }

    /// Starts capturing lines in memory (tests); clears what was captured before.
    static void StartCapture();
    static void StopCapture();
    static const std::vector<std::string>& Captured();
    static bool Contains(std::string_view line);

    /// Writes lines to a file; an empty path stops the file sink. Returns false if it cannot open.
    static bool LogToFile(const std::string& path);
    /// Why writing to the log file failed (the first failure since LogToFile, closing it
    /// included); empty while every line has reached it.
    static std::string FileFailure();
    static void LogToStderr(bool on);

private:
    enum Sink : unsigned { kCapture = 1, kFile = 2, kStderr = 4 };
    static void Set(Sink sink, bool on) { sinks_ = on ? (sinks_ | sink) : (sinks_ & ~sink); }
    static inline unsigned sinks_ = 0;
    static inline bool verbose_ = false;
};

}  // namespace engine
