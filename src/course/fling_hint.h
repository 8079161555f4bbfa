// The first-run hint: until the device's first good fling, a finger drawn beside the blob
// shows a pull long enough for a hop (pressed above, dragged down, let go), over and over while
// the blob stands on a platform and no finger touches the screen. The first release whose
// force equals a pull of at least `goodPull` screen widths stores `learnedKey` in the
// preferences, and the hint never shows again, in any course, from then on.
#pragma once

#include <string>

#include "course/fling.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/render/line_drawer.h"

class FlingHint : public engine::Component {
public:
    static void Reflect(engine::FieldList<FlingHint>& fields);

    void Start() override;
    void Update() override;

private:
    /// Places the finger and the drag's trail at `progress` (0..1) through one showing.
    void Animate(float progress);

    engine::Ref<Fling> fling;
    engine::Ref<engine::SceneObject> demo;    // shown and hidden as a whole
    engine::Ref<engine::SceneObject> finger;  // moved along the pull
    engine::Ref<engine::LineDrawer> trail;    // from the pull's start to the finger
    engine::Vector2 pullStart{1.8f, 3.2f};    // world units from the blob
    engine::Vector2 pull{0.0f, -3.4f};        // world units: about 200 pixels down
    float cycleSeconds = 2.0f;
    float goodPull = 0.3f;  // screen widths: a straight hop needs about 0.3
    std::string learnedKey = "Sploof.flingLearned";

    bool learned_ = false;
    int flingsSeen_ = 0;
    float clock_ = 0.0f;
};
