// The canvas elements of a scene in drawing order: each active canvas in hierarchy order, and
// below it every active object with a RectTransform, depth first (later ones are on top).
#pragma once

#include <vector>

namespace engine {

class Canvas;
class RectTransform;
class Scene;

struct CanvasElement {
    const Canvas* canvas;
    RectTransform* element;
};

std::vector<CanvasElement> CanvasElementsInDrawOrder(const Scene& scene);

}  // namespace engine
