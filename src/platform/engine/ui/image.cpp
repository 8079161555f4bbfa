#include "platform/engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/render/tessellation.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Image, "Image")

void Image::Reflect(FieldList<Image>& fields) {
    fields.Field("sprite", &Image::sprite_)
        .Field("color", &Image::color_)
        .Field("cornerRadius", &Image::cornerRadius_)
        .Field("preserveAspect", &Image::preserveAspect_);
}

void Image::DrawOnCanvas(DrawList& out, const CanvasPlacement& placement) const {
    Rect area = placement.localRect;
    if (preserveAspect_ && sprite_ && sprite_->height() > 0 && area.height() > 0.0f) {
        const float spriteAspect = static_cast<float>(sprite_->width()) / static_cast<float>(sprite_->height());
        Vector2 size = area.size();
        if (size.x / size.y > spriteAspect) size.x = size.y * spriteAspect;
        else size.y = size.x / spriteAspect;
        area = Rect::FromMinSize(area.center() - size * 0.5f, size);
    }
    const Vector2 half = area.size() * 0.5f;
    if (!(std::abs(half.x) > 0.0f) || !(std::abs(half.y) > 0.0f)) return;
    const float cornerPixels = cornerRadius_ * placement.pixelsPerUnit;
    const int steps = cornerRadius_ > 0.0f ? std::max(3, tessellation::SegmentsForRadius(cornerPixels) / 4) : 0;
    thread_local std::vector<Vector2> outline = ReservedVector<Vector2>(kScratchPoints),
                                      pixels = ReservedVector<Vector2>(kScratchPoints),
                                      uvs = ReservedVector<Vector2>(kScratchPoints);
    tessellation::RoundedRectOutline(half, cornerRadius_, steps, outline);
    pixels.clear();
    uvs.clear();
    for (const Vector2& p : outline) {
        pixels.push_back(placement.ToPixels(area.center() + p));
        if (sprite_) uvs.emplace_back(0.5f + p.x / (2.0f * half.x), 0.5f - p.y / (2.0f * half.y));
    }
    tessellation::FillConvex(out, sprite_, pixels, drawColor(), uvs);
}

}  // namespace engine
