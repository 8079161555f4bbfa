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

#include "platform/engine/component.h"
#include "platform/engine/type_names.h"

namespace engine {

class SceneObject;

class SceneMethods {
public:
    template <typename T, typename R>
    static bool Register(std::string name, R (T::*method)()) {
        Entries().push_back({TypeName<T>(), std::move(name), [method](Component& c) -> bool {
                                 T* typed = dynamic_cast<T*>(&c);
                                 if (typed) (typed->*method)();
                                 return typed != nullptr;
                             }});
        return true;
    }

    /// A call of `method` on the first component of `object` that exposes it (restricted to
    /// components of the type named `component` when not empty). The call does nothing once
    /// that component is destroyed. Empty when nothing on the object exposes the method.
    static std::function<void()> Bind(SceneObject& object, std::string_view component, std::string_view method);

private:
    struct Entry {
        std::string typeName;
        std::string method;
        std::function<bool(Component&)> call;  // false when the component is not of the type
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
