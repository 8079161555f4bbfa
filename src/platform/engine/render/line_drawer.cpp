#include "platform/engine/render/line_drawer.h"

#include <vector>

#include "platform/engine/core/scene_object.h"
#include "platform/engine/render/tessellation.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(LineDrawer, "LineDrawer")

void LineDrawer::Reflect(FieldList<LineDrawer>& fields) {
    fields.Field("points", &LineDrawer::points_)
        .Field("width", &LineDrawer::width_)
        .Field("colorGradient", &LineDrawer::colorGradient_)
        .Field("color", &LineDrawer::color_)
        .Field("sortingOrder", &LineDrawer::sortingOrder_);
}

void LineDrawer::SetPosition(int index, const Vector3& point) {
    if (index >= 0 && index < positionCount()) points_[static_cast<std::size_t>(index)] = point;
}

void LineDrawer::DrawInWorld(DrawList& out, const WorldView& view) const {
    if (points_.size() < 2) return;
    thread_local std::vector<Vector3> world = ReservedVector<Vector3>(kScratchPoints);
    thread_local std::vector<Vector2> pixels = ReservedVector<Vector2>(kScratchPoints);
    thread_local std::vector<Color> colors = ReservedVector<Color>(kScratchPoints);
    world.clear();
    pixels.clear();
    colors.clear();
    float length = 0.0f;
    for (const Vector3& p : points_) {
        world.push_back(transform().TransformPoint(p));
        if (world.size() > 1) length += glm::distance(world[world.size() - 2], world.back());
        pixels.push_back(view.ToPixels(world.back()));
    }
    float along = 0.0f;
    const Color tint = drawColor();
    for (std::size_t i = 0; i < world.size(); ++i) {
        if (i > 0) along += glm::distance(world[i - 1], world[i]);
        const float t = length > 0.0f ? along / length : static_cast<float>(i) / static_cast<float>(world.size() - 1);
        colors.push_back(colorGradient_.Evaluate(t) * tint);
    }
    tessellation::StrokePolyline(out, pixels, colors, width_ * view.pixelsPerUnit());
}

}  // namespace engine
