// One JSON file of a local service client, under <dataDir>/services/: read when the client
// starts, written whole and atomically (temporary file, sync, rename) whenever its data
// changes, so that a kill never leaves it torn. A file that cannot be used as it is (not a
// regular file of sane size, not JSON, or with entries the client cannot read) is set aside
// as <file>.damaged and reported in one debug-log line; what the client could read replaces it
// in the same step as far as a crash can tell. A damaged file that cannot be set aside stays
// where it is and nothing is written over it. A failed write is logged once, until a write
// succeeds again.
//
// A client writes its changes in the background: SaveInBackground hands the serialised document
// to the file's writer thread and returns at once (the newest document wins when several wait);
// Poll, once a frame, reports a failed write and tries it again a second later with the newest
// document; Flush, and the destructor, wait for the last one.
//
// While writes are held (from before the clients start until the program's scene has loaded),
// nothing on disk changes: set-asides and writes wait, with the newest document of each file,
// so that a launch that stops early leaves the player's files as they were.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class BackgroundWriter;
}

namespace localclient {

class JsonDataFile {
public:
    /// A failed background write is handed over again no sooner than this.
    static constexpr std::chrono::seconds kRetryDelay{1};
    static constexpr std::size_t kMinDocumentRoom = 2048;

    explicit JsonDataFile(std::filesystem::path file);
    JsonDataFile(const JsonDataFile&) = delete;
    JsonDataFile& operator=(const JsonDataFile&) = delete;
    /// Flushes.
    ~JsonDataFile();

    /// The document; null when the file is absent, or when it cannot be used (then set aside).
    nlohmann::json Load();
    /// The document when it is a JSON object; null when the file is absent or holds anything
    /// else (then set aside).
    nlohmann::json LoadObject();
    /// Sets the file aside after Load found entries it could not use (`problem` says which),
    /// with `kept`, what could be used, written in its place; without it the file only moves.
    void SetAside(const std::string& problem, const std::optional<nlohmann::json>& kept = std::nullopt);
    /// Writes the document; false when that failed or the file is a damaged one that could not
    /// be set aside (the old file stays).
    bool Save(const nlohmann::json& document);

    /// Makes room in `text`, which holds the document as it is now, and in the writer's
    /// buffers, for documents up to twice as long (and no less than kMinDocumentRoom), so that
    /// writing them in the background costs no allocation.
    void MakeRoom(std::string& text);
    /// Hands `text`, a whole document ending in a newline (engine::JsonText writes one), to the
    /// file's writer thread and returns without waiting for the disk; `text` gets back an older
    /// buffer to write the next document into. While writes are held, the text waits with them.
    void SaveInBackground(std::string& text);
    /// Takes in the writer's outcome: logs a failed write (once, until one succeeds) and, from
    /// `now` on a retry delay after the failure, hands the newest text over again. Cheap when
    /// no write is outstanding.
    void Poll(std::chrono::steady_clock::time_point now);
    /// True when Poll has something to do: a write's outcome not taken in yet, or a retry due.
    bool Waiting() const { return outstanding_ || retryDue_; }
    /// Waits until the text handed over last has been written (a failed one is tried once more
    /// first); false when that failed. Logs as Poll does.
    bool Flush();

    const std::filesystem::path& path() const { return file_; }

    /// From now on set-asides and writes of every such file wait for ReleaseWrites.
    static void HoldWrites();
    /// Carries out what waited, in order, and writes at once from then on.
    static void ReleaseWrites();
    /// Forgets what waited (the launch stopped before its scene loaded) and writes at once again.
    static void DropHeldWrites();

private:
    void Report(const std::string& failure);

    std::filesystem::path file_;
    std::filesystem::path folder_;  // the file's
    bool failing_ = false;
    std::unique_ptr<engine::BackgroundWriter> writer_;  // its thread runs from the start
    bool folderMade_ = false;   // the file's folder was made for the first background write
    bool outstanding_ = false;  // handed over and its outcome not taken in yet
    bool retryDue_ = false;     // the last background write failed; it is tried again at retryAt_
    std::chrono::steady_clock::time_point retryAt_{};
};

}  // namespace localclient
