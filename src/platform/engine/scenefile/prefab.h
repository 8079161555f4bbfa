// A stored template (designer prefab): an object subtree kept as its scene-file description and
// built afresh for every clone, so references inside it point into the clone.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>
#include <string>

namespace engine {

class Scene;
class SceneObject;

class Prefab {
public:
    Prefab(std::string name, nlohmann::json spec, std::string file, std::filesystem::path assetRoot)
        : name_(std::move(name)), spec_(std::move(spec)), file_(std::move(file)), assetRoot_(std::move(assetRoot)) {}

    const std::string& name() const { return name_; }
    /// Builds the subtree (under `parent`, or as a root) inside the scene's current
    /// construction; use Scene::Instantiate to clone it. Throws SceneError on a bad template.
    /// `templatesReferenced`, when given, receives the templates its fields name.
    SceneObject& Build(Scene& scene, SceneObject* parent,
                       std::set<std::string>* templatesReferenced = nullptr) const;

private:
    std::string name_;
    nlohmann::json spec_;
    std::string file_;
    std::filesystem::path assetRoot_;
};

}  // namespace engine
