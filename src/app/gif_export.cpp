#include "app/gif_export.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace app {
namespace {
constexpr int kColours = 256;

std::string GifError(const char* what, int code) { return std::string(what) + ": " + GifErrorString(code); }
}  // namespace

GifExport::~GifExport() {
    if (gif_) {
        int error = 0;
        EGifCloseFile(gif_, &error);
    }
}

std::string GifExport::Open(const std::filesystem::path& file, int width, int height, int framesPerSecond) {
    // Opened here rather than by giflib, which makes the file readable by its owner only.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return std::string("cannot write the picture: ") + std::strerror(errno);
    int error = 0;
    gif_ = EGifOpenFileHandle(fd, &error);
    if (!gif_) {
        ::close(fd);
        return GifError("cannot write the picture", error);
    }
    width_ = width;
    height_ = height;
    fps_ = framesPerSecond;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    red_.resize(pixels);
    green_.resize(pixels);
    blue_.resize(pixels);
    indices_.resize(pixels);
    EGifSetGifVersion(gif_, true);
    if (EGifPutScreenDesc(gif_, width, height, 8, 0, nullptr) == GIF_ERROR) return GifError("cannot write the picture", gif_->Error);
    // Loop for ever (the NETSCAPE2.0 application extension, count 0).
    static constexpr std::array<unsigned char, 3> kLoop = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, static_cast<int>(kLoop.size()), kLoop.data()) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
        return GifError("cannot write the picture", gif_->Error);
    }
    return {};
}

std::string GifExport::Add(const std::uint32_t* pixels, int pitch) {
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < width_; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
            red_[i] = static_cast<std::uint8_t>(row[x] >> 16);
            green_[i] = static_cast<std::uint8_t>(row[x] >> 8);
            blue_[i] = static_cast<std::uint8_t>(row[x]);
        }
    }
    int colours = kColours;
    std::array<GifColorType, kColours> palette{};
    if (GifQuantizeBuffer(static_cast<unsigned>(width_), static_cast<unsigned>(height_), &colours, red_.data(), green_.data(),
                          blue_.data(), indices_.data(), palette.data()) == GIF_ERROR) {
        return "cannot reduce a frame to 256 colours";
    }
    ColorMapObject* map = GifMakeMapObject(kColours, palette.data());
    if (!map) return "out of memory for a colour table";
    // Delays in hundredths, rounded from the frame's own start and end so that they never drift.
    const auto delay = static_cast<int>(std::lround(100.0 * (frames_ + 1) / fps_) - std::lround(100.0 * frames_ / fps_));
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = delay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const auto length = static_cast<int>(EGifGCBToExtension(&control, extension));
    bool ok = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, length, extension) != GIF_ERROR &&
              EGifPutImageDesc(gif_, 0, 0, width_, height_, false, map) != GIF_ERROR;
    for (int y = 0; ok && y < height_; ++y) {
        ok = EGifPutLine(gif_, indices_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_), width_) != GIF_ERROR;
    }
    GifFreeMapObject(map);
    if (!ok) return GifError("cannot write a frame", gif_->Error);
    ++frames_;
    return {};
}

std::string GifExport::Close() {
    int error = 0;
    GifFileType* gif = gif_;
    gif_ = nullptr;
    if (gif && EGifCloseFile(gif, &error) == GIF_ERROR) return GifError("cannot finish the picture", error);
    return {};
}

}  // namespace app
