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
        // A second name for the original (a link is linked itself, not followed), moved over
        // any older set-aside file; the original keeps its own name until the rewrite. The
        // second name is this call's own, so no other writer's file is ever moved or removed.
        fs::path staged = TemporaryNameFor(damaged);
        int linked = ::link(file.c_str(), staged.c_str());
        for (int attempt = 0; linked != 0 && errno == EEXIST && attempt < 100; ++attempt) {
            staged = TemporaryNameFor(damaged);
            linked = ::link(file.c_str(), staged.c_str());
        }
        if (linked == 0) {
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
