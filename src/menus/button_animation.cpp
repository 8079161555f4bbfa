#include "menus/button_animation.h"

ENGINE_REGISTER_COMPONENT(ButtonAnimation, "ButtonAnimation")
