#include "platform/engine/core/debug_log.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<std::string>& CaptureBuffer() {
    static std::vector<std::string> lines;
    return lines;
}
std::FILE*& LogFile() {
    static std::FILE* file = nullptr;
    return file;
}
}  // namespace

void Debug::Log(std::string_view line) {
    if (!Enabled()) return;
    if (sinks_ & kCapture) CaptureBuffer().emplace_back(line);
    if (sinks_ & kFile) {
        std::fwrite(line.data(), 1, line.size(), LogFile());
        std::fputc('\n', LogFile());
        std::fflush(LogFile());
    }
    if (sinks_ & kStderr) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
}

void Debug::StartCapture() {
    CaptureBuffer().clear();
    Set(kCapture, true);
}

void Debug::StopCapture() { Set(kCapture, false); }

const std::vector<std::string>& Debug::Captured() { return CaptureBuffer(); }

bool Debug::Contains(std::string_view line) {
    const auto& lines = CaptureBuffer();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool Debug::LogToFile(const std::string& path) {
    if (LogFile()) {
        std::fclose(LogFile());
        LogFile() = nullptr;
    }
    Set(kFile, false);
    if (path.empty()) return true;
    LogFile() = std::fopen(path.c_str(), "w");
    if (!LogFile()) return false;
    Set(kFile, true);
    return true;
}

void Debug::LogToStderr(bool on) { Set(kStderr, on); }

}  // namespace engine
