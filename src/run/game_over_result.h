// The result line of the popup that comes back after a run: this run's score against the
// course's best, with a "New best!" badge and a small burst of stars when the run beat the
// best it started with. Its object, the badge and the burst are inactive in the scene until the
// first game over, so that the popup of a launch's start shows the game's name as before; while
// a result shows, that name is hidden.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/render/clip_animation.h"
#include "platform/engine/ui/text_label.h"

namespace SploofGame {

class GameOverResult : public engine::Component {
public:
    static void Reflect(engine::FieldList<GameOverResult>& fields);

    /// Shows `score` against `best`; with `newBest` the badge pops and the stars burst.
    void Show(int score, int best, bool newBest);

    void Update() override;

private:
    void PlaceStars(float progress);

    engine::Ref<engine::TextLabel> resultText;
    engine::Ref<engine::SceneObject> newBestBadge;
    engine::Ref<engine::ClipAnimation> badgeAnimation;
    // The popup's own heading, hidden while a result stands in its place.
    engine::Ref<engine::SceneObject> startTitle;
    // Its children are the stars of the burst; they fly out from its centre, evenly spread.
    engine::Ref<engine::SceneObject> burst;
    float burstDelay = 0.6f;    // seconds after Show: the popup has slid in
    float burstSeconds = 0.8f;
    float burstDistance = 220.0f;  // canvas units

    bool burstComing_ = false;
    float burstClock_ = 0.0f;  // seconds since the burst began; negative during its delay
};

}  // namespace SploofGame
