#include "platform/engine/storage/player_prefs.h"

#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/text_excerpt.h"
#include "platform/engine/storage/atomic_file.h"
#include "platform/engine/storage/background_writer.h"
#include "platform/engine/storage/file_reading.h"
#include "platform/engine/storage/json_text.h"
#include "platform/engine/storage/set_aside.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Value = std::variant<int, std::string>;

static_assert(sizeof(int) == 4, "the store's integers are 32-bit");

constexpr const char* kFileName = "prefs.json";
// Far more than any player's preferences; a bigger file is not read.
constexpr std::size_t kMaxFileBytes = 1 << 20;
constexpr std::size_t kMaxProblemChars = 160;
constexpr std::size_t kMaxNamedEntries = 5;
constexpr std::size_t kMinTextRoom = 2048;
// Entries made at Open for keys set for the first time, with room for a key and a text the
// size of a digest's hex, so that a new key (the first game over on a device adds the record's
// keys) does not reach the heap.
constexpr std::size_t kSpareEntries = 8;
constexpr std::size_t kSpareKeyRoom = 48;
constexpr std::size_t kSpareTextRoom = 128;
// A write that failed in the background is handed over again no sooner than this.
constexpr std::chrono::seconds kRetryDelay{1};

using Entries = std::map<std::string, Value, std::less<>>;

struct Store {
    Entries entries;
    std::vector<Entries::node_type> spares;
    fs::path folder;
    bool open = false;
    bool dirty = false;
    bool failing = false;  // the last write failed; further failures are not logged again
    std::chrono::steady_clock::time_point retryAt{};
    std::string damage;    // why the file on disk could not be used; it is set aside at the first save
    bool blocked = false;  // the damaged file could not be set aside: nothing is written over it
    std::unique_ptr<BackgroundWriter> writer;
    std::string text;  // the file's text, reused from one write to the next

    fs::path File() const { return folder / kFileName; }
    fs::path Damaged() const { return folder / (std::string(kFileName) + ".damaged"); }
};

// Moves whenever an entry may have changed (PlayerPrefs::Revision).
std::uint64_t revision = 0;

Store& TheStore() {
    static Store store;
    return store;
}

// Fills the store's spare entries up to kSpareEntries, each under a placeholder key.
void MakeSpares(Store& store) {
    store.spares.reserve(kSpareEntries);
    Entries making;
    for (std::size_t n = store.spares.size(); n < kSpareEntries; ++n) {
        std::string key;
        key.reserve(kSpareKeyRoom);
        key.push_back(static_cast<char>('a' + n));
        std::string text;
        text.reserve(kSpareTextRoom);
        making.emplace(std::move(key), Value(std::move(text)));
    }
    while (!making.empty()) store.spares.push_back(making.extract(making.begin()));
}

// The value of a new entry at `key`, made in a spare entry when one is left.
Value& AddEntry(Store& store, std::string_view key) {
    if (store.spares.empty()) return store.entries.emplace(std::string(key), 0).first->second;
    Entries::node_type entry = std::move(store.spares.back());
    store.spares.pop_back();
    entry.key().assign(key);
    return store.entries.insert(std::move(entry)).position->second;
}

// The file's text, into `text` (its storage reused).
void SerializeInto(const Store& store, std::string& text) {
    JsonText json(text);
    json.BeginObject();
    for (const auto& [key, value] : store.entries) {
        json.Key(key);
        if (const int* number = std::get_if<int>(&value)) json.Integer(*number);
        else json.String(std::get<std::string>(value));
    }
    json.EndObject();
    json.Finish();
}

// The file's text, into the store's reused buffer.
const std::string& Serialize(Store& store) {
    SerializeInto(store, store.text);
    return store.text;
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
    Entries entries;
    std::string problem;
};

Loaded Load(const fs::path& file) {
    Loaded loaded;
    FileText read = ReadRegularFile(file, kMaxFileBytes);
    if (read.absent) return loaded;
    if (!read.problem.empty()) {
        loaded.problem = std::move(read.problem);
        return loaded;
    }
    Json document;
    try {
        document = Json::parse(read.text);
    } catch (const Json::exception& e) {  // a syntax error, or a number beyond a double
        loaded.problem = Excerpt(e.what(), kMaxProblemChars);
        return loaded;
    }
    if (!document.is_object()) {
        loaded.problem = std::string("it holds ") + document.type_name() + ", not an object";
        return loaded;
    }
    std::string badEntries;
    std::size_t badCount = 0;
    for (const auto& [key, value] : document.items()) {
        if (value.is_string()) {
            loaded.entries.emplace(key, value.get<std::string>());
        } else if (const std::optional<int> number = AsInt32(value)) {
            loaded.entries.emplace(key, *number);
        } else if (++badCount <= kMaxNamedEntries) {
            if (!badEntries.empty()) badEntries += ", ";
            badEntries += Json(Excerpt(key)).dump(-1, ' ', false, Json::error_handler_t::replace) + " (" +
                          Describe(value) + ")";
        }
    }
    if (badCount > kMaxNamedEntries) badEntries += " and " + std::to_string(badCount - kMaxNamedEntries) + " more";
    if (badCount > 0) loaded.problem = "neither a text nor a 32-bit integer, dropped: " + badEntries;
    return loaded;
}


}  // namespace

