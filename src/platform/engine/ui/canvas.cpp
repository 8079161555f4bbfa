#include "platform/engine/ui/canvas.h"

#include <algorithm>

#include "platform/engine/render/game_view.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Canvas, "Canvas")

void Canvas::Reflect(FieldList<Canvas>& fields) { fields.Field("referenceResolution", &Canvas::referenceResolution_); }

Rect Canvas::rect() const {
    const float width = std::max(referenceResolution_.x, 1.0f);
    return {{0.0f, 0.0f}, {width, width / kGameViewAspect}};
}

float Canvas::PixelsPerUnit(float viewWidth) const { return viewWidth / rect().width(); }

}  // namespace engine
