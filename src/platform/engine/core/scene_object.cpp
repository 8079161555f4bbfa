#include "platform/engine/core/scene_object.h"

#include "platform/engine/core/scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)) {}

SceneObject::SceneObject(Scene& scene) : Object(NoId{}), scene_(scene) {}

SceneObject::~SceneObject() = default;

void SceneObject::Retire() {
    components_.clear();
    Invalidate();
    name_.clear();
    tag_ = "Untagged";
    activeSelf_ = true;
    destroyed_ = false;
    transform_.parent_ = nullptr;
    transform_.children_.clear();
    transform_.localPosition_ = Vector3(0.0f);
    transform_.localRotation_ = kIdentityRotation;
    transform_.localScale_ = Vector3(1.0f);
    transform_.Touch();
}

void SceneObject::Reuse(std::string_view name) {
    Reissue();
    name_.assign(name);
}

std::string SceneObject::path() const {
    std::string result = name_;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) {
        result = t->sceneObject().name() + "/" + result;
    }
    return result;
}

bool SceneObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        if (!t->sceneObject().activeSelf_) return false;
    }
    return true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    const bool nowActive = activeInHierarchy();
    if (destroyed_ || wasActive == nowActive) return;
    if (nowActive) {
        scene_.Activate(*this);
    } else {
        scene_.Deactivate(*this);
    }
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref.scene_ = &scene_;
    ref.object_ = this;
    components_.push_back(std::move(component));
    scene_.Register(ref);
    return ref;
}

}  // namespace engine
