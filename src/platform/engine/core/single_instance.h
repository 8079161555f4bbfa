// The one instance of a component type that game code reaches from anywhere: the live one that
// registered itself, or else a bare one (on no scene object) made in the current scene.
#pragma once

#include "platform/engine/core/object.h"
#include "platform/engine/core/scene.h"

namespace engine {

template <typename T>
class SingleInstance {
public:
    /// The registered instance while it lives; otherwise a new bare one, registered, which
    /// `onMade` sees first.
    template <typename OnMade>
    T& Get(OnMade&& onMade) {
        if (!instance_) {
            T& bare = Scene::Current().CreateDetached<T>();
            instance_ = &bare;
            onMade(bare);
        }
        return *instance_;
    }
    T& Get() {
        return Get([](T&) {});
    }

    /// From now on `instance` is the one returned.
    void Register(T& instance) { instance_ = &instance; }

private:
    Ref<T> instance_;
};

}  // namespace engine
