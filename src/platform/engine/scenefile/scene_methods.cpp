#include "platform/engine/scenefile/scene_methods.h"

#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/type_names.h"

namespace engine {

std::vector<SceneMethods::Entry>& SceneMethods::Entries() {
    static std::vector<Entry> entries;
    return entries;
}

std::function<void()> SceneMethods::Bind(SceneObject& object, std::string_view component, std::string_view method) {
    for (const auto& c : object.components()) {
        if (!component.empty() && TypeNameOf(typeid(*c)) != component) continue;
        for (const Entry& entry : Entries()) {
            if (entry.method != method) continue;
            if (!entry.matches(*c)) continue;
            return [target = Ref<Component>(c.get()), call = entry.call] {
                if (Component* live = target.get()) call(*live);
            };
        }
    }
    return {};
}

}  // namespace engine
