// The way out of a sub-menu: its Back button, or Escape (the phone's Back key) while the
// sub-menu is shown, hands the screen back to the main menu, which then moves the camera to its
// anchor and flies its buttons in again. What the sub-menu folds away first is wired in the
// scene (onBack).
#pragma once

#include "menus/main_menu.h"
#include "menus/menu.h"
#include "platform/engine/ui/button.h"

class MenuBack : public engine::Component {
public:
    static void Reflect(engine::FieldList<MenuBack>& fields);

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void Back();

private:
    engine::Ref<Menu> menu;          // the sub-menu being left
    engine::Ref<MainMenu> mainMenu;  // where Back goes
    engine::Ref<engine::Button> backButton;
    // Called when Back is taken, before the hand-over (the settings fold their radial menu):
    // listeners as in a button's onClick.
    engine::ButtonClickedEvent onBack;
    bool leaving = false;
};
