#include "app/autoplay_bot.h"

#include <algorithm>
#include <cmath>

#include "course/fling.h"
#include "course/platform_spawner.h"
#include "platform/ads/local_ads_client.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/core/random.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/physics/rigidbody2d.h"
#include "platform/engine/core/scene.h"
#include "run/game_manager.h"

namespace app {
namespace {
constexpr const char* kTitleMenu = "Canvas/Main";
constexpr int kSettleFrames = 8;
constexpr float kSettledSpeed = 0.05f;
constexpr float kApexAboveLanding = 1.0f;
constexpr float kLandingClearance = 0.75f;  // blob centre above the platform's line on landing
constexpr float kAimError = 1.1f;            // metres per second, sideways
constexpr float kPowerError = 0.08f;         // fraction of the upward speed

/// The centre of a canvas element in game-view pixels, or nothing when it is off the screen.
std::optional<engine::Vector2> ScreenCentre(const engine::RectTransform& rect, engine::Vector2 view) {
    const engine::Canvas* canvas = rect.canvas();
    if (!canvas) return std::nullopt;
    const engine::Rect bounds = rect.CanvasRect();
    const engine::Vector2 centre = bounds.center() * canvas->PixelsPerUnit(view.x);
    if (centre.x < 0.0f || centre.y < 0.0f || centre.x > view.x || centre.y > view.y) return std::nullopt;
    if (!rect.ContainsScreenPoint(centre, view)) return std::nullopt;
    return centre;
}
}  // namespace

void AutoplayBot::EndFrame(engine::Scene& scene) {
    engine::InputSystem& input = engine::InputSystem::Of(scene);
    if (nextStep_ < steps_.size()) {
        const Step step = steps_[nextStep_++];
        if (nextStep_ == steps_.size()) {
            steps_.clear();
            nextStep_ = 0;
        }
        if (step.kind == Step::Kind::Down) input.PointerDown(0, step.position);
        if (step.kind == Step::Kind::Move) input.PointerMove(0, step.position);
        if (step.kind == Step::Kind::Up) input.PointerUp(0, step.position);
        return;
    }
    if (cooldown_ > 0) {
        --cooldown_;
        return;
    }
    if (const engine::SceneObject* advert = scene.Find(ads::LocalAdsClient::kScreen); advert && advert->activeInHierarchy()) {
        CloseAdvertWhenClosable(scene);
        return;
    }
    if (scene.Find(kTitleMenu)) {
        PlayFromTheTitle(scene);
        return;
    }
    if (SploofGame::GameManager::Instance().gamePaused) {
        PressWhenStill(scene, "Canvas/PopUp/Play");
    } else {
        popupStillFrames_ = 0;
        FlingWhenSettled(scene);
    }
}

void AutoplayBot::CloseAdvertWhenClosable(engine::Scene& scene) {
    const std::string path = std::string(ads::LocalAdsClient::kScreen) + "/Close";
    engine::SceneObject* close = scene.Find(path);
    auto* rect = close && close->activeInHierarchy() ? close->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    const engine::Vector2 view(static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height()));
    const auto centre = ScreenCentre(*rect, view);
    if (!centre) return;
    steps_.push_back({Step::Kind::Down, *centre});
    steps_.push_back({Step::Kind::Up, *centre});
    cooldown_ = 30;
}

void AutoplayBot::PlayFromTheTitle(engine::Scene& scene) {
    const engine::SceneObject* prompt = scene.Find("Canvas/Main/Tap");
    if (prompt && prompt->activeInHierarchy()) {
        const engine::Vector2 tap(engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.15f);
        steps_.push_back({Step::Kind::Down, tap});
        steps_.push_back({Step::Kind::Up, tap});
        cooldown_ = 30;
        return;
    }
    const engine::SceneObject* campaign = scene.Find("Canvas/Campaign");
    PressWhenStill(scene, campaign && campaign->activeInHierarchy() ? "Canvas/Campaign/Levels/Classic" : "Canvas/Main/Play");
}

