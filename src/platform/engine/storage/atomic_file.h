// Files that a crash or a kill never leaves torn: the new content is written to a temporary file
// beside the target, synced, renamed over the target, and the folder is synced, so the target
// holds either its old or its new content. Main thread or not, one writer per file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// Replaces `file` by `bytes` (through `file`.tmp). Returns an empty text on success, else what
/// failed (the temporary file is then removed and `file` is untouched). Never throws.
std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

/// A file's three paths for WriteFileAtomically, worked out once so that a writer that writes
/// the same file again and again allocates nothing when the write succeeds.
struct AtomicTarget {
    explicit AtomicTarget(std::filesystem::path target);
    std::filesystem::path file;
    std::filesystem::path temporary;  // file.tmp
    std::filesystem::path folder;     // the one the rename changes
};

/// As WriteFileAtomically, with the paths worked out before.
std::string WriteFileAtomically(const AtomicTarget& target, std::string_view bytes);

}  // namespace engine
