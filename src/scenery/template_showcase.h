// A showcase of stored templates for the title screen (the platforms of the courses): one at a
// time is placed `height` above the showcase's origin as its child and spins about the vertical
// axis; every `showSeconds` it gives way to the next, in order, round and round. It takes no part
// in a run.
#pragma once

#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/object.h"
#include "platform/engine/scenefile/prefab.h"

class TemplateShowcase : public engine::Component {
public:
    static void Reflect(engine::FieldList<TemplateShowcase>& fields);

    void Start() override;
    void Update() override;

    /// The template on show, and its index in `templates`.
    engine::SceneObject* shown() const { return shown_.get(); }
    int shownIndex() const { return index_; }

private:
    void Show(int index);

    std::vector<const engine::Prefab*> templates;
    float height = 1.0f;
    float spinSpeed = 90.0f;  // degrees a second
    float showSeconds = 3.0f;

    engine::Ref<engine::SceneObject> shown_;
    int index_ = -1;
    float shownFor_ = 0.0f;
};
