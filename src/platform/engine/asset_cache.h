// Assets decoded once per file and shared while anything holds them: a scene whose templates
// name the same sound or image for every clone decodes it once.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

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

}  // namespace engine
