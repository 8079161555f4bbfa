#include "platform/engine/ui/key_binding.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(KeyBinding, "KeyBinding")

void FieldTraits<KeyCode>::Read(const nlohmann::json& j, KeyCode& out, const FieldReader& r) {
    if (j == "Escape") out = KeyCode::Escape;
    else if (j == "P") out = KeyCode::P;
    else r.Expected("a key name, \"Escape\" or \"P\"", j);
}

void KeyBinding::Reflect(FieldList<KeyBinding>& fields) {
    fields.Field("key", &KeyBinding::key_).Field("onPress", &KeyBinding::onPress_);
}

void KeyBinding::Update() {
    if (Input::GetKeyDown(key_)) onPress_.Invoke();
}

}  // namespace engine
