#include "platform/engine/storage/set_aside.h"

#include <unistd.h>

#include <cerrno>
#include <exception>
#include <system_error>

#include "platform/engine/storage/atomic_file.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText() { return std::error_code(errno, std::generic_category()).message(); }

}  // namespace

std::string SetAsideAndReplace(const fs::path& file, const fs::path& damaged, std::string_view bytes) {
    try {
        const fs::path staged = fs::path(damaged) += ".tmp";
        ::unlink(staged.c_str());
        // A second name for the original (a link is linked itself, not followed), moved over
        // any older set-aside file; the original keeps its own name until the rewrite.
        if (::link(file.c_str(), staged.c_str()) == 0) {
            if (::rename(staged.c_str(), damaged.c_str()) != 0) {
                const std::string failure = "cannot make " + damaged.string() + ": " + ErrnoText();
                ::unlink(staged.c_str());
                return failure;
            }
        } else if (errno == EPERM || errno == EXDEV || errno == EMLINK || errno == ENOTSUP) {
            // A folder, or a file system without hard links: the original moves as a whole.
            if (::rename(file.c_str(), damaged.c_str()) != 0) {
                return "cannot move it to " + damaged.string() + ": " + ErrnoText();
            }
        } else {
            return "cannot make " + damaged.string() + ": " + ErrnoText();
        }
        return WriteFileAtomically(file, bytes);
    } catch (const std::exception& e) {
        return e.what();
    }
}

}  // namespace engine
