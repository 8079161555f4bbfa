#include "app/course_identity.h"

#include <algorithm>
#include <system_error>

#include "app/asset_folder.h"
#include "platform/crypto/sha256.h"
#include "platform/engine/storage/file_reading.h"

namespace app {
namespace {
constexpr std::size_t kMaxSceneBytes = std::size_t{16} << 20;
}  // namespace

CourseIdentity IdentifyCourse(const std::filesystem::path& sceneFile) {
    CourseIdentity identity;
    std::error_code error;
    const std::filesystem::path file = std::filesystem::weakly_canonical(sceneFile, error);
    const std::filesystem::path assets = std::filesystem::weakly_canonical(AssetFolder(), error);
    const std::filesystem::path relative = assets.empty() ? std::filesystem::path() : file.lexically_relative(assets);
    const bool inside = !relative.empty() && *relative.begin() != "..";
    identity.name = (inside ? relative : file).generic_string();
    const engine::FileText read = engine::ReadRegularFile(file, kMaxSceneBytes);
    if (read.absent || !read.problem.empty()) {
        identity.problem = read.absent ? "no such file" : read.problem;
        return identity;
    }
    crypto::HashAlgorithm::DigestBytes digest;
    crypto::SHA256::Create()->ComputeHash(read.text, digest);
    std::copy_n(digest.begin(), identity.digest.size(), identity.digest.begin());
    return identity;
}

std::filesystem::path CourseFile(const std::string& name) {
    const std::filesystem::path path(name);
    return path.is_absolute() ? path : AssetFolder() / path;
}

}  // namespace app
