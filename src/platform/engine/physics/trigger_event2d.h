// Calls the listeners a scene file binds to it when a collider enters a trigger of its object
// (only colliders tagged `otherTag`, when that is set): scene wiring of effects to contacts,
// with no code between them.
#pragma once

#include <string>

#include "platform/engine/core/component_registry.h"
#include "platform/engine/scenefile/scene_methods.h"

namespace engine {

/// An onTriggerEnter field: a list of listeners, as scene_methods.h reads them.
template <>
struct FieldTraits<SceneEvent> {
    static void Read(const nlohmann::json& j, SceneEvent& out, const FieldReader& r);
};

class TriggerEvent2D : public Component {
public:
    static void Reflect(FieldList<TriggerEvent2D>& fields);

    void OnTriggerEnter2D(const Collider2D& other) override;

private:
    std::string otherTag;
    SceneEvent onTriggerEnter;
};

}  // namespace engine
