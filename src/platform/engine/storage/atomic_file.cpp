#include "platform/engine/storage/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <exception>
#include <random>
#include <system_error>
#include <utility>

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kTemporaryDigits = 16;
// Room enough for a temporary name on the stack, so that a write allocates nothing.
constexpr std::size_t kPathRoom = PATH_MAX;
constexpr int kMaxNameTries = 100;

std::atomic<int (*)(int)> syncCall = ::fsync;
std::atomic<int (*)(const char*, const char*)> renameCall = ::rename;

std::string ErrnoText() { return std::error_code(errno, std::generic_category()).message(); }

// Closes `fd` on every path out of the writer.
struct FileDescriptor {
    int fd;
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    int Release() { return std::exchange(fd, -1); }
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// 64 bits no other name of this process has had: a per-process random start (another process,
// or this one started again, starts elsewhere) plus a counter.
std::uint64_t NextTemporaryNumber() {
    static std::atomic<std::uint64_t> next = [] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32 | device()) ^ static_cast<std::uint64_t>(::getpid());
    }();
    return next.fetch_add(1, std::memory_order_relaxed);
}

// The temporary name for `file` into `out` (NUL-terminated); false when it does not fit.
bool FormatTemporaryName(const fs::path& file, char (&out)[kPathRoom]) {
    const auto result = fmt::format_to_n(out, kPathRoom - 1, "{}{}{:016x}", file.native(), kTemporaryMark,
                                         NextTemporaryNumber());
    if (result.size >= kPathRoom) return false;
    *result.out = '\0';
    return true;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

bool IsTemporaryName(std::string_view name) {
    if (name.size() > 4 && name.ends_with(".tmp")) return true;  // the shared name of older builds
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || mark == 0) return false;
    const std::string_view digits = name.substr(mark + kTemporaryMark.size());
    return digits.size() == kTemporaryDigits && std::all_of(digits.begin(), digits.end(), IsHexDigit);
}

}  // namespace

AtomicTarget::AtomicTarget(fs::path target)
    : file(std::move(target)), folder(file.has_parent_path() ? file.parent_path() : fs::path(".")) {}

std::string WriteFileAtomically(const fs::path& file, std::string_view bytes) {
    try {
        return WriteFileAtomically(AtomicTarget(file), bytes);
    } catch (const std::exception& e) {
        return e.what();
    }
}

fs::path TemporaryNameFor(const fs::path& file) {
    return fs::path(fmt::format("{}{}{:016x}", file.native(), kTemporaryMark, NextTemporaryNumber()));
}

std::string WriteFileAtomically(const AtomicTarget& target, std::string_view bytes) {
    try {
        const fs::path& file = target.file;
        char temporary[kPathRoom];
        int fd = -1;
        for (int attempt = 0; fd < 0 && attempt < kMaxNameTries; ++attempt) {
            if (!FormatTemporaryName(file, temporary)) return "cannot write " + file.string() + ": the name is too long";
            fd = ::open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, target.ownerOnly ? 0600 : 0644);
            if (fd < 0 && errno != EEXIST) break;
        }
        FileDescriptor out(fd);
        if (out.fd < 0) return "cannot create " + std::string(temporary) + ": " + ErrnoText();
        std::string failure;
        if (!WriteAll(out.fd, bytes)) {
            failure = "cannot write " + std::string(temporary) + ": " + ErrnoText();
        } else if (syncCall.load()(out.fd) != 0) {
            failure = "cannot sync " + std::string(temporary) + ": " + ErrnoText();
        } else if (::close(out.Release()) != 0) {
            failure = "cannot close " + std::string(temporary) + ": " + ErrnoText();
        } else if (renameCall.load()(temporary, file.c_str()) != 0) {
            failure = "cannot replace " + file.string() + ": " + ErrnoText();
        }
        if (!failure.empty()) {
            ::unlink(temporary);  // this write's own: no other writer has its name
            return failure;
        }
        // The rename reaches the disk only with the folder's own sync.
        FileDescriptor dir(::open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.fd < 0 || syncCall.load()(dir.fd) != 0) {
            return "cannot sync " + target.folder.string() + ": " + ErrnoText();
        }
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

int RemoveStaleTemporaries(const fs::path& folder) {
    int removed = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error) || it->is_symlink(error)) continue;
        if (!IsTemporaryName(it->path().filename().native())) continue;
        if (fs::remove(it->path(), error)) ++removed;
        error.clear();
    }
    return removed;
}

AtomicFileCalls SystemAtomicFileCalls() { return {::fsync, ::rename}; }

AtomicFileCalls SetAtomicFileCalls(AtomicFileCalls calls) {
    return {syncCall.exchange(calls.sync), renameCall.exchange(calls.rename)};
}

}  // namespace engine
