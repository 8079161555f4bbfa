#include "platform/localclient/json_data_file.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/text_excerpt.h"
#include "platform/engine/storage/atomic_file.h"
#include "platform/engine/storage/background_writer.h"
#include "platform/engine/storage/file_reading.h"
#include "platform/engine/storage/set_aside.h"

namespace localclient {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Far more than any client's data; a bigger file is not read.
constexpr std::size_t kMaxFileBytes = 8 << 20;
constexpr std::size_t kMaxProblemChars = 160;

// A file's changes waiting while writes are held.
struct Held {
    fs::path file;
    bool damaged = false;
    std::string problem;
    std::optional<std::string> text;  // the newest document to write
};

struct Registry {
    std::mutex mutex;
    bool holding = false;
    std::vector<Held> held;      // in the order the files were first changed
    std::set<fs::path> blocked;  // damaged files that could not be set aside
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

Held& HeldFor(Registry& registry, const fs::path& file) {
    for (Held& held : registry.held) {
        if (held.file == file) return held;
    }
    return registry.held.emplace_back(Held{file, false, {}, std::nullopt});
}

std::string Serialize(const Json& document) {
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + '\n';
}

std::string Write(const fs::path& file, const std::string& text) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    return engine::WriteFileAtomically(file, text);
}

// Keeps the original as <file>.damaged, with `text` (when given) in its place; a failure
// leaves the original where it is, and nothing is written over it afterwards.
void SetAsideNow(Registry& registry, const fs::path& file, const std::string& problem,
                 const std::optional<std::string>& text) {
    const fs::path damaged = fs::path(file) += ".damaged";
    std::string failure;
    if (text) {
        failure = engine::SetAsideAndReplace(file, damaged, *text);
    } else if (std::rename(file.c_str(), damaged.c_str()) != 0) {
        failure = "cannot move it to " + damaged.string() + ": " + std::error_code(errno, std::generic_category()).message();
    }
    if (failure.empty()) {
        engine::Debug::Log("Local services: {} is damaged ({}); set aside as {}", file.string(), problem,
                           damaged.string());
        return;
    }
    registry.blocked.insert(file);
    engine::Debug::Log("Local services: {} is damaged ({}) and could not be set aside ({}); it is left as it is and "
                       "nothing is written over it",
                       file.string(), problem, failure);
}

}  // namespace

JsonDataFile::JsonDataFile(std::filesystem::path file)
    : file_(std::move(file)),
      folder_(file_.parent_path()),
      writer_(std::make_unique<engine::BackgroundWriter>(file_)) {}

JsonDataFile::~JsonDataFile() { Flush(); }

nlohmann::json JsonDataFile::Load() {
    const engine::FileText read = engine::ReadRegularFile(file_, kMaxFileBytes);
    if (read.absent) return nullptr;
    if (!read.problem.empty()) {
        SetAside(read.problem);
        return nullptr;
    }
    try {
        return Json::parse(read.text);
    } catch (const Json::exception& e) {  // a syntax error, or a number beyond a double
        SetAside(engine::Excerpt(e.what(), kMaxProblemChars));
        return nullptr;
    }
}

nlohmann::json JsonDataFile::LoadObject() {
    nlohmann::json document = Load();
    if (document.is_null() || document.is_object()) return document;
    SetAside(std::string("it holds ") + document.type_name() + ", not an object");
    return nullptr;
}

void JsonDataFile::SetAside(const std::string& problem, const std::optional<nlohmann::json>& kept) {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    std::optional<std::string> text;
    if (kept) text = Serialize(*kept);
    if (!registry.holding) {
        SetAsideNow(registry, file_, problem, text);
        return;
    }
    Held& held = HeldFor(registry, file_);
    held.damaged = true;
    held.problem = problem;
    if (text) held.text = std::move(text);
}

bool JsonDataFile::Save(const nlohmann::json& document) {
    writer_->Wait();  // an older document handed over must not land after this one
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    if (registry.blocked.contains(file_)) return false;
    if (registry.holding) {
        HeldFor(registry, file_).text = Serialize(document);
        return true;
    }
    const std::string failure = Write(file_, Serialize(document));
    if (!failure.empty()) {
        if (!failing_) engine::Debug::Log("Local services: saving {} failed: {}", file_.string(), failure);
        failing_ = true;
        return false;
    }
    failing_ = false;
    return true;
}

void JsonDataFile::Report(const std::string& failure) {
    if (failure.empty()) {
        failing_ = false;
        return;
    }
    if (!failing_) engine::Debug::Log("Local services: saving {} failed: {}", file_.string(), failure);
    failing_ = true;
}

void JsonDataFile::MakeRoom(std::string& text) {
    const std::size_t room = std::max(kMinDocumentRoom, 2 * text.size());
    text.reserve(room);
    writer_->Reserve(room);
}

void JsonDataFile::SaveInBackground(std::string& text) {
    {
        Registry& registry = TheRegistry();
        const std::lock_guard lock(registry.mutex);
        if (registry.blocked.contains(file_)) return;
        if (registry.holding) {
            HeldFor(registry, file_).text = text;
            return;
        }
    }
    if (!folderMade_) {
        std::error_code error;
        fs::create_directories(folder_, error);
        folderMade_ = true;
    }
    writer_->Submit(text);
    outstanding_ = true;
    retryDue_ = false;
}

void JsonDataFile::Poll(std::chrono::steady_clock::time_point now) {
    if (outstanding_) {
        bool idle = false;
        if (const std::optional<std::string> result = writer_->TakeResult(&idle)) {
            Report(*result);
            if (!result->empty()) {
                retryDue_ = true;
                retryAt_ = now + kRetryDelay;
            }
        }
        outstanding_ = !idle;
    }
    if (!retryDue_ || now < retryAt_) return;
    retryDue_ = false;
    std::error_code error;
    fs::create_directories(folder_, error);  // the folder may have gone meanwhile
    if (writer_->Retry()) outstanding_ = true;
}

bool JsonDataFile::Flush() {
    writer_->Wait();
    std::optional<std::string> result = writer_->TakeResult();
    if (result) Report(*result);
    if ((result && !result->empty()) || retryDue_) {
        std::error_code error;
        fs::create_directories(folder_, error);
        if (writer_->Retry()) {
            writer_->Wait();
            result = writer_->TakeResult();
            if (result) Report(*result);
        }
    }
    outstanding_ = false;
    retryDue_ = result && !result->empty();  // Poll keeps trying
    retryAt_ = std::chrono::steady_clock::now() + kRetryDelay;
    return !retryDue_;
}

void JsonDataFile::HoldWrites() {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    registry.holding = true;
    registry.held.clear();
}

void JsonDataFile::ReleaseWrites() {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    registry.holding = false;
    std::vector<Held> held = std::move(registry.held);
    registry.held.clear();
    for (const Held& change : held) {
        if (change.damaged) {
            SetAsideNow(registry, change.file, change.problem, change.text);
        } else if (change.text) {
            const std::string failure = Write(change.file, *change.text);
            if (!failure.empty()) engine::Debug::Log("Local services: saving {} failed: {}", change.file.string(), failure);
        }
    }
}

void JsonDataFile::DropHeldWrites() {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    registry.holding = false;
    registry.held.clear();
}

}  // namespace localclient
