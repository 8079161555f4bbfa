// Assets decoded once per file and shared while anything holds them: a scene whose templates
// name the same sound or image for every clone decodes it once. Also the scene-field reader
// that every asset kind shares.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/scenefile/field_reader.h"

namespace engine {

template <typename Asset>
class AssetCache {
public:
    /// The asset of `file`, decoded by `load(file, error)` unless a live copy exists.
    template <typename Load>
    static std::shared_ptr<const Asset> Get(const std::filesystem::path& file, std::string& error, Load load) {
        std::error_code ignored;
        const std::string key = std::filesystem::weakly_canonical(file, ignored).string();
        auto& entries = Entries();
        if (auto live = entries[key].lock()) return live;
        auto asset = load(file, error);
        entries[key] = asset;
        return asset;
    }

private:
    static std::map<std::string, std::weak_ptr<const Asset>>& Entries() {
        static std::map<std::string, std::weak_ptr<const Asset>> entries;
        return entries;
    }
};

/// Reads a field that names an asset file under the asset folder (null clears it). A missing file
/// or one `Asset::Load` cannot decode stops the load: `expected` and `kind` word the messages
/// ("the path of a WAV file", "sound file").
template <typename Asset>
void ReadAssetField(const nlohmann::json& j, std::shared_ptr<const Asset>& out, const FieldReader& r,
                    const char* expected, const char* kind) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (!j.is_string()) r.Expected(expected, j);
    const std::filesystem::path file = r.AssetFile(j.get<std::string>());
    std::string error;
    out = AssetCache<Asset>::Get(file, error, &Asset::Load);
    if (!out) r.Fail(std::string("cannot decode the ") + kind + " \"" + file.string() + "\": " + error);
}

}  // namespace engine
