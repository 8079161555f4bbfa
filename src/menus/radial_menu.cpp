#include "menus/radial_menu.h"

#include "anim/yield_utility.h"
#include "menus/math_helpers_utility.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/scenefile/scene_methods.h"

ENGINE_REGISTER_COMPONENT(RadialMenu, "RadialMenu")
ENGINE_REGISTER_METHOD(RadialMenu, "Display", &RadialMenu::Display)
ENGINE_REGISTER_METHOD(RadialMenu, "Hide", &RadialMenu::Hide)

void RadialMenu::Reflect(engine::FieldList<RadialMenu>& fields) {
    fields.Field("popupButtonPrefab", &RadialMenu::popupButtonPrefab)
        .Field("radialButtons", &RadialMenu::radialButtons)
        .Field("delay", &RadialMenu::delay)
        .Field("animationDuration", &RadialMenu::animationDuration)
        .Field("radius", &RadialMenu::radius)
        .Field("numberOfButtons", &RadialMenu::numberOfButtons)
        .Field("playDisplay", &RadialMenu::playDisplay)
        .Field("playHide", &RadialMenu::playHide)
        .Field("arcStart", &RadialMenu::arcStart)
        .Field("arcRange", &RadialMenu::arcRange)
        .Field("animationCurve", &RadialMenu::animationCurve);
}

void RadialMenu::CalculateDirectionVectors() {
    for (int i = 0; i < numberOfButtons; ++i) animateVectors.push_back(GetNormalizedDirectionVector(i));
}

engine::Vector2 RadialMenu::GetNormalizedDirectionVector(int buttonNumber) const {
    // A lone button has no arc to spread over: it sits at the arc's start.
    const float angle = numberOfButtons == 1
                            ? static_cast<float>(arcStart)
                            : static_cast<float>(arcRange) / (static_cast<float>(numberOfButtons) - 1.0f) *
                                      static_cast<float>(buttonNumber) +
                                  static_cast<float>(arcStart);
    engine::Debug::Log("{}", angle);
    return MathHelpersUtility::DegreeToVector2(angle);
}

PopUpButton& RadialMenu::Clone() {
    engine::SceneObject& clone =
        scene().Instantiate(*popupButtonPrefab, transform().position(), engine::kIdentityRotation, sceneObject());
    return *clone.GetComponent<PopUpButton>();
}

void RadialMenu::OnAfterDeserialize() {
    if (delay > 0.0f) YieldUtility::Prewarm({delay});
}

void RadialMenu::OnEnable() {
    if (radialButtons.empty()) {
        CalculateDirectionVectors();
        for (int i = 0; i < numberOfButtons; ++i) {
            PopUpButton& button = Clone();
            const engine::Vector2 direction = animateVectors[static_cast<std::size_t>(i)];
            button.Configure(radius, animationDuration, engine::Vector3(direction, 0.0f), false, nullptr, nullptr);
            radialButtons.emplace_back(button);
        }
    }
    StartCoroutine(DisplayMenu());
}

void RadialMenu::Display() { StartCoroutine(DisplayMenu()); }

void RadialMenu::Hide() { StartCoroutine(HideMenu()); }

void RadialMenu::AddButton(std::shared_ptr<const engine::Sprite> sprite,
                           std::function<void(engine::SceneObject&)> OnClick) {
    PopUpButton& button = Clone();
    if (sprite) button.ShowSprite(std::move(sprite));
    if (OnClick && button.clickable()) {
        button.clickable()->onClick().AddListener(
            [action = std::move(OnClick), object = engine::Ref<engine::SceneObject>(*button.sceneObject())] {
                if (object) action(*object);
            });
    }
    radialButtons.emplace_back(button);
}

// Both sequences walk the list by index, reading its length again after every wait: AddButton
// may append to it meanwhile (a new button is then displayed or hidden in its turn), and an
// iterator held across a wait would not survive the list growing.
engine::Task RadialMenu::DisplayMenu() {
    for (std::size_t i = 0; i < radialButtons.size(); ++i) {
        PopUpButton* button = radialButtons[i].get();
        if (!button) continue;  // destroyed by the scene
        button->sceneObject()->SetActive(true);
        button->Display();
        if (delay > 0.0f) co_await YieldUtility::GetWaitForSeconds(delay);
    }
}

engine::Task RadialMenu::HideMenu() {
    for (std::size_t i = 0; i < radialButtons.size(); ++i) {
        PopUpButton* button = radialButtons[i].get();
        if (!button) continue;
        button->Hide([object = engine::Ref<engine::SceneObject>(*button->sceneObject())] {
            if (object) object->SetActive(false);
        });
        if (delay > 0.0f) co_await YieldUtility::GetWaitForSeconds(delay);
    }
}
