#include "platform/engine/render/shape_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/scene_object.h"
#include "platform/engine/render/tessellation.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ShapeRenderer, "ShapeRenderer")

void FieldTraits<ShapeKind>::Read(const nlohmann::json& j, ShapeKind& out, const FieldReader& r) {
    const char* expected = "\"circle\", \"rectangle\" or \"roundedRectangle\"";
    if (!j.is_string()) r.Expected(expected, j);
    const std::string name = j.get<std::string>();
    if (name == "circle") out = ShapeKind::Circle;
    else if (name == "rectangle") out = ShapeKind::Rectangle;
    else if (name == "roundedRectangle") out = ShapeKind::RoundedRectangle;
    else r.Expected(expected, j);
}

void ShapeRenderer::Reflect(FieldList<ShapeRenderer>& fields) {
    fields.Field("shape", &ShapeRenderer::shape_)
        .Field("size", &ShapeRenderer::size_)
        .Field("color", &ShapeRenderer::color_)
        .Field("image", &ShapeRenderer::image_)
        .Field("cornerRadius", &ShapeRenderer::cornerRadius_)
        .Field("sortingOrder", &ShapeRenderer::sortingOrder_);
}

void ShapeRenderer::DrawInWorld(DrawList& out, const WorldView& view) const {
    const Vector2 half = size_ * 0.5f;
    const Vector3 scale = glm::abs(transform().lossyScale());
    const float pixelRadius = std::max(half.x * scale.x, half.y * scale.y) * view.pixelsPerUnit();
    thread_local std::vector<Vector2> outline = ReservedVector<Vector2>(kScratchPoints),
                                      pixels = ReservedVector<Vector2>(kScratchPoints),
                                      uvs = ReservedVector<Vector2>(kScratchPoints);
    switch (shape_) {
        case ShapeKind::Circle:
            tessellation::EllipseOutline(half, tessellation::SegmentsForRadius(pixelRadius), outline);
            break;
        case ShapeKind::Rectangle:
            tessellation::RoundedRectOutline(half, 0.0f, 0, outline);
            break;
        case ShapeKind::RoundedRectangle: {
            const float cornerPixels = cornerRadius_ * std::min(scale.x, scale.y) * view.pixelsPerUnit();
            const int steps = std::max(3, tessellation::SegmentsForRadius(cornerPixels) / 4);
            tessellation::RoundedRectOutline(half, cornerRadius_, steps, outline);
            break;
        }
    }
    pixels.clear();
    uvs.clear();
    for (const Vector2& p : outline) {
        pixels.push_back(view.ToPixels(transform().TransformPoint(Vector3(p, 0.0f))));
        if (image_) uvs.emplace_back(0.5f + p.x / size_.x, 0.5f - p.y / size_.y);
    }
    tessellation::FillConvex(out, image_, pixels, drawColor(), uvs);
}

}  // namespace engine
