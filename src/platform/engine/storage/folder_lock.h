// The advisory lock of a data folder, so that one program at a time writes the player's files:
// an flock on <folder>/sploof.lock, held while the object lives and let go by the kernel however
// the process ends (a kill included). The lock file itself stays; it holds nothing.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class FolderLock {
public:
    static constexpr const char* kFileName = "sploof.lock";

    /// Takes the lock of `folder` (which must exist), waiting up to `wait` for a holder to let
    /// go; null, with `error` saying why in a few words, when it is not had.
    static std::unique_ptr<FolderLock> Take(const std::filesystem::path& folder, std::chrono::milliseconds wait,
                                            std::string& error);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace engine
