// Methods that components expose to scene files by name, so that an event in a scene (a
// button's onClick) can call them. A type exposes a method with no arguments once, from its
// source file:
//   ENGINE_REGISTER_METHOD(engine::ParticleEmitter, "Play", &engine::ParticleEmitter::Play)
// An exposed method is found on a subclass too; its result, if any, is dropped.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/component.h"

namespace engine {

class SceneObject;

class SceneMethods {
public:
    template <typename T, typename R>
    static bool Register(std::string name, R (T::*method)()) {
        Entries().push_back({std::move(name),
                             [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
                             [method](Component& c) { (static_cast<T&>(c).*method)(); }});
        return true;
    }

    /// A call of `method` on the first component of `object` that exposes it (restricted to
    /// components of the type named `component` when not empty). The call does nothing once
    /// that component is destroyed. Empty when nothing on the object exposes the method.
    static std::function<void()> Bind(SceneObject& object, std::string_view component, std::string_view method);

private:
    struct Entry {
        std::string method;
        std::function<bool(const Component&)> matches;  // the component is of the exposing type
        std::function<void(Component&)> call;
    };
    static std::vector<Entry>& Entries();
};

}  // namespace engine

#define ENGINE_METHOD_CONCAT2(a, b) a##b
#define ENGINE_METHOD_CONCAT(a, b) ENGINE_METHOD_CONCAT2(a, b)
#define ENGINE_REGISTER_METHOD(Type, Name, Method)                                        \
    namespace {                                                                           \
    [[maybe_unused]] const bool ENGINE_METHOD_CONCAT(registered_method_, __LINE__) =      \
        ::engine::SceneMethods::Register<Type>(Name, Method);                             \
    }
