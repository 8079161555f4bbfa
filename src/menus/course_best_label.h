// Shows a course's best score on its level button: "Best: 12" from the course's progress record
// (under `recordKeyPrefix`, the course's GameManager prefix), "Best: 0" when the record fails its
// check, "Not played yet" when there is none. Read each time the button is shown.
#pragma once

#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/text_label.h"

class CourseBestLabel : public engine::Component {
public:
    static void Reflect(engine::FieldList<CourseBestLabel>& fields);

    void OnEnable() override;

private:
    std::string recordKeyPrefix;
    engine::Ref<engine::TextLabel> label;
};
