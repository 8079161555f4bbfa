#include "menus/settings_controls.h"

#include "menus/game_settings.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/ui/text_label.h"

ENGINE_REGISTER_COMPONENT(SettingsControls, "SettingsControls")

namespace {
constexpr std::size_t kSound = 0;
constexpr std::size_t kReducedMotion = 1;
constexpr std::size_t kCredits = 2;
constexpr std::size_t kGhost = 3;  // when the menu has a fourth button
}  // namespace

void SettingsControls::Reflect(engine::FieldList<SettingsControls>& fields) {
    fields.Field("radialMenu", &SettingsControls::radialMenu).Required().Field("creditsURL", &SettingsControls::creditsURL);
}

void SettingsControls::OnEnable() {
    const auto& buttons = radialMenu->Buttons();
    if (wired || buttons.size() <= kCredits) {
        ShowStates();
        return;
    }
    wired = true;
    auto listen = [&buttons](std::size_t index, std::function<void()> action) {
        if (index >= buttons.size()) return;
        if (engine::Button* clickable = buttons[index] ? buttons[index]->clickable() : nullptr) {
            clickable->onClick().AddListener(std::move(action));
        }
    };
    const engine::Ref<SettingsControls> self(this);
    listen(kSound, [self] {
        GameSettings::SetSoundOn(!GameSettings::SoundOn());
        if (self) self->ShowStates();
    });
    listen(kReducedMotion, [self] {
        GameSettings::SetReducedMotion(!GameSettings::ReducedMotionOn());
        if (self) self->ShowStates();
    });
    listen(kCredits, [self] {
        if (self) engine::Application::OpenURL(self->creditsURL);
    });
    listen(kGhost, [self] {
        GameSettings::SetGhost(!GameSettings::GhostOn());
        if (self) self->ShowStates();
    });
    ShowStates();
}

void SettingsControls::ShowStates() {
    SetLabel(kSound, GameSettings::SoundOn() ? "Sound: on" : "Sound: off");
    SetLabel(kReducedMotion, GameSettings::ReducedMotionOn() ? "Motion: less" : "Motion: full");
    SetLabel(kCredits, "Credits");
    SetLabel(kGhost, GameSettings::GhostOn() ? "Ghost: on" : "Ghost: off");
}

void SettingsControls::SetLabel(std::size_t button, const std::string& text) {
    const auto& buttons = radialMenu->Buttons();
    if (button >= buttons.size() || !buttons[button]) return;
    if (auto* label = buttons[button]->sceneObject()->GetComponentInChildren<engine::TextLabel>()) label->SetText(text);
}
