// Writes a replay's frames as an animated GIF, through giflib (Debian's libgif): each frame gets
// its own 256-colour table (giflib's median-cut quantiser), the delays follow the chosen frame
// rate in hundredths of a second without drifting, and the picture loops. GIF rather than WebP:
// every browser, chat program and image viewer shows it, and giflib is small and long kept.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

typedef struct GifFileType GifFileType;

namespace app {

class GifExport {
public:
    GifExport() = default;
    ~GifExport();
    GifExport(const GifExport&) = delete;
    GifExport& operator=(const GifExport&) = delete;

    /// Starts the file; empty on success, else what failed.
    std::string Open(const std::filesystem::path& file, int width, int height, int framesPerSecond);
    /// One frame, from 32-bit pixels 0x00RRGGBB, `pitch` bytes a row.
    std::string Add(const std::uint32_t* pixels, int pitch);
    /// Finishes the file; empty on success.
    std::string Close();
    int frames() const { return frames_; }

private:
    GifFileType* gif_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int fps_ = 15;
    int frames_ = 0;
    std::vector<std::uint8_t> red_, green_, blue_, indices_;
};

}  // namespace app
