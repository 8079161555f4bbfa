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
/// The same into `out` (replacing what it held), so that a caller can keep its storage.
void CanvasElementsInDrawOrder(const Scene& scene, std::vector<CanvasElement>& out);

}  // namespace engine
