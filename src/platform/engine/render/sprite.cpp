#include "platform/engine/render/sprite.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scenefile/asset_cache.h"

namespace engine {

Sprite::Sprite(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : name_(std::move(name)), width_(width), height_(height), rgba_(std::move(rgba)) {
    opaque_ = true;
    for (std::size_t i = 3; i < rgba_.size(); i += 4) opaque_ = opaque_ && rgba_[i] == 255;
}

const std::shared_ptr<const Sprite>& Sprite::Disc() {
    // The edge fades over the outer eighth of the radius: about a pixel and a half at the size
    // particles are drawn.
    static const std::shared_ptr<const Sprite> disc = [] {
        constexpr int kSize = 32;
        constexpr float kRadius = kSize * 0.5f;
        constexpr float kEdge = kRadius / 8.0f;
        std::vector<std::uint8_t> rgba(kSize * kSize * 4, 255);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const float d = std::hypot(static_cast<float>(x) + 0.5f - kRadius, static_cast<float>(y) + 0.5f - kRadius);
                const float alpha = std::clamp((kRadius - d) / kEdge, 0.0f, 1.0f);
                rgba[static_cast<std::size_t>((y * kSize + x) * 4 + 3)] = static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
            }
        }
        return std::make_shared<const Sprite>("disc", kSize, kSize, std::move(rgba));
    }();
    return disc;
}

void FieldTraits<std::shared_ptr<const Sprite>>::Read(const nlohmann::json& j, std::shared_ptr<const Sprite>& out,
                                                      const FieldReader& r) {
    ReadAssetField(j, out, r, "the path of an image file", "image file");
}

}  // namespace engine
