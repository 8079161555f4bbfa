#include "menus/course_best_label.h"

#include <fmt/format.h>

#include "run/stored_record.h"

ENGINE_REGISTER_COMPONENT(CourseBestLabel, "CourseBestLabel")

void CourseBestLabel::Reflect(engine::FieldList<CourseBestLabel>& fields) {
    fields.Field("recordKeyPrefix", &CourseBestLabel::recordKeyPrefix).Required()
        .Field("label", &CourseBestLabel::label).Required();
}

void CourseBestLabel::OnEnable() {
    const std::optional<int> best = SploofGame::StoredRecord::HighScore(recordKeyPrefix);
    label->SetText(best ? fmt::format("Best: {}", *best) : std::string("Not played yet"));
}
