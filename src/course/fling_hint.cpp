#include "course/fling_hint.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/time.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"
#include "platform/engine/storage/player_prefs.h"

ENGINE_REGISTER_COMPONENT(FlingHint, "FlingHint")

using engine::Vector2;
using engine::Vector3;

namespace {
// The parts of one showing, as fractions of the cycle: the finger presses, drags down, holds
// at the end of the pull, lets go (and is gone until the next cycle).
constexpr float kPressEnds = 0.15f;
constexpr float kDragEnds = 0.6f;
constexpr float kHoldEnds = 0.8f;
}  // namespace

void FlingHint::Reflect(engine::FieldList<FlingHint>& fields) {
    fields.Field("fling", &FlingHint::fling)
        .Field("demo", &FlingHint::demo)
        .Field("finger", &FlingHint::finger)
        .Field("trail", &FlingHint::trail)
        .Field("pullStart", &FlingHint::pullStart)
        .Field("pull", &FlingHint::pull)
        .Field("cycleSeconds", &FlingHint::cycleSeconds)
        .Field("goodPull", &FlingHint::goodPull)
        .Field("learnedKey", &FlingHint::learnedKey);
}

void FlingHint::Start() {
    learned_ = engine::PlayerPrefs::GetInt(learnedKey, 0) != 0;
    if (const Fling* blob = fling.get()) flingsSeen_ = blob->flingCount();
    if (engine::SceneObject* shown = demo.get()) shown->SetActive(false);
}

void FlingHint::Update() {
    const Fling* blob = fling.get();
    if (learned_ || !blob) return;
    if (blob->flingCount() != flingsSeen_) {
        flingsSeen_ = blob->flingCount();
        if (glm::length(blob->lastFlingForce()) >= goodPull * blob->windForce) {
            learned_ = true;
            engine::PlayerPrefs::SetInt(learnedKey, 1);
            engine::Debug::Log("FlingHint: learned; the hint is not shown again");
        }
    }
    const bool show = !learned_ && blob->CanJump() && engine::Input::TouchCount() == 0;
    engine::SceneObject* shown = demo.get();
    if (!shown) return;
    if (shown->activeSelf() != show) {
        shown->SetActive(show);
        clock_ = 0.0f;
    }
    if (!show) return;
    clock_ = std::fmod(clock_ + engine::Time::DeltaTime(), cycleSeconds);
    shown->transform().SetPosition(blob->transform().position());
    Animate(clock_ / cycleSeconds);
}

void FlingHint::Animate(float progress) {
    const float dragged = std::clamp((progress - kPressEnds) / (kDragEnds - kPressEnds), 0.0f, 1.0f);
    const float eased = dragged * dragged * (3.0f - 2.0f * dragged);
    const Vector2 at = pullStart + pull * eased;
    const bool down = progress < kHoldEnds;
    if (engine::SceneObject* hand = finger.get()) {
        hand->SetActive(down);
        hand->transform().SetLocalPosition(Vector3(at, 0.0f));
    }
    if (engine::LineDrawer* line = trail.get()) {
        line->SetPosition(0, Vector3(pullStart, 0.0f));
        line->SetPosition(1, Vector3(down ? at : pullStart, 0.0f));
    }
}
