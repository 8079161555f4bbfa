// Reading files whose kind and size nobody vouches for (the player's data, scene files, input
// scripts named on the command line): only a regular file of a bounded size is read. A folder,
// a FIFO, a device or a socket is refused at once, never waited on or read for ever.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

struct FileText {
    std::string text;
    bool absent = false;   // nothing at that path (also a link that leads nowhere)
    std::string problem;   // why the file cannot be read, when it is there; empty on success
};

/// Reads `file` whole when it is a regular file of at most `maxBytes`. Never throws.
FileText ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace engine
