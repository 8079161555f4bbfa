// Calls its listeners when a named key goes down while it is enabled: Escape (also the phone's
// Back key) to leave a screen, P to pause. The listeners are those of a button's onClick field
// (methods of components, engine actions such as LoadScene and Quit).
#pragma once

#include <string>

#include "platform/engine/input/input.h"
#include "platform/engine/ui/button.h"

namespace engine {

class KeyBinding : public Component {
public:
    static void Reflect(FieldList<KeyBinding>& fields);

    KeyCode key() const { return key_; }
    ButtonClickedEvent& onPress() { return onPress_; }
    void Update() override;

private:
    KeyCode key_ = KeyCode::Escape;
    ButtonClickedEvent onPress_;
};

/// A key field: "Escape" or "P".
template <>
struct FieldTraits<KeyCode> {
    static void Read(const nlohmann::json& j, KeyCode& out, const FieldReader& r);
};

}  // namespace engine
