// The layout rectangle of a canvas element inside its parent's rectangle (the canvas for a
// direct child of the canvas object): anchors as fractions of the parent's rectangle, the
// pivot as a fraction of the element's own, the size beyond the anchors' span, and the
// anchored position (the pivot's offset from the anchor point, in the parent's units). The
// object's local scale and z rotation apply about the pivot; its local position is not used.
#pragma once

#include <glm/mat3x3.hpp>

#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/rect.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
public:
    static void Reflect(FieldList<RectTransform>& fields);

    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 anchor) { anchorMin_ = anchor; }
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 anchor) { anchorMax_ = anchor; }
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 pivot) { pivot_ = pivot; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 size) { sizeDelta_ = size; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 position) { anchoredPosition_ = position; }

    /// The canvas this element lays out in (the nearest Canvas up the hierarchy), or null.
    Canvas* canvas() const;
    /// The element's rectangle in its own units, the pivot at the origin.
    Rect rect() const;
    /// Maps the element's own units to canvas units: the parents' layout, scales and turns.
    glm::mat3 LocalToCanvas() const;
    /// The bounds of the element's rectangle in canvas units, scales and turns included.
    Rect CanvasRect() const;
    /// Whether a point of the game view (pixels, origin bottom left, y up) of a view `viewSize`
    /// pixels large lies inside the element, scales and turns included.
    bool ContainsScreenPoint(Vector2 screen, Vector2 viewSize) const;

private:
    /// The parent's rectangle in the parent's own units.
    Rect ParentRect() const;
    /// Maps the element's own units to its parent's units.
    glm::mat3 LocalToParent() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    Vector2 anchoredPosition_{0.0f, 0.0f};
};

}  // namespace engine
