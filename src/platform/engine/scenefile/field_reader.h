// What a designer field's reader sees while a scene file is bound: the JSON value's place in
// the file, the way to report an error there, and the places where references and asset paths
// are resolved.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Scene;
class SceneObject;
class Prefab;
struct BuildContext;

class FieldReader {
public:
    FieldReader(BuildContext& context, std::string pointer) : context_(context), pointer_(std::move(pointer)) {}

    const std::string& pointer() const { return pointer_; }
    FieldReader At(std::string_view key) const;
    FieldReader At(std::size_t index) const;

    /// Stops the load: "<file>: <pointer>: expected <expected>, found <kind of value>".
    [[noreturn]] void Expected(std::string_view expected, const nlohmann::json& found) const;
    [[noreturn]] void Fail(const std::string& message) const;

    /// Binds a reference once every object of the load exists. `bind` gets the object at
    /// `path` and returns false when it lacks what the field needs; the message then reads
    /// "... has no <wanted>" (a type name, say).
    void DeferReference(std::string path, std::string wanted, std::function<bool(SceneObject&)> bind) const;
    /// A stored template of the scene by name; stops the load when there is none.
    const Prefab& FindPrefab(const std::string& name) const;
    /// The file of an asset named in the scene (relative to the asset folder); stops the load,
    /// naming the file and this place, when it does not exist.
    std::filesystem::path AssetFile(const std::string& relative) const;
    Scene& scene() const;

private:
    BuildContext& context_;
    std::string pointer_;
};

}  // namespace engine
