#include "platform/engine/sprite.h"

#include "platform/engine/asset_cache.h"

namespace engine {

Sprite::Sprite(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : name_(std::move(name)), width_(width), height_(height), rgba_(std::move(rgba)) {}

void FieldTraits<std::shared_ptr<const Sprite>>::Read(const nlohmann::json& j, std::shared_ptr<const Sprite>& out,
                                                      const FieldReader& r) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (!j.is_string()) r.Expected("the path of an image file", j);
    const std::filesystem::path file = r.AssetFile(j.get<std::string>());
    std::string error;
    out = AssetCache<Sprite>::Get(file, error, &Sprite::Load);
    if (!out) r.Fail("cannot decode the image file \"" + file.string() + "\": " + error);
}

}  // namespace engine
