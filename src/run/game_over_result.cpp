#include "run/game_over_result.h"

#include <cmath>
#include <cstddef>

#include <glm/gtc/constants.hpp>

#include <fmt/format.h>

#include "platform/engine/core/math.h"
#include "platform/engine/core/time.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"

ENGINE_REGISTER_COMPONENT(SploofGame::GameOverResult, "GameOverResult")

namespace SploofGame {

void GameOverResult::Reflect(engine::FieldList<GameOverResult>& fields) {
    fields.Field("resultText", &GameOverResult::resultText)
        .Field("newBestBadge", &GameOverResult::newBestBadge)
        .Field("badgeAnimation", &GameOverResult::badgeAnimation)
        .Field("startTitle", &GameOverResult::startTitle)
        .Field("burst", &GameOverResult::burst)
        .Field("burstDelay", &GameOverResult::burstDelay)
        .Field("burstSeconds", &GameOverResult::burstSeconds)
        .Field("burstDistance", &GameOverResult::burstDistance);
}

void GameOverResult::Show(int score, int best, bool newBest) {
    if (engine::TextLabel* label = resultText.get()) {
        char text[64];
        const auto end = fmt::format_to_n(text, sizeof text, "Score {}   Best {}", score, best).out;
        label->SetText(std::string_view(text, static_cast<std::size_t>(end - text)));
    }
    if (engine::SceneObject* title = startTitle.get()) title->SetActive(false);
    if (engine::SceneObject* badge = newBestBadge.get()) badge->SetActive(newBest);
    if (engine::SceneObject* stars = burst.get()) stars->SetActive(false);
    burstComing_ = newBest;
    burstClock_ = -burstDelay;
    if (newBest) {
        if (engine::ClipAnimation* pop = badgeAnimation.get()) pop->Play();
    }
    sceneObject()->SetActive(true);
}

void GameOverResult::Update() {
    if (!burstComing_) return;
    burstClock_ += engine::Time::DeltaTime();
    if (burstClock_ < 0.0f) return;  // the popup is still sliding in
    engine::SceneObject* stars = burst.get();
    if (!stars || burstClock_ >= burstSeconds) {
        if (stars) stars->SetActive(false);
        burstComing_ = false;
        return;
    }
    stars->SetActive(true);
    PlaceStars(burstClock_ / burstSeconds);
}

void GameOverResult::PlaceStars(float progress) {
    const auto& children = burst->transform().children();
    const float count = static_cast<float>(children.size());
    const float reach = burstDistance * (1.0f - (1.0f - progress) * (1.0f - progress));  // eases out
    for (std::size_t i = 0; i < children.size(); ++i) {
        engine::SceneObject& star = children[i]->sceneObject();
        const float angle = glm::two_pi<float>() * static_cast<float>(i) / count;
        if (auto* rect = star.GetComponent<engine::RectTransform>()) {
            rect->SetAnchoredPosition({reach * std::cos(angle), reach * std::sin(angle)});
        }
        if (auto* image = star.GetComponent<engine::Image>()) {
            engine::Color color = image->color();
            color.a = 1.0f - progress;
            image->SetColor(color);
        }
    }
}

}  // namespace SploofGame
