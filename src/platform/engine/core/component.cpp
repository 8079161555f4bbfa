#include "platform/engine/core/component.h"

#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene.h"

namespace engine {
namespace {
const std::string kNoTag = "Untagged";
}

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }

const std::string& Component::tag() const { return object_ ? object_->tag() : kNoTag; }

bool Component::CompareTag(std::string_view tag) const { return this->tag() == tag; }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && (!object_ || object_->activeInHierarchy());
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!object_ || !awoken_) return;
    if (enabled && object_->activeInHierarchy()) scene_->Enable(*this);
    if (!enabled) scene_->Disable(*this);
}

TaskHandle Component::StartCoroutine(Task task) {
    if (destroyed_ || (object_ && !object_->activeInHierarchy())) {
        Debug::Log("Frame task not started: '{}' is inactive", object_ ? object_->name() : "");
        return {};
    }
    return scene_->tasks().Start(id(), std::move(task));
}

void Component::StopCoroutine(const TaskHandle& handle) { scene_->tasks().Stop(handle); }

void Component::StopAllCoroutines() { scene_->tasks().StopAll(id()); }

}  // namespace engine
