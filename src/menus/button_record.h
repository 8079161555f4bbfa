// The object of a menu's button record: a scene-file reference that must name an object with a
// RectTransform (the menu moves it by its anchored position), checked when the scene loads.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/engine/core/object.h"
#include "platform/engine/scenefile/field_reader.h"

namespace engine {
class SceneObject;
}

void ReadButtonObject(const nlohmann::json& j, engine::Ref<engine::SceneObject>& out, const engine::FieldReader& r);
