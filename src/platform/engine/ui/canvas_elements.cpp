#include "platform/engine/ui/canvas_elements.h"

#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/core/scene.h"

namespace engine {
namespace {
void CollectElements(const Canvas& canvas, const Transform& at, std::vector<CanvasElement>& out) {
    for (Transform* child : at.children()) {
        SceneObject& object = child->sceneObject();
        if (!object.activeSelf() || object.destroyed()) continue;
        if (auto* element = object.GetComponent<RectTransform>()) out.push_back({&canvas, element});
        CollectElements(canvas, *child, out);
    }
}

void FindCanvases(const Transform& at, std::vector<CanvasElement>& out) {
    const SceneObject& object = at.sceneObject();
    if (!object.activeSelf() || object.destroyed()) return;
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->enabled()) {
        CollectElements(*canvas, at, out);
        return;
    }
    for (Transform* child : at.children()) FindCanvases(*child, out);
}
}  // namespace

std::vector<CanvasElement> CanvasElementsInDrawOrder(const Scene& scene) {
    std::vector<CanvasElement> elements;
    CanvasElementsInDrawOrder(scene, elements);
    return elements;
}

void CanvasElementsInDrawOrder(const Scene& scene, std::vector<CanvasElement>& out) {
    out.clear();
    for (Transform* root : scene.roots()) FindCanvases(*root, out);
}

}  // namespace engine
