#include "menus/button_record.h"

#include "platform/engine/core/scene_object.h"
#include "platform/engine/ui/rect_transform.h"

void ReadButtonObject(const nlohmann::json& j, engine::Ref<engine::SceneObject>& out, const engine::FieldReader& r) {
    if (!j.is_string()) r.Expected("the path of an object with a RectTransform", j);
    r.DeferReference(j.get<std::string>(), "RectTransform", [&out](engine::SceneObject& object) {
        out = engine::Ref<engine::SceneObject>(object);
        return object.GetComponent<engine::RectTransform>() != nullptr;
    });
}
