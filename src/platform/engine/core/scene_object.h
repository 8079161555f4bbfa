// A scene object: a name, a tag, an active flag, a transform and the components attached to
// it. Only the scene creates and destroys scene objects.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/transform.h"

namespace engine {

class Scene;

class SceneObject : public Object {
public:
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return scene_; }
    /// "Root/Child/Grandchild".
    std::string path() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    /// Deactivating disables the components of the whole subtree and stops their frame tasks.
    void SetActive(bool active);
    bool destroyed() const { return destroyed_; }

    /// Attaches a new component. Outside a scene load its Awake and OnEnable run at once when
    /// the object is active.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = MakeComponent<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->destroyed_) return typed;
        }
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren() const {
        if (T* own = GetComponent<T>()) return own;
        for (Transform* child : transform_.children()) {
            if (T* found = child->sceneObject().GetComponentInChildren<T>()) return found;
        }
        return nullptr;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            if (T* found = t->sceneObject().GetComponent<T>()) return found;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    SceneObject(Scene& scene, std::string name);
    /// A spare, retired from the start (see Scene::ReserveClones).
    explicit SceneObject(Scene& scene);
    Component& Attach(std::unique_ptr<Component> component);
    /// Ends this object as its deletion would (its components go, references to it read as
    /// dead) and empties it, keeping the storage of its name and lists for Reuse.
    void Retire();
    /// A retired object made anew: a fresh id, the name, and everything else as constructed.
    void Reuse(std::string_view name);

    Scene& scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool destroyed_ = false;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
