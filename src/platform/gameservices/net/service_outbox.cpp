#include "platform/gameservices/net/service_outbox.h"

#include <algorithm>
#include <random>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/crypto/hex.h"

namespace gameservices {
namespace {

using Json = nlohmann::json;

bool IsText(const Json& entry, const char* key) { return entry.contains(key) && entry[key].is_string(); }

}  // namespace

std::string RandomHex(std::size_t bytes) {
    std::random_device source;
    std::vector<std::uint8_t> random(bytes);
    for (std::uint8_t& byte : random) byte = static_cast<std::uint8_t>(source());
    return crypto::ToHexLower(random);
}

ServiceOutbox::ServiceOutbox(const std::filesystem::path& servicesFolder) : file_(servicesFolder / "outbox.json") {
    const Json document = file_.LoadObject();
    if (document.is_null()) return;
    bool unreadable = false;
    const Json& reports = document.contains("reports") ? document["reports"] : Json();
    if (!reports.is_array()) unreadable = true;
    for (const Json& entry : reports.is_array() ? reports : Json::array()) {
        if (!entry.is_object() || !IsText(entry, "key") || !IsText(entry, "method") || !IsText(entry, "path") ||
            !IsText(entry, "body")) {
            unreadable = true;
            continue;
        }
        entries_.push_back({entry["key"], entry["method"], entry["path"], entry["body"]});
    }
    if (unreadable) {
        Serialize();
        file_.SetAside("unreadable reports", Json::parse(text_));
    }
}

const OutboxEntry& ServiceOutbox::Add(std::string method, std::string path, std::string body) {
    entries_.push_back({RandomHex(16), std::move(method), std::move(path), std::move(body)});
    Save();
    return entries_.back();
}

bool ServiceOutbox::Holds(const std::string& method, const std::string& path, const std::string& body) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const OutboxEntry& entry) {
        return entry.method == method && entry.path == path && entry.body == body;
    });
}

void ServiceOutbox::Remove(const std::string& key) {
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
        if (entry->key != key) continue;
        entries_.erase(entry);
        Save();
        return;
    }
}

void ServiceOutbox::Save() {
    Serialize();
    file_.SaveInBackground(text_);
}

void ServiceOutbox::Serialize() {
    Json reports = Json::array();
    for (const OutboxEntry& entry : entries_) {
        reports.push_back({{"key", entry.key}, {"method", entry.method}, {"path", entry.path}, {"body", entry.body}});
    }
    text_ = Json{{"reports", std::move(reports)}}.dump();
    text_ += '\n';
}

}  // namespace gameservices