void AutoplayBot::PressWhenStill(engine::Scene& scene, std::string_view path) {
    engine::SceneObject* play = scene.Find(path);
    auto* rect = play && play->activeInHierarchy() ? play->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    const engine::Vector2 view(static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height()));
    const auto centre = ScreenCentre(*rect, view);
    if (!centre) {
        popupStillFrames_ = 0;
        return;
    }
    popupStillFrames_ = glm::length(*centre - lastPopupCentre_) < 0.5f ? popupStillFrames_ + 1 : 0;
    lastPopupCentre_ = *centre;
    if (popupStillFrames_ < 10) return;
    steps_.push_back({Step::Kind::Down, *centre});
    steps_.push_back({Step::Kind::Up, *centre});
    popupStillFrames_ = 0;
    cooldown_ = 90;
}

void AutoplayBot::FlingWhenSettled(engine::Scene& scene) {
    engine::SceneObject* blob = scene.FindWithTag("Player");
    auto* body = blob ? blob->GetComponent<engine::Rigidbody2D>() : nullptr;
    if (!body || body->bodyType() != engine::RigidbodyType2D::Dynamic) return;
    settledFrames_ = glm::length(body->velocity()) < kSettledSpeed ? settledFrames_ + 1 : 0;
    if (settledFrames_ < kSettleFrames) return;

    const engine::Vector3 from = blob->transform().position();
    const auto target = NextTarget(scene, from);
    if (!target) return;

    // A ballistic arc that peaks kApexAboveLanding above the landing point.
    const float g = -scene.physicsSettings().gravity.y * body->gravityScale();
    const float rise = target->y + kLandingClearance - from.y;
    const float apex = std::max(rise, 0.0f) + kApexAboveLanding;
    const float vy = std::sqrt(2.0f * g * apex);
    const float flight = vy / g + std::sqrt(2.0f * (apex - rise) / g);
    const float vx = (target->x - from.x) / flight;

    // A human hand: every fling is a little off, so narrow platforms are missed now and then.
    const engine::Vector2 aimed{vx + random_.Range(-kAimError, kAimError),
                                vy * random_.Range(1.0f - kPowerError, 1.0f + kPowerError)};
    const auto* fling = blob->GetComponent<Fling>();
    if (!fling) return;
    const engine::Vector2 swipe = SwipeFor(*fling, *body, static_cast<float>(scene.clock().fixedStep()), aimed);
    const engine::Vector2 start(engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.6f);
    steps_.push_back({Step::Kind::Down, start});
    steps_.push_back({Step::Kind::Move, start + swipe * 0.5f});
    steps_.push_back({Step::Kind::Move, start + swipe});
    steps_.push_back({Step::Kind::Up, start + swipe});
    settledFrames_ = 0;
    cooldown_ = 20;
}

std::optional<engine::Vector3> AutoplayBot::NextTarget(engine::Scene& scene, const engine::Vector3& blob) const {
    auto* spawner = scene.FindObjectOfType<PlatformSpawner>();
    if (!spawner) return std::nullopt;
    std::optional<engine::Vector3> best;
    for (const auto& platform : spawner->InstantiatedPlatforms()) {
        if (!platform) continue;
        const engine::Vector3 p = platform->transform().position();
        if (p.y < blob.y + 0.5f) continue;
        if (!best || p.y < best->y) best = p;
    }
    return best;
}

engine::Vector2 AutoplayBot::SwipeFor(const Fling& fling, const engine::Rigidbody2D& body, float step,
                                      engine::Vector2 velocity) {
    // The release adds the force for one physics step: velocity change = force x step / mass.
    const engine::Vector2 force = velocity * body.mass() / step;
    const engine::Vector2 swipe = -force / fling.windForce;  // in screen widths
    return swipe * static_cast<float>(engine::Screen::Width());
}

}  // namespace app
