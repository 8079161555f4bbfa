// Files that a crash or a kill never leaves torn: the new content is written to a temporary file
// of the write's own beside the target (<file>.tmp-<16 hex digits>, created exclusively),
// synced, renamed over the target, and the folder is synced, so the target holds either its old
// or its new content. Writers never share a temporary file: two writes of one file at once
// (threads or processes) each replace it whole, the last rename wins, and a failed write
// removes only its own temporary file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// Replaces `file` by `bytes` (through a temporary file of its own). Returns an empty text on
/// success, else what failed (the temporary file is then removed and `file` is untouched).
/// Never throws.
std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

/// A file's paths for WriteFileAtomically, worked out once so that a writer that writes the
/// same file again and again allocates nothing when the write succeeds.
struct AtomicTarget {
    explicit AtomicTarget(std::filesystem::path target);
    std::filesystem::path file;
    std::filesystem::path folder;  // the one the rename changes
    /// Made readable and writable by its owner alone (a secret), not by everyone.
    bool ownerOnly = false;
};

/// As WriteFileAtomically, with the paths worked out before.
std::string WriteFileAtomically(const AtomicTarget& target, std::string_view bytes);

/// A name for a temporary file beside `file` that no other write of this process uses and that
/// RemoveStaleTemporaries recognises; it may exist already (a dead process's), so create it
/// exclusively and take another name when it does.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& file);

/// Removes the temporary files that writers killed before their rename left in `folder` and
/// the folders under it (also the <file>.tmp of older builds); the number removed. Only for a
/// folder no other process writes at the time (its lock held: see folder_lock.h).
int RemoveStaleTemporaries(const std::filesystem::path& folder);

/// The calls through which every writer of the process syncs a file or folder and renames the
/// temporary file over the target; tests put others in to see a failure reported.
struct AtomicFileCalls {
    int (*sync)(int fd);
    int (*rename)(const char* from, const char* to);
};
/// The system's fsync and rename.
AtomicFileCalls SystemAtomicFileCalls();
/// Installs `calls` for every writer from now on; returns the calls it replaced.
AtomicFileCalls SetAtomicFileCalls(AtomicFileCalls calls);

}  // namespace engine
