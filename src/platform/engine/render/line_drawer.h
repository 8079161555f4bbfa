// A line through points in the object's local space, drawn with a constant width in world
// units (not scaled by the transform) and coloured along its length by a gradient: each
// vertex gets the gradient's colour at its fraction of the line's length.
#pragma once

#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/small_vector.h"
#include "platform/engine/render/drawable.h"
#include "platform/engine/render/gradient.h"

namespace engine {

class LineDrawer : public Drawable {
public:
    static void Reflect(FieldList<LineDrawer>& fields);

    int positionCount() const { return static_cast<int>(points_.size()); }
    void SetPosition(int index, const Vector3& point);
    /// The point at `index`, in the object's own space.
    Vector3 GetPosition(int index) const { return points_[static_cast<std::size_t>(index)]; }
    float width() const { return width_; }
    void SetWidth(float width) { width_ = width; }
    const Gradient& colorGradient() const { return colorGradient_; }
    void SetColorGradient(const Gradient& gradient) { colorGradient_ = gradient; }

    void DrawInWorld(DrawList& out, const WorldView& view) const override;

private:
    SmallVector<Vector3, 4> points_;  // in place: a clone's copy allocates nothing
    float width_ = 0.1f;
    Gradient colorGradient_ = Gradient::Solid(Color(1.0f));
};

}  // namespace engine
