// An image asset (a decoded PNG, straight RGBA, 8 bits a channel) that shapes and UI images show.
// Scene files name it by its path under the asset folder: "image": "images/blob.png".
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/scenefile/field_traits.h"

namespace engine {

class Sprite {
public:
    Sprite(std::string name, int width, int height, std::vector<std::uint8_t> rgba);

    /// Decodes an image file; nullptr with `error` set when it cannot be read or decoded.
    static std::shared_ptr<const Sprite> Load(const std::filesystem::path& file, std::string& error);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// Rows from the top, 4 bytes a pixel (R, G, B, A).
    const std::vector<std::uint8_t>& pixels() const { return rgba_; }
    /// True when every pixel is fully opaque.
    bool opaque() const { return opaque_; }

    /// A white disc with a soft edge on a transparent square, made once: what round particles
    /// are drawn with.
    static const std::shared_ptr<const Sprite>& Disc();

private:
    std::string name_;
    int width_;
    int height_;
    std::vector<std::uint8_t> rgba_;
    bool opaque_;
};

/// An image field: its asset path; a missing or undecodable file stops the load.
template <>
struct FieldTraits<std::shared_ptr<const Sprite>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<const Sprite>& out, const FieldReader& r);
};

}  // namespace engine
