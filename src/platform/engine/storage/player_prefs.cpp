#include "platform/engine/storage/player_prefs.h"

#include "platform/engine/core/debug_log.h"
#include "platform/engine/storage/atomic_file.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdint>
#include <exception>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>

namespace engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Value = std::variant<int, std::string>;

static_assert(sizeof(int) == 4, "the store's integers are 32-bit");

constexpr const char* kFileName = "prefs.json";

struct Store {
    std::map<std::string, Value, std::less<>> entries;
    fs::path folder;
    bool open = false;
    bool dirty = false;
    bool failing = false;  // the last write failed; further failures are not logged again

    fs::path File() const { return folder / kFileName; }
};

Store& TheStore() {
    static Store store;
    return store;
}

std::string ErrnoText() { return std::error_code(errno, std::generic_category()).message(); }

std::string Serialize(const Store& store) {
    Json object = Json::object();
    for (const auto& entry : store.entries) {
        std::visit([&](const auto& value) { object[entry.first] = value; }, entry.second);
    }
    return object.dump(2, ' ', false, Json::error_handler_t::replace) + '\n';
}

std::optional<int> AsInt32(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= std::numeric_limits<int>::max()) return static_cast<int>(number);
    } else if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()) {
            return static_cast<int>(number);
        }
    }
    return std::nullopt;
}

const char* Describe(const Json& value) {
    if (value.is_number_float()) return "float";
    if (value.is_number()) return "integer out of the 32-bit range";
    return value.type_name();
}

// Why `file` cannot be used as it is, and the entries that can be kept from it. An absent
// file is fine and yields no entries.
struct Loaded {
    std::map<std::string, Value, std::less<>> entries;
    std::string problem;
};

Loaded Load(const fs::path& file) {
    Loaded loaded;
    std::error_code error;
    if (!fs::exists(file, error) && !error) return loaded;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        loaded.problem = "it cannot be opened: " + ErrnoText();
        return loaded;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        loaded.problem = "it cannot be read";
        return loaded;
    }
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::exception& e) {  // a syntax error, or a number beyond a double
        loaded.problem = e.what();
        return loaded;
    }
    if (!document.is_object()) {
        loaded.problem = std::string("it holds ") + document.type_name() + ", not an object";
        return loaded;
    }
    std::string badEntries;
    for (const auto& [key, value] : document.items()) {
        if (value.is_string()) {
            loaded.entries.emplace(key, value.get<std::string>());
        } else if (const std::optional<int> number = AsInt32(value)) {
            loaded.entries.emplace(key, *number);
        } else {
            if (!badEntries.empty()) badEntries += ", ";
            badEntries += Json(key).dump() + " (" + Describe(value) + ")";
        }
    }
    if (!badEntries.empty()) {
        loaded.problem = "neither a text nor a 32-bit integer, dropped: " + badEntries;
    }
    return loaded;
}

void SetAside(const fs::path& file, const std::string& problem) {
    const fs::path damaged = fs::path(file) += ".damaged";
    std::error_code error;
    fs::rename(file, damaged, error);
    if (error) {
        Debug::Log("PlayerPrefs: {} is damaged ({}) and could not be set aside: {}", file.string(),
                   problem, error.message());
    } else {
        Debug::Log("PlayerPrefs: {} is damaged ({}); set aside as {}", file.string(), problem,
                   damaged.string());
    }
}

// A value equal to the one held changes nothing, so that it costs no write.
template <typename T>
void Set(std::string_view key, T value) {
    Store& store = TheStore();
    const auto found = store.entries.find(key);
    if (found == store.entries.end()) {
        store.entries.emplace(std::string(key), std::move(value));
    } else {
        const T* held = std::get_if<T>(&found->second);
        if (held && *held == value) return;
        found->second = std::move(value);
    }
    store.dirty = true;
}

}  // namespace

void PlayerPrefs::Open(const fs::path& dataDir) {
    Close();
    Store& store = TheStore();
    store.folder = dataDir.empty() ? fs::path(".") : dataDir;
    store.open = true;
    std::error_code error;
    fs::create_directories(store.folder, error);
    if (error) {
        Debug::Log("PlayerPrefs: cannot create {}: {}", store.folder.string(), error.message());
        return;
    }
    Loaded loaded = Load(store.File());
    store.entries = std::move(loaded.entries);
    if (!loaded.problem.empty()) {
        SetAside(store.File(), loaded.problem);
        store.dirty = true;
    }
}

void PlayerPrefs::Close() {
    Save();
    TheStore() = Store{};
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const auto& entries = TheStore().entries;
    const auto found = entries.find(key);
    if (found == entries.end()) return defaultValue;
    const int* value = std::get_if<int>(&found->second);
    return value ? *value : defaultValue;
}

void PlayerPrefs::SetInt(std::string_view key, int value) { Set(key, value); }

std::string PlayerPrefs::GetString(std::string_view key, std::string defaultValue) {
    const auto& entries = TheStore().entries;
    const auto found = entries.find(key);
    if (found == entries.end()) return defaultValue;
    const std::string* value = std::get_if<std::string>(&found->second);
    return value ? *value : defaultValue;
}

void PlayerPrefs::SetString(std::string_view key, std::string value) { Set(key, std::move(value)); }

bool PlayerPrefs::HasKey(std::string_view key) { return TheStore().entries.contains(key); }

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& store = TheStore();
    const auto found = store.entries.find(key);
    if (found == store.entries.end()) return;
    store.entries.erase(found);
    store.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    Store& store = TheStore();
    if (store.entries.empty()) return;
    store.entries.clear();
    store.dirty = true;
}

bool PlayerPrefs::Save() {
    Store& store = TheStore();
    if (!store.dirty || !store.open) return true;
    std::string failure;
    try {
        failure = WriteFileAtomically(store.File(), Serialize(store));
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!failure.empty()) {
        if (!store.failing) Debug::Log("PlayerPrefs: saving failed: {}", failure);
        store.failing = true;
        return false;
    }
    store.dirty = false;
    store.failing = false;
    return true;
}

bool PlayerPrefs::Dirty() { return TheStore().dirty; }

}  // namespace engine
