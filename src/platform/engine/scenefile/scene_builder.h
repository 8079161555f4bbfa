// Builds scene objects from their scene-file description; shared by the loader and templates.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace engine {

class Scene;
class SceneObject;
struct TemplateForm;

struct BuildContext {
    struct PendingReference {
        std::string path;
        std::string wanted;
        std::string pointer;
        SceneObject* templateRoot;
        std::function<bool(SceneObject&)> bind;
        int link = -1;  // the template form's link it fills in once resolved, if any
    };

    BuildContext(Scene& scene, std::string file, std::filesystem::path assetRoot, bool buildingTemplate)
        : scene(scene), file(std::move(file)), assetRoot(std::move(assetRoot)), buildingTemplate(buildingTemplate) {}

    Scene& scene;
    std::string file;
    std::filesystem::path assetRoot;
    bool buildingTemplate = false;
    SceneObject* templateRoot = nullptr;
    std::vector<PendingReference> references;
    std::string templateName;                   // of the template being built, if any
    std::set<std::string> templatesReferenced;  // templates its fields clone
    std::size_t objectsBuilt = 0;
    TemplateForm* form = nullptr;          // the template form being recorded, if any
    std::vector<SceneObject*> formObjects;  // the built objects, by the form's node

    SceneObject& BuildObject(const nlohmann::json& spec, SceneObject* parent, const std::string& pointer);
    /// Binds every deferred reference; a path that names nothing stops the load.
    void ResolveReferences();
};

}  // namespace engine
