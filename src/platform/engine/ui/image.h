// A canvas element's picture: its RectTransform's rectangle filled with a colour, or showing a
// sprite tinted by the colour, optionally with rounded corners (in canvas units).
#pragma once

#include <memory>

#include "platform/engine/core/component_registry.h"
#include "platform/engine/render/drawable.h"
#include "platform/engine/render/sprite.h"

namespace engine {

class Image : public Drawable {
public:
    static void Reflect(FieldList<Image>& fields);

    const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
    /// Shows another picture from now on; null shows the plain colour.
    void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }
    float cornerRadius() const { return cornerRadius_; }
    void SetCornerRadius(float radius) { cornerRadius_ = radius; }

    void DrawOnCanvas(DrawList& out, const CanvasPlacement& placement) const override;

private:
    std::shared_ptr<const Sprite> sprite_;
    float cornerRadius_ = 0.0f;
    bool preserveAspect_ = false;
};

}  // namespace engine
