#include "menus/main_menu.h"

#include "anim/animation_utility.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/input/input.h"

using engine::Debug;

ENGINE_REGISTER_COMPONENT(MainMenu, "MainMenu")

void MainMenu::Reflect(engine::FieldList<MainMenu>& fields) {
    ReflectMenu(fields);
    fields.Field("campaignButton", &MainMenu::campaignButton)
        .Field("SettingsButton", &MainMenu::SettingsButton)
        .Field("QuitButton", &MainMenu::QuitButton)
        .Field("SettingsMenu", &MainMenu::SettingsMenu).RequiredWith("SettingsButton")
        .Field("CampaignMenu", &MainMenu::CampaignMenu).RequiredWith("campaignButton")
        .Field("tapToBegin", &MainMenu::tapToBegin);
}

void MainMenu::OnEnable() {
    RecordCameraPose();
    if (SettingsButton) SettingsButton->onClick().AddListener([this] { OnSettingsClicked(); });
    if (campaignButton) campaignButton->onClick().AddListener([this] { OnCampaignClicked(); });
    if (QuitButton) QuitButton->onClick().AddListener([this] { OnQuitClicked(); });
    if (returning) {
        returning = false;
        MoveCameraThenFlyIn();
    }
}

void MainMenu::Update() {
    if (!engine::Input::AnyKeyDown() || active) return;
    active = true;
    if (tapToBegin) tapToBegin->SetActive(false);
    MoveCameraThenFlyIn();
}

void MainMenu::OnDisable() {
    if (SettingsButton) SettingsButton->onClick().RemoveAllListeners();
    if (campaignButton) campaignButton->onClick().RemoveAllListeners();
    if (QuitButton) QuitButton->onClick().RemoveAllListeners();
}

void MainMenu::OnSettingsClicked() {
    Debug::Log("Settings button clicked: next menu <{}>", SettingsMenu->name());
    DisplayNextMenu(*SettingsMenu);
}

void MainMenu::OnCampaignClicked() {
    Debug::Log("Campaign button clicked: next menu <{}>", CampaignMenu->name());
    DisplayNextMenu(*CampaignMenu);
}

void MainMenu::OnQuitClicked() {
    Debug::Log("Quit button clicked: Exiting application");
    engine::Application::Quit();
}
