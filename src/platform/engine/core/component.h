// Base of every script and engine component. The scene calls its hooks in the frame order of
// the engine: Awake and OnEnable when it comes to life, Start before its first Update, Update,
// LateUpdate, OnDisable, OnDestroy, and the contact and trigger hooks after each physics step.
//
// Order over a subtree (objects depth first, parent before children, each object's components
// in the order they were added):
// - Load and clone: every Awake of what was built first, then every OnEnable, in that order;
//   components on inactive objects wait for their activation, disabled ones get Awake only.
// - Activation (SetActive(true), or a move under an active parent): per component, Awake (the
//   first time) then OnEnable; the subtree of a child that is inactive itself is skipped.
// - Deactivation: per component, OnDisable and its frame tasks stop; children that are
//   inactive themselves are already disabled and are skipped.
// - Destroy, at the end of the frame: OnDisable over the whole subtree first, then OnDestroy
//   over it (only for components that had their Awake); references read as dead from then on.
// - Start: in the frame's Start pass before the Update pass, in the scene's creation order of
//   components. A component enabled during that pass behind the point the pass has reached gets
//   its Start and first Update in the next frame; one ahead of it, in this frame.
// - Quit: before the program ends, every component that had its Awake and is not destroyed
//   hears OnApplicationQuit, in creation order, while the scene is still whole; the scene is
//   not unloaded, so OnDestroy does not follow.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/engine/core/object.h"
#include "platform/engine/core/task.h"

namespace engine {

class Scene;
class SceneObject;
class Transform;
class Collider2D;
struct Collision2D;

class Component : public Object {
public:
    ~Component() override;

    /// The object this component is on; nullptr for a detached component.
    SceneObject* sceneObject() const { return object_; }
    Transform& transform() const;
    Scene& scene() const { return *scene_; }
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled and on an object active in the hierarchy (a detached component always is).
    bool isActiveAndEnabled() const;

    /// Starts a frame task owned by this component; its first step runs before this returns.
    /// Refused (with a debug-log line) while the component's object is inactive.
    TaskHandle StartCoroutine(Task task);
    void StopCoroutine(const TaskHandle& handle);
    void StopAllCoroutines();

    /// Called when a scene file or a template has put its fields on the component, before the
    /// component joins its object (references to other objects are bound later), whether or not
    /// that object is active: the place to make storage whose size the fields give, so that it
    /// is made at load rather than when the object first becomes active.
    virtual void OnAfterDeserialize() {}
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(const Collider2D&) {}
    virtual void OnTriggerExit2D(const Collider2D&) {}

protected:
    Component() = default;

private:
    friend class Scene;
    friend class SceneObject;
    template <typename T, typename... Args>
    friend std::unique_ptr<T> MakeComponent(Args&&... args);

    Scene* scene_ = nullptr;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // between OnEnable and OnDisable
    bool destroyed_ = false;
    // False when its type is known to leave Update or LateUpdate to this class (MakeComponent):
    // the frame's passes then skip the call.
    bool updates_ = true;
    bool lateUpdates_ = true;
};

/// Makes a component of type T, noting which of the per-frame hooks T defines.
template <typename T, typename... Args>
std::unique_ptr<T> MakeComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    if constexpr (requires { &T::Update; }) {
        component->updates_ = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    }
    if constexpr (requires { &T::LateUpdate; }) {
        component->lateUpdates_ = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    }
    return component;
}

}  // namespace engine
