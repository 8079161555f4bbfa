// Presses and clicks the canvas buttons from this frame's touches (the mouse arrives as a
// touch). Add it after the InputSystem: it reads the touches that system has just built. A touch
// that begins on a button (the topmost image under it belongs to the button or to one of its
// children) presses it; ending inside clicks it, ending outside or cancelled does not. Touches
// are only read, so the game sees them too.
#pragma once

#include <vector>

#include "platform/engine/core/object.h"
#include "platform/engine/core/scene_system.h"
#include "platform/engine/ui/canvas_elements.h"

namespace engine {

class Button;

class UiInputSystem : public SceneSystem {
public:
    UiInputSystem();
    void BeginFrame(Scene& scene) override;

private:
    struct Press {
        int fingerId;
        Ref<Button> button;
        Ref<RectTransform> rect;  // the button's, found when pressed rather than at every move
    };
    std::vector<Press> presses_;
    std::vector<CanvasElement> elements_;  // kept to reuse its storage from touch to touch
};

}  // namespace engine
