// A menu's button record in a scene file: {"go", "endPosition", "startPosition"}, whose object
// must have a RectTransform (the menu moves it by its anchored position), checked when the scene
// loads.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/engine/core/object.h"
#include "platform/engine/scenefile/field_reader.h"
#include "platform/engine/scenefile/field_traits.h"

namespace engine {
class SceneObject;
}

void ReadButtonObject(const nlohmann::json& j, engine::Ref<engine::SceneObject>& out, const engine::FieldReader& r);

/// Reads a record into any type with `go`, `endPosition` and `startPosition` members.
template <typename Record>
void ReadButtonRecord(const nlohmann::json& j, Record& out, const engine::FieldReader& r) {
    if (!j.is_object()) r.Expected("a button record {\"go\", \"endPosition\"}", j);
    for (const auto& [key, value] : j.items()) {
        if (key == "go") ReadButtonObject(value, out.go, r.At(key));
        else if (key == "endPosition") engine::FieldTraits<engine::Vector3>::Read(value, out.endPosition, r.At(key));
        else if (key == "startPosition") engine::FieldTraits<engine::Vector3>::Read(value, out.startPosition, r.At(key));
        else r.At(key).Fail("unknown key \"" + key + "\" of a button record");
    }
    if (!j.contains("go")) r.Fail("missing required key \"go\" of a button record");
}
