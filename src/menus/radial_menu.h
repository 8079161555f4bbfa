// Fans pop-up buttons out over an arc around the centre of its canvas element: the first enable
// clones `numberOfButtons` buttons from the template, gives each a direction spread evenly from
// `arcStart` over `arcRange` degrees and the common distance `radius`, then pops them out one
// after another; Hide folds them back in turn and switches each off once it is in.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "menus/pop_up_button.h"
#include "platform/engine/core/animation_curve.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/render/sprite.h"
#include "platform/engine/scenefile/prefab.h"

class RadialMenu : public engine::Component {
public:
    static void Reflect(engine::FieldList<RadialMenu>& fields);

    void Display();
    void Hide();
    /// Clones one more button and appends it; it keeps its template's direction, distance and
    /// duration. The sprite is shown on its image and the click action is called with the
    /// button's object.
    void AddButton(std::shared_ptr<const engine::Sprite> sprite, std::function<void(engine::SceneObject&)> OnClick);
    /// Has no effect.
    void CreateButtons() {}
    /// The buttons in order of display (for wiring what they do).
    const std::vector<engine::Ref<PopUpButton>>& Buttons() const { return radialButtons; }

    void OnAfterDeserialize() override;
    void OnEnable() override;

    const engine::Prefab* popupButtonPrefab = nullptr;

private:
    void CalculateDirectionVectors();
    engine::Vector2 GetNormalizedDirectionVector(int buttonNumber) const;
    PopUpButton& Clone();
    engine::Task DisplayMenu();
    engine::Task HideMenu();

    std::vector<engine::Ref<PopUpButton>> radialButtons;
    float delay = 0.0f;
    float animationDuration = 0.0f;
    float radius = 150.0f;
    int numberOfButtons = 0;
    bool playDisplay = false;
    bool playHide = true;
    int arcStart = 0;
    int arcRange = 0;
    engine::AnimationCurve animationCurve;
    std::vector<engine::Vector2> animateVectors;
};
