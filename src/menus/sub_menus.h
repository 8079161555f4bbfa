// The two sub-menus of the title menu: menus that add nothing to the base menu. Leaving them is
// wired in the scene (MenuBack).
#pragma once

#include "menus/menu.h"

class CampaignMenu : public Menu {
public:
    static void Reflect(engine::FieldList<CampaignMenu>& fields) { ReflectMenu(fields); }
};

class SettingsMenu : public Menu {
public:
    static void Reflect(engine::FieldList<SettingsMenu>& fields) { ReflectMenu(fields); }
};
