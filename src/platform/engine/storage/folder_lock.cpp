#include "platform/engine/storage/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "platform/engine/core/text_excerpt.h"

namespace engine {
namespace {
constexpr std::chrono::milliseconds kPollPeriod{20};
}  // namespace

std::unique_ptr<FolderLock> FolderLock::Take(const std::filesystem::path& folder, std::chrono::milliseconds wait,
                                             std::string& error) {
    const std::filesystem::path file = folder / kFileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = "cannot open " + Quoted(file.native()) + ": " + std::error_code(errno, std::generic_category()).message();
        return nullptr;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return std::unique_ptr<FolderLock>(new FolderLock(fd));
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error = "cannot lock " + Quoted(file.native()) + ": " + std::error_code(errno, std::generic_category()).message();
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            error = "another program is using " + Quoted(folder.native()) + " (it holds " + kFileName + ")";
            break;
        }
        std::this_thread::sleep_for(kPollPeriod);
    }
    ::close(fd);
    return nullptr;
}

FolderLock::~FolderLock() { ::close(fd_); }

}  // namespace engine
