#include "menus/level_select_menu.h"

#include "menus/button_record.h"

#include "anim/animation_utility.h"
#include "anim/yield_utility.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/ui/rect_transform.h"

ENGINE_REGISTER_COMPONENT(LevelSelectMenu, "LevelSelectMenu")

namespace engine {
void FieldTraits<LevelSelectMenu::AnimateButton>::Read(const nlohmann::json& j, LevelSelectMenu::AnimateButton& out,
                                                       const FieldReader& r) {
    ReadButtonRecord(j, out, r);
}
}  // namespace engine

void LevelSelectMenu::Reflect(engine::FieldList<LevelSelectMenu>& fields) {
    fields.Field("buttons", &LevelSelectMenu::buttons)
        .Field("buttonAnimationDuration", &LevelSelectMenu::buttonAnimationDuration)
        .Field("buttonDelay", &LevelSelectMenu::buttonDelay)
        .Field("buttonAnimationCurve", &LevelSelectMenu::buttonAnimationCurve);
}

void LevelSelectMenu::OnAfterDeserialize() { YieldUtility::Prewarm({buttonDelay}); }

void LevelSelectMenu::Awake() {
    for (AnimateButton& button : buttons) {
        button.startPosition = engine::Vector3(button.go->GetComponent<engine::RectTransform>()->anchoredPosition(), 0.0f);
    }
}

void LevelSelectMenu::Start() { StartCoroutine(FlyIn()); }

engine::Task LevelSelectMenu::FlyIn() {
    co_await YieldUtility::GetWaitForSeconds(buttonDelay);
    for (AnimateButton& button : buttons) {
        AnimationUtility::CreateAnimationCoRoutine(
            *this, buttonAnimationDuration, buttonAnimationCurve,
            [this, &button](float t, float p) { ButtonAnimation(t, p, button); }, nullptr, false);
        co_await YieldUtility::GetWaitForSeconds(buttonDelay);
    }
}

void LevelSelectMenu::OnDisable() {
    // Flights of a panel whose object goes inactive would stop at once: none is started.
    if (!sceneObject()->activeInHierarchy()) return;
    for (AnimateButton& button : buttons) {
        AnimationUtility::CreateAnimationCoRoutine(
            *this, buttonAnimationDuration, buttonAnimationCurve,
            [this, &button](float t, float p) { ButtonAnimation(t, p, button); }, nullptr, true);
    }
}

void LevelSelectMenu::ButtonAnimation(float, float progress, AnimateButton& button) {
    const engine::Vector3 at = engine::LerpUnclamped(button.startPosition, button.endPosition, progress);
    button.go->GetComponent<engine::RectTransform>()->SetAnchoredPosition({at.x, at.y});
}
