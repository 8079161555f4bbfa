// The player-preferences store: named 32-bit integers and texts that outlive the process, kept
// in <dataDir>/prefs.json. Called from the main thread only; writes may run on a thread of
// the store's own.
//
// The file is one flat, pretty-printed JSON object (integers as JSON integers, texts as JSON
// strings) that a player may edit by hand. Writes are atomic: prefs.json.tmp is written and
// synced, renamed over prefs.json, and the folder is synced, so a crash leaves the old or the
// new file, never a torn one. Open only reads. A file that cannot be used as it is (not a
// regular file, unreadable, larger than 1 MiB, not JSON, not an object, or holding entries
// that are not a text or a 32-bit integer) gives its usable entries, and the first Save sets
// it aside as prefs.json.damaged (replacing an older one) and writes those entries in its
// place in the same step, with one debug-log line. When it cannot be set aside, it stays as it
// is and the store writes nothing over it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
public:
    /// Closes any open store, then loads <dataDir>/prefs.json (creating the folder when it is
    /// missing). The entries held before (also those set before any Open) are replaced by the
    /// file's. Before the first Open the store lives in memory only.
    static void Open(const std::filesystem::path& dataDir);

    /// Saves, then forgets every entry and the folder: the store is in memory only again.
    static void Close();

    // A setter replaces an entry of the other type under the same key; setting the value an
    // entry already holds changes nothing, so no write follows.

    /// The integer at `key`, or `defaultValue` when the key is absent or holds a text.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);

    /// The text at `key`, or `defaultValue` when the key is absent or holds an integer.
    static std::string GetString(std::string_view key, std::string defaultValue = "");
    /// Texts are UTF-8; bytes that are not valid UTF-8 are written to the file as U+FFFD.
    static void SetString(std::string_view key, std::string_view value);

    /// Every entry, as prefs.json would hold it now (a replay keeps it to start as it started).
    static std::string Text();

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    /// Waits for a write in the background, then writes the file now when an entry changed
    /// since the last write; an unchanged store costs one branch. Returns false when the write
    /// failed: the changes stay pending for the next Save, and only the first failure in a row
    /// is logged (one line). Never throws. Before Open it writes nothing and returns true.
    static bool Save();

    /// As Save, but the write runs on the store's writer thread and the call does not wait for
    /// the disk. A failed write is logged as Save logs it (at a later call) and is retried with
    /// the newest entries at a call a second or more later. Close and Save wait for it.
    static void SaveInBackground();

    /// True when entries changed since they were last written or handed to the writer thread
    /// (always so for changes made before Open, which are never written).
    static bool Dirty();

    /// A number that moves whenever an entry may have changed (a set, a delete, an Open or a
    /// Close), so that a value read often can be kept until it does.
    static std::uint64_t Revision();
};

}  // namespace engine
