// A marker component that scenes may carry on animated buttons; it has no fields and does
// nothing.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"

class ButtonAnimation : public engine::Component {};
