// One JSON file of a local service client, under <dataDir>/services/: read when the client
// starts, written whole and atomically (temporary file, sync, rename) whenever its data
// changes, so that a kill never leaves it torn. A file that cannot be used as it is (not
// JSON, or with entries the client cannot read) is set aside as <file>.damaged and reported in
// one debug-log line; the client keeps what it could read, and its next write makes a good
// file. A failed write is logged once, until a write succeeds again.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace gameservices {

class JsonDataFile {
public:
    explicit JsonDataFile(std::filesystem::path file) : file_(std::move(file)) {}

    /// The document; null when the file is absent, or when it is not JSON (then set aside).
    nlohmann::json Load();
    /// The document when it is a JSON object; null when the file is absent or holds anything
    /// else (then set aside).
    nlohmann::json LoadObject();
    /// Sets the file aside after Load found entries it could not use (`problem` says which).
    void SetAside(const std::string& problem);
    /// Writes the document; false when that failed (the old file stays).
    bool Save(const nlohmann::json& document);

    const std::filesystem::path& path() const { return file_; }

private:
    std::filesystem::path file_;
    bool failing_ = false;
};

}  // namespace gameservices
