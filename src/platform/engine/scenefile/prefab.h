// A stored template (designer prefab): an object subtree of a scene file. The load builds it
// once from the file, which checks it, and keeps what that build read as an in-memory form;
// every clone is made from that form without the file, its references pointing into the clone.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/math.h"

namespace engine {

class Scene;
class SceneObject;

/// What a template's build from its file read, kept for its clones: its objects in build order
/// (depth first, parent before children), their components with a master copy holding the
/// fields the file gave, and the references those fields make.
struct TemplateForm {
    struct Node {
        std::string name;
        std::string tag;
        bool active = true;
        int parent = -1;  // index of the parent node; -1 for the root
        Vector3 localPosition{0.0f};
        bool hasRotation = false;
        Quaternion localRotation = kIdentityRotation;  // as read, before the transform normalises it
        Vector3 localScale{1.0f};
        std::size_t firstPart = 0;
        std::size_t partCount = 0;
    };
    struct Part {
        const ComponentRegistry::Type* type = nullptr;
        std::unique_ptr<Component> master;  // never attached: holds the values of `copied`
        bool enabled = true;
        std::vector<const FieldBinding*> copied;
    };
    /// A reference field: to one of the clone's own objects (`node`), or by a path from the
    /// scene's roots, looked up when cloning.
    struct Link {
        std::size_t part = 0;
        const FieldBinding* field = nullptr;
        int node = -1;
        std::string path;
        std::string wanted;
        std::string pointer;
    };
    /// A field whose reading binds references that a copy cannot carry over (listeners bound to
    /// objects, references inside records): read again from the file for every clone.
    struct Reread {
        std::size_t part = 0;
        const FieldBinding* field = nullptr;
        const nlohmann::json* value = nullptr;
        std::string pointer;
    };

    std::vector<Node> nodes;
    std::vector<Part> parts;
    std::vector<Link> links;
    std::vector<Reread> rereads;
};

class Prefab {
public:
    Prefab(std::string name, nlohmann::json spec, std::string file, std::filesystem::path assetRoot);
    ~Prefab();
    Prefab(const Prefab&) = delete;
    Prefab& operator=(const Prefab&) = delete;

    const std::string& name() const { return name_; }
    /// Builds the subtree from the file (under `parent`, or as a root) inside the scene's
    /// current construction, and keeps what it read as the form that clones copy. The load
    /// calls it once per template; throws SceneError on a bad template. `templatesReferenced`,
    /// when given, receives the templates its fields name.
    SceneObject& Build(Scene& scene, SceneObject* parent, std::set<std::string>* templatesReferenced = nullptr);
    /// Clones the subtree from the form inside the scene's current construction; use
    /// Scene::Instantiate. Throws SceneError when a path reference names nothing in the scene
    /// now, or when the template was never built (its load failed).
    SceneObject& Clone(Scene& scene, SceneObject* parent) const;
    const TemplateForm* form() const { return form_.get(); }

private:
    std::string name_;
    nlohmann::json spec_;
    std::string file_;
    std::filesystem::path assetRoot_;
    std::unique_ptr<TemplateForm> form_;
    // The objects and components of the clone being made, by node and part; taken out while
    // in use.
    mutable std::vector<SceneObject*> cloned_;
    mutable std::vector<Component*> clonedComponents_;
};

}  // namespace engine
