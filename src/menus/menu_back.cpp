#include "menus/menu_back.h"

#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/input/input.h"

ENGINE_REGISTER_COMPONENT(MenuBack, "MenuBack")

void MenuBack::Reflect(engine::FieldList<MenuBack>& fields) {
    fields.Field("menu", &MenuBack::menu).Required()
        .Field("mainMenu", &MenuBack::mainMenu).Required()
        .Field("backButton", &MenuBack::backButton)
        .Field("onBack", &MenuBack::onBack);
}

void MenuBack::OnEnable() {
    leaving = false;
    if (backButton) backButton->onClick().AddListener([this] { Back(); });
}

void MenuBack::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) Back();
}

void MenuBack::OnDisable() {
    if (backButton) backButton->onClick().RemoveAllListeners();
}

void MenuBack::Back() {
    // One hand-over per visit: a second press while the first slide runs changes nothing.
    if (leaving) return;
    leaving = true;
    engine::Debug::Log("Back button clicked: next menu <{}>", mainMenu->sceneObject()->name());
    onBack.Invoke();
    mainMenu->ExpectReturn();
    // A Back during the camera move or the entry sequence: the flights in stop, so that only
    // the flights back move the buttons and each ends at its start, ready to fly in next time.
    menu->StopMotions();
    menu->DisplayNextMenu(*mainMenu->sceneObject());
}
