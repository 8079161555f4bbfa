#include "platform/engine/render/sprite.h"

#include "platform/engine/scenefile/asset_cache.h"

namespace engine {

Sprite::Sprite(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : name_(std::move(name)), width_(width), height_(height), rgba_(std::move(rgba)) {}

void FieldTraits<std::shared_ptr<const Sprite>>::Read(const nlohmann::json& j, std::shared_ptr<const Sprite>& out,
                                                      const FieldReader& r) {
    ReadAssetField(j, out, r, "the path of an image file", "image file");
}

}  // namespace engine
