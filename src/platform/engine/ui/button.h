// A clickable canvas element. A touch (or the mouse, which arrives as a touch) that goes down
// inside it presses it (its Image shows the pressed tint); lifting it inside clicks it once;
// sliding out first shows it released and lifting outside does not click. Touches are not
// consumed: the game still reads them. The click event calls the listeners bound in the scene
// file, then those added at run time.
#pragma once

#include <functional>

#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/listener_list.h"
#include "platform/engine/core/math.h"

namespace engine {

class ButtonClickedEvent {
public:
    /// With room for the one run-time listener that a button usually gets.
    ButtonClickedEvent() { runtime_.Reserve(1); }
    void AddListener(std::function<void()> listener) { runtime_.Add(std::move(listener)); }
    /// Removes the listeners added at run time; the ones bound in the scene file stay.
    void RemoveAllListeners() { runtime_.Clear(); }
    /// Calls every listener once (the bound ones first). Listeners added or removed while it
    /// runs take effect once it has ended.
    void Invoke();
    int persistentListenerCount() const { return static_cast<int>(persistent_.size()); }
    int runtimeListenerCount() const { return static_cast<int>(runtime_.size()); }
    /// A listener bound by a scene file; RemoveAllListeners keeps it.
    void AddPersistentListener(std::function<void()> listener) { persistent_.Add(std::move(listener)); }

private:
    ListenerList persistent_;
    ListenerList runtime_;
};

/// An onClick field: [{"target": "Path/To/Object", "method": "Play"},
/// {"target": "~/Child", "component": "ClipAnimation", "method": "Play"}]; the target must
/// carry a component that exposes the method (see scene_methods.h). An engine action stands
/// there too: {"action": "LoadScene", "scene": "scenes/title.json"}, {"action": "Quit"}
/// (see scene_switch.h).
template <>
struct FieldTraits<ButtonClickedEvent> {
    static void Read(const nlohmann::json& j, ButtonClickedEvent& out, const FieldReader& r);
};

class Button : public Component {
public:
    static void Reflect(FieldList<Button>& fields);

    ButtonClickedEvent& onClick() { return onClick_; }
    bool interactable() const { return interactable_; }
    /// A button that is not interactable shows the disabled tint and ignores touches.
    void SetInteractable(bool interactable);
    bool isPressed() const { return pressed_; }

    /// Driven by the UI input system: the press state (shown on the Image) and the click.
    void SetPressed(bool pressed);
    void Click();

    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowState();

    bool interactable_ = true;
    ButtonClickedEvent onClick_;
    Color pressedTint_{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledTint_{1.0f, 1.0f, 1.0f, 0.5f};
    bool pressed_ = false;
};

}  // namespace engine
