// Base of the components that draw: a sorting value (world drawables are drawn in ascending
// order, ties in hierarchy order; canvas elements are drawn in hierarchy order), a colour, and a
// tint that the engine sets for interaction states (a pressed button) and that is not saved.
#pragma once

#include <glm/mat3x3.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/render/draw_list.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/rect.h"

namespace engine {

class Camera;

/// Maps world points to pixels of the game view (origin top left, y down) through a camera.
class WorldView {
public:
    WorldView(const Camera& camera, Vector2 viewSize);

    Vector2 ToPixels(const Vector3& world) const;
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    Vector2 viewSize() const { return viewSize_; }

private:
    Vector3 cameraPosition_;
    Quaternion inverseRotation_;
    Vector2 viewSize_;
    float pixelsPerUnit_;
};

/// Where a canvas element sits: its rectangle in its own units (pivot at the origin, y up) and
/// the mapping from those units to pixels of the game view.
struct CanvasPlacement {
    Rect localRect;
    glm::mat3 toPixels{1.0f};
    float pixelsPerUnit = 1.0f;  // of the canvas, times the element's scale

    Vector2 ToPixels(Vector2 local) const {
        const glm::vec3 p = toPixels * glm::vec3(local, 1.0f);
        return {p.x, p.y};
    }
};

class Drawable : public Component {
public:
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    Color tint() const { return tint_; }
    void SetTint(Color tint) { tint_ = tint; }

    /// Appends this drawable's world geometry.
    virtual void DrawInWorld(DrawList&, const WorldView&) const {}
    /// Appends this drawable as a canvas element.
    virtual void DrawOnCanvas(DrawList&, const CanvasPlacement&) const {}

protected:
    Color drawColor() const { return color_ * tint_; }

    int sortingOrder_ = 0;
    Color color_{1.0f};
    Color tint_{1.0f};
};

}  // namespace engine
