#include "platform/gameservices/local/json_data_file.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/engine/core/debug_log.h"
#include "platform/engine/storage/atomic_file.h"

namespace gameservices {

namespace fs = std::filesystem;

nlohmann::json JsonDataFile::Load() {
    std::error_code error;
    if (!fs::exists(file_, error)) return nullptr;
    std::ifstream in(file_, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in && !in.eof()) {
        SetAside("it cannot be read");
        return nullptr;
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        SetAside(e.what());
        return nullptr;
    }
}

nlohmann::json JsonDataFile::LoadObject() {
    nlohmann::json document = Load();
    if (document.is_null() || document.is_object()) return document;
    SetAside(std::string("it holds ") + document.type_name() + ", not an object");
    return nullptr;
}

void JsonDataFile::SetAside(const std::string& problem) {
    const fs::path damaged = fs::path(file_) += ".damaged";
    std::error_code error;
    fs::rename(file_, damaged, error);
    if (error) {
        engine::Debug::Log("Local services: {} is damaged ({}) and could not be set aside: {}", file_.string(), problem,
                           error.message());
    } else {
        engine::Debug::Log("Local services: {} is damaged ({}); set aside as {}", file_.string(), problem,
                           damaged.string());
    }
}

bool JsonDataFile::Save(const nlohmann::json& document) {
    std::error_code error;
    fs::create_directories(file_.parent_path(), error);
    const std::string text = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
    const std::string failure = engine::WriteFileAtomically(file_, text);
    if (!failure.empty()) {
        if (!failing_) engine::Debug::Log("Local services: saving {} failed: {}", file_.string(), failure);
        failing_ = true;
        return false;
    }
    failing_ = false;
    return true;
}

}  // namespace gameservices
