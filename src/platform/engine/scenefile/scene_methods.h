// Methods that components expose to scene files by name, so that an event in a scene (a
// button's onClick, a trigger's onTriggerEnter) can call them. A type exposes a method with no
// arguments, or with one float that the listener gives as "argument", once, from its source file:
//   ENGINE_REGISTER_METHOD(engine::ParticleEmitter, "Play", &engine::ParticleEmitter::Play)
// An exposed method is found on a subclass too; its result, if any, is dropped.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/listener_list.h"
#include "platform/engine/scenefile/field_reader.h"

namespace engine {

class SceneObject;

class SceneMethods {
public:
    template <typename T, typename R>
    static bool Register(std::string name, R (T::*method)()) {
        Entries().push_back({std::move(name), Matcher<T>(), [method](Component& c, float) { (static_cast<T&>(c).*method)(); },
                             false});
        return true;
    }
    template <typename T, typename R>
    static bool Register(std::string name, R (T::*method)(float)) {
        Entries().push_back({std::move(name), Matcher<T>(),
                             [method](Component& c, float argument) { (static_cast<T&>(c).*method)(argument); }, true});
        return true;
    }

    /// A call of `method` on the first component of `object` that exposes it (restricted to
    /// components of the type named `component` when not empty), with `argument` when the
    /// method takes one. The call does nothing once that component is destroyed. Empty when
    /// nothing on the object exposes the method with that many arguments.
    static std::function<void()> Bind(SceneObject& object, std::string_view component, std::string_view method,
                                      std::optional<float> argument = std::nullopt);

    /// Reads a list of listeners [{"target": "Path/To/Object", "method": "Play"},
    /// {"target": "~/Child", "component": "ScreenShake", "method": "InduceStress", "argument": 0.3}]
    /// and hands each bound call to `add` once the scene's objects exist. An engine action stands
    /// there too: {"action": "LoadScene", "scene": "scenes/title.json"}, {"action": "Quit"}
    /// (see scene_switch.h), handed to `add` at once.
    static void ReadListeners(const nlohmann::json& j, const FieldReader& r,
                              const std::function<void(std::function<void()>)>& add);

private:
    struct Entry {
        std::string method;
        std::function<bool(const Component&)> matches;  // the component is of the exposing type
        std::function<void(Component&, float)> call;
        bool takesArgument = false;
    };
    template <typename T>
    static std::function<bool(const Component&)> Matcher() {
        return [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    }
    static std::vector<Entry>& Entries();
};

/// The listeners a scene file binds to one event of a component; Invoke calls each once.
class SceneEvent {
public:
    void AddListener(std::function<void()> listener) { listeners_.Add(std::move(listener)); }
    /// Listeners may destroy the component that holds this event: the scene deletes it only
    /// at the end of the frame.
    void Invoke() { listeners_.Invoke(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

private:
    ListenerList listeners_;
};

}  // namespace engine

#define ENGINE_METHOD_CONCAT2(a, b) a##b
#define ENGINE_METHOD_CONCAT(a, b) ENGINE_METHOD_CONCAT2(a, b)
#define ENGINE_REGISTER_METHOD(Type, Name, Method)                                        \
    namespace {                                                                           \
    [[maybe_unused]] const bool ENGINE_METHOD_CONCAT(registered_method_, __LINE__) =      \
        ::engine::SceneMethods::Register<Type>(Name, Method);                             \
    }
