#include "menus/sub_menus.h"

ENGINE_REGISTER_COMPONENT(CampaignMenu, "CampaignMenu")
ENGINE_REGISTER_COMPONENT(SettingsMenu, "SettingsMenu")
