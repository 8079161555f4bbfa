// One JSON file of a local service client, under <dataDir>/services/: read when the client
// starts, written whole and atomically (temporary file, sync, rename) whenever its data
// changes, so that a kill never leaves it torn. A file that cannot be used as it is (not a
// regular file of sane size, not JSON, or with entries the client cannot read) is set aside
// as <file>.damaged and reported in one debug-log line; what the client could read replaces it
// in the same step as far as a crash can tell. A damaged file that cannot be set aside stays
// where it is and nothing is written over it. A failed write is logged once, until a write
// succeeds again.
//
// While writes are held (from before the clients start until the program's scene has loaded),
// nothing on disk changes: set-asides and writes wait, with the newest document of each file,
// so that a launch that stops early leaves the player's files as they were.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace gameservices {

class JsonDataFile {
public:
    explicit JsonDataFile(std::filesystem::path file) : file_(std::move(file)) {}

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

    const std::filesystem::path& path() const { return file_; }

    /// From now on set-asides and writes of every such file wait for ReleaseWrites.
    static void HoldWrites();
    /// Carries out what waited, in order, and writes at once from then on.
    static void ReleaseWrites();
    /// Forgets what waited (the launch stopped before its scene loaded) and writes at once again.
    static void DropHeldWrites();

private:
    std::filesystem::path file_;
    bool failing_ = false;
};

}  // namespace gameservices
