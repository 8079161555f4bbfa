#include "platform/engine/scenefile/scene_methods.h"

#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/type_names.h"
#include "platform/engine/scenefile/field_traits.h"
#include "platform/engine/scenefile/scene_switch.h"

namespace engine {

std::vector<SceneMethods::Entry>& SceneMethods::Entries() {
    static std::vector<Entry> entries;
    return entries;
}

std::function<void()> SceneMethods::Bind(SceneObject& object, std::string_view component, std::string_view method,
                                         std::optional<float> argument) {
    for (const auto& c : object.components()) {
        const Component& held = *c;
        if (!component.empty() && TypeNameOf(typeid(held)) != component) continue;
        for (const Entry& entry : Entries()) {
            if (entry.method != method || entry.takesArgument != argument.has_value()) continue;
            if (!entry.matches(*c)) continue;
            return [target = Ref<Component>(c.get()), call = entry.call, value = argument.value_or(0.0f)] {
                if (Component* live = target.get()) call(*live, value);
            };
        }
    }
    return {};
}

void SceneMethods::ReadListeners(const nlohmann::json& j, const FieldReader& r,
                                 const std::function<void(std::function<void()>)>& add) {
    if (!j.is_array()) r.Expected("an array of listeners {\"target\", \"method\"}", j);
    for (std::size_t i = 0; i < j.size(); ++i) {
        const nlohmann::json& listener = j[i];
        const FieldReader at = r.At(i);
        if (!listener.is_object()) at.Expected("a listener {\"target\", \"method\"}", listener);
        if (listener.contains("action")) {
            add(SceneSwitch::ReadAction(listener, at));
            continue;
        }
        std::string target, component, method;
        std::optional<float> argument;
        for (const auto& [key, value] : listener.items()) {
            if (key == "target") FieldTraits<std::string>::Read(value, target, at.At(key));
            else if (key == "component") FieldTraits<std::string>::Read(value, component, at.At(key));
            else if (key == "method") FieldTraits<std::string>::Read(value, method, at.At(key));
            else if (key == "argument") FieldTraits<float>::Read(value, argument.emplace(), at.At(key));
            else at.At(key).Fail("unknown key \"" + key + "\" of a listener");
        }
        if (target.empty()) at.Fail("missing required key \"target\" of a listener");
        if (method.empty()) at.Fail("missing required key \"method\" of a listener");
        const std::string wanted = (component.empty() ? std::string("component") : component) + " with the method \"" +
                                   method + "\"" + (argument ? " taking a number" : "");
        at.DeferReference(target, wanted, [add, component, method, argument](SceneObject& o) {
            auto call = SceneMethods::Bind(o, component, method, argument);
            if (!call) return false;
            add(std::move(call));
            return true;
        });
    }
}

}  // namespace engine
