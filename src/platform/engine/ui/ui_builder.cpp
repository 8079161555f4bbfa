#include "platform/engine/ui/ui_builder.h"

#include "platform/engine/core/scene.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text_label.h"

namespace engine {

SceneObject& AddCanvasRoot(Scene& scene, std::string name, Vector2 referenceResolution) {
    SceneObject& root = scene.CreateObject(std::move(name));
    root.AddComponent<Canvas>().SetReferenceResolution(referenceResolution);
    return root;
}

SceneObject& AddElement(SceneObject& parent, std::string name, const UiLayout& layout) {
    SceneObject& object = parent.scene().CreateObject(std::move(name), &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.SetAnchorMin(layout.anchorMin);
    rect.SetAnchorMax(layout.anchorMax);
    rect.SetPivot(layout.pivot);
    rect.SetSizeDelta(layout.size);
    rect.SetAnchoredPosition(layout.position);
    return object;
}

Image& AddPanel(SceneObject& parent, std::string name, const UiLayout& layout, Color color, float cornerRadius) {
    auto& image = AddElement(parent, std::move(name), layout).AddComponent<Image>();
    image.SetColor(color);
    image.SetCornerRadius(cornerRadius);
    return image;
}

TextLabel& AddText(SceneObject& parent, std::string name, const UiLayout& layout, std::string text, float fontSize,
                   Color color) {
    auto& label = AddElement(parent, std::move(name), layout).AddComponent<TextLabel>();
    label.SetText(std::move(text));
    label.SetFontSize(fontSize);
    label.SetColor(color);
    return label;
}

Button& AddButton(SceneObject& parent, std::string name, const UiLayout& layout, const std::string& caption,
                  Color color, Color textColor, std::function<void()> onClick) {
    Image& image = AddPanel(parent, std::move(name), layout, color, layout.size.y * 0.5f);
    SceneObject& object = *image.sceneObject();
    AddText(object, "Text", UiLayout::Fill(), caption, layout.size.y * 0.5f, textColor);
    auto& button = object.AddComponent<Button>();
    button.onClick().AddListener(std::move(onClick));
    return button;
}

}  // namespace engine