void PlayerPrefs::Open(const fs::path& dataDir) {
    Close();
    ++revision;  // also when the folder cannot be made: Close forgot the entries
    Store& store = TheStore();
    store.folder = dataDir.empty() ? fs::path(".") : dataDir;
    store.open = true;
    // The writer's thread starts now rather than at the first save, which comes in play.
    store.writer = std::make_unique<BackgroundWriter>(store.File());
    std::error_code error;
    fs::create_directories(store.folder, error);
    if (error) {
        Debug::Log("PlayerPrefs: cannot create {}: {}", store.folder.string(), error.message());
        return;
    }
    Loaded loaded = Load(store.File());
    store.entries = std::move(loaded.entries);
    MakeSpares(store);
    if (!loaded.problem.empty()) {
        store.damage = std::move(loaded.problem);
        store.dirty = true;
    }
    // Room for the text to grow into, so that a write in play allocates nothing.
    const std::size_t room = std::max(kMinTextRoom, 2 * Serialize(store).size());
    store.text.reserve(room);
    store.writer->Reserve(room);
}

void PlayerPrefs::Close() {
    Save();
    TheStore() = Store{};
    ++revision;
}

std::uint64_t PlayerPrefs::Revision() { return revision; }

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const auto& entries = TheStore().entries;
    const auto found = entries.find(key);
    if (found == entries.end()) return defaultValue;
    const int* value = std::get_if<int>(&found->second);
    return value ? *value : defaultValue;
}

// A value equal to the one held changes nothing, so that it costs no write.
void PlayerPrefs::SetInt(std::string_view key, int value) {
    Store& store = TheStore();
    const auto found = store.entries.find(key);
    if (found == store.entries.end()) {
        AddEntry(store, key) = value;
    } else {
        const int* held = std::get_if<int>(&found->second);
        if (held && *held == value) return;
        found->second = value;
    }
    store.dirty = true;
    ++revision;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string defaultValue) {
    const auto& entries = TheStore().entries;
    const auto found = entries.find(key);
    if (found == entries.end()) return defaultValue;
    const std::string* value = std::get_if<std::string>(&found->second);
    return value ? *value : defaultValue;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Store& store = TheStore();
    const auto found = store.entries.find(key);
    if (found == store.entries.end()) {
        Value& added = AddEntry(store, key);
        if (std::string* room = std::get_if<std::string>(&added)) room->assign(value);
        else added = std::string(value);
    } else if (std::string* held = std::get_if<std::string>(&found->second)) {
        if (*held == value) return;
        held->assign(value);  // keeps the held text's storage
    } else {
        found->second = std::string(value);
    }
    store.dirty = true;
    ++revision;
}

std::string PlayerPrefs::Text() {
    std::string text;  // not the store's buffer, which the writer thread may be reading
    SerializeInto(TheStore(), text);
    return text;
}

bool PlayerPrefs::HasKey(std::string_view key) { return TheStore().entries.contains(key); }

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& store = TheStore();
    const auto found = store.entries.find(key);
    if (found == store.entries.end()) return;
    Entries::node_type entry = store.entries.extract(found);
    if (store.spares.size() < kSpareEntries) store.spares.push_back(std::move(entry));
    store.dirty = true;
    ++revision;
}

void PlayerPrefs::DeleteAll() {
    Store& store = TheStore();
    if (store.entries.empty()) return;
    store.entries.clear();
    store.dirty = true;
    ++revision;
}

namespace {

// Takes in what the writer thread reports: a failure is logged once and makes the entries due
// again, after a pause, so that the newest entries are what gets retried.
void CollectBackgroundResult(Store& store) {
    if (!store.writer) return;
    const std::optional<std::string> result = store.writer->TakeResult();
    if (!result) return;
    if (result->empty()) {
        store.failing = false;
        return;
    }
    if (!store.failing) Debug::Log("PlayerPrefs: saving failed: {}", *result);
    store.failing = true;
    store.dirty = true;
    store.retryAt = std::chrono::steady_clock::now() + kRetryDelay;
}

// The first write after a damaged file was read: the original is kept as prefs.json.damaged
// and the usable entries replace it in the same step.
bool Repair(Store& store) {
    const std::string failure = SetAsideAndReplace(store.File(), store.Damaged(), Serialize(store));
    if (failure.empty()) {
        Debug::Log("PlayerPrefs: {} is damaged ({}); set aside as {}", store.File().string(), store.damage,
                   store.Damaged().string());
        store.damage.clear();
        store.dirty = false;
        return true;
    }
    Debug::Log("PlayerPrefs: {} is damaged ({}) and could not be set aside ({}); it is left as it is and "
               "nothing is written over it",
               store.File().string(), store.damage, failure);
    store.blocked = true;
    return false;
}

}  // namespace

bool PlayerPrefs::Save() {
    Store& store = TheStore();
    if (store.writer) store.writer->Wait();
    CollectBackgroundResult(store);
    if (!store.dirty || !store.open) return true;
    if (store.blocked) return false;
    if (!store.damage.empty()) return Repair(store);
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

void PlayerPrefs::SaveInBackground() {
    Store& store = TheStore();
    CollectBackgroundResult(store);
    if (!store.dirty || !store.open || store.blocked) return;
    if (!store.damage.empty()) {
        Save();
        return;
    }
    if (store.failing && std::chrono::steady_clock::now() < store.retryAt) return;
    try {
        Serialize(store);
        store.writer->Submit(store.text);
        store.dirty = false;
    } catch (const std::exception& e) {
        if (!store.failing) Debug::Log("PlayerPrefs: saving failed: {}", e.what());
        store.failing = true;
        store.retryAt = std::chrono::steady_clock::now() + kRetryDelay;
    }
}

bool PlayerPrefs::Dirty() { return TheStore().dirty; }

}  // namespace engine
