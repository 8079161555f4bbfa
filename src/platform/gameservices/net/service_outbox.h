// The network client's durable outbox, <dataDir>/services/outbox.json: the reports (scores with
// their replays, achievement unlocks, reveals and progress) that the service has not answered
// yet, oldest first, each with an idempotency key of its own, so that a report sent again after
// a lost answer is never counted twice. An entry leaves only once the service has answered it
// (taken, or refused for good); it outlives a service that is down, a restart and a kill: the
// file is written atomically in the background at every change, and Flush waits for it.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <string>

#include "platform/localclient/json_data_file.h"

namespace gameservices {

struct OutboxEntry {
    std::string key;  // the Idempotency-Key
    std::string method;
    std::string path;
    std::string body;
};

class ServiceOutbox {
public:
    explicit ServiceOutbox(const std::filesystem::path& servicesFolder);

    /// Queues a report under a new random key and writes the outbox; returns the entry.
    const OutboxEntry& Add(std::string method, std::string path, std::string body);
    /// The oldest report, or null.
    const OutboxEntry* Front() const { return entries_.empty() ? nullptr : &entries_.front(); }
    /// True when a report of this method, path and body waits already.
    bool Holds(const std::string& method, const std::string& path, const std::string& body) const;
    /// Drops the report with this key (answered) and writes the outbox.
    void Remove(const std::string& key);
    std::size_t size() const { return entries_.size(); }

    void Poll(std::chrono::steady_clock::time_point now) { file_.Poll(now); }
    bool Flush() { return file_.Flush(); }

private:
    void Serialize();
    void Save();

    localclient::JsonDataFile file_;
    std::deque<OutboxEntry> entries_;
    std::string text_;
};

/// 128 random bits as 32 lower-case hex digits.
std::string RandomHex(std::size_t bytes);

}  // namespace gameservices
