// The title menu: waits with its tap-to-begin prompt showing; the first key press or tap hides
// the prompt, moves the camera to the menu's anchor and flies the buttons in. Its buttons hand
// the screen to the campaign and settings menus, or end the application.
#pragma once

#include "menus/menu.h"
#include "platform/engine/ui/button.h"

class MainMenu : public Menu {
public:
    static void Reflect(engine::FieldList<MainMenu>& fields);

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    /// Asked by a sub-menu's Back before it hands the screen back: the next enable moves the
    /// camera to this menu's anchor and flies its buttons in again (a plain re-enable does not).
    void ExpectReturn() { returning = true; }

private:
    void OnSettingsClicked();
    void OnCampaignClicked();
    void OnQuitClicked();

    engine::Ref<engine::Button> campaignButton;
    engine::Ref<engine::Button> SettingsButton;
    engine::Ref<engine::Button> QuitButton;
    engine::Ref<engine::SceneObject> SettingsMenu;
    engine::Ref<engine::SceneObject> CampaignMenu;
    engine::Ref<engine::SceneObject> tapToBegin;
    bool active = false;
    bool returning = false;
};
