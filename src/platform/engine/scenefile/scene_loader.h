// Loads a JSON scene file into a scene: physics settings, objects with their transforms,
// components and designer fields, references by path, and the stored templates.
//
//   { "physics": {"gravity": [0, -9.81], "step": 0.02},
//     "objects": [ {"name": "Blob", "tag": "Player", "active": true, "position": [0, 1],
//                   "rotation": 0, "scale": 1, "components": [{"type": "Fling", ...}],
//                   "children": [...]} ],
//     "templates": { "Platform0": { ...one object... } } }
//
// Asset paths in fields are relative to the asset folder: the parent of the scene's folder.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class Scene;

class SceneLoader {
public:
    /// Throws SceneError (file, JSON pointer, what was expected) on any bad input; the scene's
    /// components get their Awake and OnEnable only when the whole file has been bound.
    static void Load(Scene& scene, const std::filesystem::path& file);
    /// As Load, from text; `fileLabel` names the source in messages.
    static void LoadText(Scene& scene, const std::string& text, const std::string& fileLabel,
                         const std::filesystem::path& assetRoot);
    /// Binds the whole file as Load does, in a scratch scene, and throws what Load would throw;
    /// no component of it comes to life (no hook runs).
    static void Check(const std::filesystem::path& file);

private:
    static std::string Read(const std::filesystem::path& file);
    static std::filesystem::path AssetRootOf(const std::filesystem::path& file);
    static void Bind(Scene& scene, const std::string& text, const std::string& fileLabel,
                     const std::filesystem::path& assetRoot, bool commit);
};

}  // namespace engine
