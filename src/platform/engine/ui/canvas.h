// The screen-space canvas: the root of the UI elements (objects with a RectTransform below it),
// drawn over the world. Its units are those of `referenceResolution` scaled to the width of
// the game view; its rectangle spans the whole game view, origin at the bottom left.
#pragma once

#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/rect.h"

namespace engine {

class Canvas : public Component {
public:
    static void Reflect(FieldList<Canvas>& fields);

    Vector2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vector2 resolution) { referenceResolution_ = resolution; }
    /// The canvas rectangle in canvas units: (0, 0) to (width, width / kGameViewAspect).
    Rect rect() const;
    /// Pixels of a game view `viewWidth` pixels wide per canvas unit.
    float PixelsPerUnit(float viewWidth) const;

private:
    Vector2 referenceResolution_{1080.0f, 1920.0f};
};

}  // namespace engine
