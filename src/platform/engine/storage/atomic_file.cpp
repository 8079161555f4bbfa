#include "platform/engine/storage/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <system_error>
#include <utility>

namespace engine {
namespace {

namespace fs = std::filesystem;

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

}  // namespace

AtomicTarget::AtomicTarget(fs::path target)
    : file(std::move(target)),
      temporary(fs::path(file) += ".tmp"),
      folder(file.has_parent_path() ? file.parent_path() : fs::path(".")) {}

std::string WriteFileAtomically(const fs::path& file, std::string_view bytes) {
    try {
        return WriteFileAtomically(AtomicTarget(file), bytes);
    } catch (const std::exception& e) {
        return e.what();
    }
}

std::string WriteFileAtomically(const AtomicTarget& target, std::string_view bytes) {
    try {
        const fs::path& file = target.file;
        const fs::path& temporary = target.temporary;
        FileDescriptor out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (out.fd < 0) return "cannot create " + temporary.string() + ": " + ErrnoText();
        std::string failure;
        if (!WriteAll(out.fd, bytes)) {
            failure = "cannot write " + temporary.string() + ": " + ErrnoText();
        } else if (::fsync(out.fd) != 0) {
            failure = "cannot sync " + temporary.string() + ": " + ErrnoText();
        } else if (::close(out.Release()) != 0) {
            failure = "cannot close " + temporary.string() + ": " + ErrnoText();
        } else if (::rename(temporary.c_str(), file.c_str()) != 0) {
            failure = "cannot replace " + file.string() + ": " + ErrnoText();
        }
        if (!failure.empty()) {
            ::unlink(temporary.c_str());
            return failure;
        }
        // The rename reaches the disk only with the folder's own sync.
        FileDescriptor dir(::open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.fd < 0 || ::fsync(dir.fd) != 0) {
            return "cannot sync " + target.folder.string() + ": " + ErrnoText();
        }
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

}  // namespace engine
