#include "platform/engine/physics/trigger_event2d.h"

#include "platform/engine/physics/collider2d.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TriggerEvent2D, "TriggerEvent2D")

void FieldTraits<SceneEvent>::Read(const nlohmann::json& j, SceneEvent& out, const FieldReader& r) {
    out = SceneEvent{};
    SceneMethods::ReadListeners(j, r, [&out](std::function<void()> call) { out.AddListener(std::move(call)); });
}

void TriggerEvent2D::Reflect(FieldList<TriggerEvent2D>& fields) {
    fields.Field("otherTag", &TriggerEvent2D::otherTag).Field("onTriggerEnter", &TriggerEvent2D::onTriggerEnter);
}

void TriggerEvent2D::OnTriggerEnter2D(const Collider2D& other) {
    if (isActiveAndEnabled() && (otherTag.empty() || other.CompareTag(otherTag))) onTriggerEnter.Invoke();
}

}  // namespace engine
