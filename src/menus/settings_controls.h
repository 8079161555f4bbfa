// What the settings menu's radial menu does: its first three pop-up buttons become the sound
// switch, the reduced-motion switch and the credits page, and a fourth, when there is one, the
// switch of the best run's ghost, each labelled with its state. Put it
// on the radial menu's object after the RadialMenu, which creates the buttons when enabled.
#pragma once

#include <string>

#include "menus/radial_menu.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/object.h"

class SettingsControls : public engine::Component {
public:
    static void Reflect(engine::FieldList<SettingsControls>& fields);

    void OnEnable() override;

private:
    void ShowStates();
    void SetLabel(std::size_t button, const std::string& text);

    engine::Ref<RadialMenu> radialMenu;
    std::string creditsURL;
    bool wired = false;
};
