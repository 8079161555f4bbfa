#include "platform/engine/scenefile/prefab.h"

#include <utility>

#include "platform/engine/core/scene.h"
#include "platform/engine/core/text_excerpt.h"
#include "platform/engine/scenefile/scene_builder.h"
#include "platform/engine/scenefile/scene_error.h"

namespace engine {

Prefab::Prefab(std::string name, nlohmann::json spec, std::string file, std::filesystem::path assetRoot)
    : name_(std::move(name)), spec_(std::move(spec)), file_(std::move(file)), assetRoot_(std::move(assetRoot)) {}

Prefab::~Prefab() = default;

SceneObject& Prefab::Clone(Scene& scene, SceneObject* parent) const {
    if (!form_) {
        throw SceneError(file_, "", "the template \"" + Excerpt(name_) + "\" cannot be cloned: its scene file did not load");
    }
    const TemplateForm& form = *form_;
    std::vector<SceneObject*> objects = std::exchange(cloned_, {});
    std::vector<Component*> components = std::exchange(clonedComponents_, {});
    objects.clear();
    components.clear();
    for (const TemplateForm::Node& node : form.nodes) {
        SceneObject& object =
            scene.CreateObject(node.name, node.parent < 0 ? parent : objects[static_cast<std::size_t>(node.parent)]);
        objects.push_back(&object);
        if (object.tag() != node.tag) object.SetTag(node.tag);
        if (!node.active) object.SetActive(false);
        Transform& t = object.transform();
        t.SetLocalPosition(node.localPosition);
        if (node.hasRotation) t.SetLocalRotation(node.localRotation);
        t.SetLocalScale(node.localScale);
        for (std::size_t i = node.firstPart; i < node.firstPart + node.partCount; ++i) {
            const TemplateForm::Part& part = form.parts[i];
            std::unique_ptr<Component> component = part.type->create();
            for (const FieldBinding* field : part.copied) field->copy(*component, *part.master);
            if (!part.enabled) component->SetEnabled(false);
            component->OnAfterDeserialize();
            components.push_back(&object.AddComponent(std::move(component)));
        }
    }
    for (const TemplateForm::Link& link : form.links) {
        SceneObject* target = link.node >= 0 ? objects[static_cast<std::size_t>(link.node)] : scene.Find(link.path);
        if (!target) {
            throw SceneError(file_, link.pointer,
                             "reference to nothing: no object at \"" + Excerpt(link.path) +
                                 "\" (inside a template, name its own objects by \"~/\" paths)");
        }
        if (!link.field->bindReference(*components[link.part], *target)) {
            throw SceneError(file_, link.pointer, "reference to nothing: \"" + Excerpt(link.path) + "\" has no " + link.wanted);
        }
    }
    if (!form.rereads.empty()) {
        BuildContext context(scene, file_, assetRoot_, true);
        context.templateRoot = objects.front();
        for (const TemplateForm::Reread& reread : form.rereads) {
            reread.field->read(*components[reread.part], *reread.value, FieldReader(context, reread.pointer));
        }
        context.ResolveReferences();
    }
    SceneObject& root = *objects.front();
    cloned_ = std::move(objects);
    clonedComponents_ = std::move(components);
    return root;
}

}  // namespace engine
