#include "platform/engine/render/scene_drawer.h"

#include <algorithm>
#include <optional>

#include "platform/engine/render/camera.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_elements.h"
#include "platform/engine/render/drawable.h"
#include "platform/engine/render/shape_renderer.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text_label.h"
#include "platform/engine/core/scene.h"

namespace engine {
namespace {
constexpr std::size_t kScratchDrawables = 1024;  // room for the drawables of a busy scene

void CollectWorldDrawables(const Transform& at, std::vector<const Drawable*>& out) {
    const SceneObject& object = at.sceneObject();
    if (!object.activeSelf() || object.destroyed() || object.GetComponent<Canvas>()) return;
    for (const auto& component : object.components()) {
        if (const auto* drawable = dynamic_cast<const Drawable*>(component.get()); drawable && drawable->enabled()) {
            out.push_back(drawable);
        }
    }
    for (const Transform* child : at.children()) CollectWorldDrawables(*child, out);
}

const Camera* MainCamera(const Scene& scene) {
    const SceneObject* object = scene.FindWithTag("MainCamera");
    const Camera* camera = object ? object->GetComponent<Camera>() : nullptr;
    return camera && camera->enabled() ? camera : nullptr;
}

CanvasPlacement PlacementOf(const Canvas& canvas, const RectTransform& element, Vector2 viewSize) {
    const float ppu = canvas.PixelsPerUnit(viewSize.x);
    glm::mat3 canvasToPixels(1.0f);  // canvas units, y up -> pixels, y down
    canvasToPixels[0][0] = ppu;
    canvasToPixels[1][1] = -ppu;
    canvasToPixels[2][1] = viewSize.y;
    CanvasPlacement placement;
    placement.localRect = element.rect();
    placement.toPixels = canvasToPixels * element.LocalToCanvas();
    placement.pixelsPerUnit = glm::length(Vector2(placement.toPixels[1]));
    return placement;
}

/// The texts, and texts to come, of the labels below `at`, active or not, on the nearest canvas
/// above them or else in the world.
void DrawTextsBelow(const Transform& at, const Canvas* canvas, const WorldView* world, Vector2 viewSize, DrawList& out) {
    const SceneObject& object = at.sceneObject();
    if (object.destroyed()) return;
    if (const Canvas* own = object.GetComponent<Canvas>()) canvas = own;
    for (const auto& component : object.components()) {
        const auto* label = dynamic_cast<const TextLabel*>(component.get());
        if (!label) continue;
        const auto* element = object.GetComponent<RectTransform>();
        const float pixelSize = canvas && element ? label->PixelSizeOnCanvas(PlacementOf(*canvas, *element, viewSize))
                                : world           ? label->PixelSizeInWorld(*world)
                                                  : 0.0f;
        const auto add = [&](std::string_view text) {
            out.AddText(text, label->fontFile(), pixelSize, label->color(), Vector2(0.0f), label->alignment());
        };
        add(label->text());
        for (const std::string& text : label->textsToCome()) add(text);
    }
    for (const Transform* child : at.children()) DrawTextsBelow(*child, canvas, world, viewSize, out);
}

void CollectSprites(const Transform& at, std::vector<std::shared_ptr<const Sprite>>& out) {
    const SceneObject& object = at.sceneObject();
    if (object.destroyed()) return;
    for (const auto& component : object.components()) {
        const std::shared_ptr<const Sprite>* sprite = nullptr;
        if (const auto* image = dynamic_cast<const Image*>(component.get())) sprite = &image->sprite();
        if (const auto* shape = dynamic_cast<const ShapeRenderer*>(component.get())) sprite = &shape->sprite();
        if (sprite && *sprite && std::find(out.begin(), out.end(), *sprite) == out.end()) out.push_back(*sprite);
    }
    for (const Transform* child : at.children()) CollectSprites(*child, out);
}
}  // namespace

void DrawScene(const Scene& scene, Vector2 viewSize, DrawList& out) {
    const Camera* camera = MainCamera(scene);
    out.Reset(viewSize, camera ? camera->backgroundColor() : Color(0, 0, 0, 1));

    if (camera) {
        thread_local std::vector<const Drawable*> drawables = ReservedVector<const Drawable*>(kScratchDrawables);
        drawables.clear();
        for (const Transform* root : scene.roots()) CollectWorldDrawables(*root, drawables);
        // An insertion sort keeps ties in hierarchy order without the temporary buffer that
        // std::stable_sort allocates; the list is short and nearly sorted.
        for (std::size_t i = 1; i < drawables.size(); ++i) {
            const Drawable* moving = drawables[i];
            std::size_t j = i;
            for (; j > 0 && drawables[j - 1]->sortingOrder() > moving->sortingOrder(); --j) drawables[j] = drawables[j - 1];
            drawables[j] = moving;
        }
        const WorldView view(*camera, viewSize);
        for (const Drawable* drawable : drawables) drawable->DrawInWorld(out, view);
    }

    thread_local std::vector<CanvasElement> elements = ReservedVector<CanvasElement>(kScratchDrawables);
    CanvasElementsInDrawOrder(scene, elements);
    for (const CanvasElement& e : elements) {
        const CanvasPlacement placement = PlacementOf(*e.canvas, *e.element, viewSize);
        for (const auto& component : e.element->sceneObject()->components()) {
            if (const auto* drawable = dynamic_cast<const Drawable*>(component.get()); drawable && drawable->enabled()) {
                drawable->DrawOnCanvas(out, placement);
            }
        }
    }
}

void DrawSceneTexts(const Scene& scene, Vector2 viewSize, DrawList& out) {
    out.Reset(viewSize, Color(0, 0, 0, 1));
    const Camera* camera = MainCamera(scene);
    const std::optional<WorldView> world = camera ? std::optional<WorldView>(std::in_place, *camera, viewSize) : std::nullopt;
    for (const Transform* root : scene.roots()) DrawTextsBelow(*root, nullptr, world ? &*world : nullptr, viewSize, out);
}

void SceneSprites(const Scene& scene, std::vector<std::shared_ptr<const Sprite>>& out) {
    out.clear();
    for (const Transform* root : scene.roots()) CollectSprites(*root, out);
}

}  // namespace engine
