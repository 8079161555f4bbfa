#include "platform/engine/core/debug_log.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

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
std::string& FileFailureText() {
    static std::string failure;
    return failure;
}
void NoteFileFailure() {
    if (FileFailureText().empty()) FileFailureText() = std::error_code(errno, std::generic_category()).message();
}
}  // namespace

void Debug::Log(std::string_view line) {
    if (!Enabled()) return;
    if (sinks_ & kCapture) CaptureBuffer().emplace_back(line);
    if (sinks_ & kFile) {
        std::FILE* file = LogFile();
        if (std::fwrite(line.data(), 1, line.size(), file) != line.size() || std::fputc('\n', file) == EOF ||
            std::fflush(file) != 0) {
            NoteFileFailure();
        }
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
        if (std::fclose(LogFile()) != 0) NoteFileFailure();
        LogFile() = nullptr;
    }
    Set(kFile, false);
    if (path.empty()) return true;
    FileFailureText().clear();
    LogFile() = std::fopen(path.c_str(), "w");
    if (!LogFile()) return false;
    Set(kFile, true);
    return true;
}

std::string Debug::FileFailure() { return FileFailureText(); }

void Debug::LogToStderr(bool on) { Set(kStderr, on); }

}  // namespace engine
