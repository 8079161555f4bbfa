#include "platform/engine/storage/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <system_error>

namespace engine {
namespace {

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

FileText ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes) {
    FileText result;
    try {
        // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
        const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            if (errno == ENOENT) {
                result.absent = true;
            } else {
                result.problem = "it cannot be opened: " + ErrnoText(errno);
            }
            return result;
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            result.problem = "it cannot be examined: " + ErrnoText(errno);
        } else if (!S_ISREG(info.st_mode)) {
            result.problem = std::string("it is ") + KindOf(info.st_mode) + ", not a regular file";
        } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
            result.problem = "it is larger than " + std::to_string(maxBytes) + " bytes";
        } else {
            // Files of /proc report a size of 0: read up to the limit whatever the size says,
            // into a buffer that starts at the size reported and grows only as the bytes come.
            const std::size_t limit = maxBytes + 1;
            result.text.resize(std::min(limit, std::max<std::size_t>(static_cast<std::size_t>(info.st_size) + 1, 4096)));
            std::size_t filled = 0;
            while (filled < limit) {
                if (filled == result.text.size()) result.text.resize(std::min(limit, result.text.size() * 2));
                const ssize_t got = ::read(fd, result.text.data() + filled, result.text.size() - filled);
                if (got < 0) {
                    if (errno == EINTR) continue;
                    result.problem = "it cannot be read: " + ErrnoText(errno);
                    break;
                }
                if (got == 0) break;
                filled += static_cast<std::size_t>(got);
            }
            if (result.problem.empty() && filled > maxBytes) {
                result.problem = "it is larger than " + std::to_string(maxBytes) + " bytes";
            }
            result.text.resize(result.problem.empty() ? filled : 0);
        }
        ::close(fd);
    } catch (const std::exception& e) {
        result.text.clear();
        result.problem = std::string("it cannot be read: ") + e.what();
    }
    return result;
}

}  // namespace engine
