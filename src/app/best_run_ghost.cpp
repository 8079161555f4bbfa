#include "app/best_run_ghost.h"

#include <cmath>

#include "menus/game_settings.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/render/shape_renderer.h"
#include "platform/engine/replay/replay_streams.h"

namespace app {
namespace {
constexpr engine::Color kGhostColor{0.8f, 0.9f, 1.0f, 0.45f};
// A best run of ten minutes, one sample every kGhostInterval.
constexpr std::size_t kReservedSamples = 12'000;
}  // namespace

void BestRunGhost::Attach(engine::Scene& scene) {
    racing_ = false;
    engine::SceneObject* blob = scene.FindWithTag("Player");
    const auto* look = blob ? blob->GetComponent<engine::ShapeRenderer>() : nullptr;
    if (!look) return;
    engine::SceneObject& ghost = scene.CreateObject("Best Run Ghost");
    ghost.transform().SetLocalScale(blob->transform().localScale());
    auto& shape = ghost.AddComponent<engine::ShapeRenderer>();
    shape.SetShape(look->shape());
    shape.SetSize(look->size());
    shape.SetSprite(look->sprite());
    shape.SetColor(kGhostColor);
    shape.SetSortingOrder(look->sortingOrder() - 1);  // behind the blob
    depth_ = blob->transform().position().z;
    ghost.SetActive(false);
    ghost_ = ghost;
}

void BestRunGhost::SetBest(std::string_view track) {
    best_.reserve(kReservedSamples);  // at the course's load: a new best in play then fits
    if (!engine::replay::ReadGhostTrack(track, best_)) best_.clear();
}

void BestRunGhost::RunStarted(double gameTime) {
    runStart_ = gameTime;
    racing_ = ghost_ && GameSettings::GhostOn();
}

void BestRunGhost::RunEnded() {
    racing_ = false;
    if (engine::SceneObject* ghost = ghost_.get()) ghost->SetActive(false);
}

void BestRunGhost::AfterFrame(double gameTime, double deltaTime) {
    engine::SceneObject* ghost = ghost_.get();
    if (!ghost) return;
    const double at = (gameTime + deltaTime - runStart_) / engine::replay::kGhostInterval;
    if (!racing_ || best_.size() < 2 || at < 0.0 || at >= static_cast<double>(best_.size() - 1)) {
        if (ghost->activeSelf()) ghost->SetActive(false);
        return;
    }
    const auto index = static_cast<std::size_t>(at);
    const float along = static_cast<float>(at - std::floor(at));
    const engine::Vector2 p = best_[index] + (best_[index + 1] - best_[index]) * along;
    ghost->transform().SetPosition(engine::Vector3(p.x, p.y, depth_));
    if (!ghost->activeSelf()) ghost->SetActive(true);
}

}  // namespace app
