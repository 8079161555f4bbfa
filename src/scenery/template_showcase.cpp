#include "scenery/template_showcase.h"

#include "platform/engine/core/scene.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/time.h"

ENGINE_REGISTER_COMPONENT(TemplateShowcase, "TemplateShowcase")

void TemplateShowcase::Reflect(engine::FieldList<TemplateShowcase>& fields) {
    fields.Field("templates", &TemplateShowcase::templates)
        .Field("height", &TemplateShowcase::height)
        .Field("spinSpeed", &TemplateShowcase::spinSpeed)
        .Field("showSeconds", &TemplateShowcase::showSeconds);
}

void TemplateShowcase::Start() {
    if (!templates.empty()) Show(0);
}

void TemplateShowcase::Update() {
    if (!shown_) return;
    shownFor_ += engine::Time::DeltaTime();
    if (shownFor_ >= showSeconds) {
        Show((index_ + 1) % static_cast<int>(templates.size()));
        return;
    }
    shown_->transform().SetLocalRotation(engine::EulerDegrees({0.0f, spinSpeed * shownFor_, 0.0f}));
}

void TemplateShowcase::Show(int index) {
    if (shown_) scene().Destroy(*shown_);
    index_ = index;
    shownFor_ = 0.0f;
    const engine::Vector3 at = transform().TransformPoint({0.0f, height, 0.0f});
    shown_ = &scene().Instantiate(*templates[static_cast<std::size_t>(index)], at, engine::kIdentityRotation,
                                  sceneObject());
}
