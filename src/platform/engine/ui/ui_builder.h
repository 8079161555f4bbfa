// Builds canvas elements from code, for the screens that are not in a scene file (the overlays
// of the service clients): a canvas root over everything already in the scene, and rectangles
// with a picture, a line of text or a button, placed by anchors in their parent's rectangle.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/core/math.h"

namespace engine {

class Button;
class Image;
class Scene;
class SceneObject;
class TextLabel;

/// Where an element sits in its parent: anchors as fractions of the parent's rectangle, the
/// pivot as a fraction of its own, its size beyond the anchors' span and the pivot's offset.
struct UiLayout {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 size{100.0f, 100.0f};
    Vector2 position{0.0f, 0.0f};

    /// Spans the whole parent.
    static UiLayout Fill() { return {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f}}; }
};

/// A new root object with a canvas of the given reference resolution: as the latest root it is
/// drawn over the scene's other canvases, and its images take the touches that land on them.
SceneObject& AddCanvasRoot(Scene& scene, std::string name, Vector2 referenceResolution = {1080.0f, 1920.0f});
/// A rectangle under `parent` (with a RectTransform and nothing else).
SceneObject& AddElement(SceneObject& parent, std::string name, const UiLayout& layout);
/// A rectangle filled with a colour, optionally with rounded corners.
Image& AddPanel(SceneObject& parent, std::string name, const UiLayout& layout, Color color, float cornerRadius = 0.0f);
/// A line of text laid out in the rectangle.
TextLabel& AddText(SceneObject& parent, std::string name, const UiLayout& layout, std::string text, float fontSize,
                   Color color);
/// A rounded button with a centred caption; `onClick` runs on each click.
Button& AddButton(SceneObject& parent, std::string name, const UiLayout& layout, const std::string& caption,
                  Color color, Color textColor, std::function<void()> onClick);

}  // namespace engine
