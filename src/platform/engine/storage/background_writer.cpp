#include "platform/engine/storage/background_writer.h"

#include <system_error>
#include <utility>

namespace engine {

BackgroundWriter::BackgroundWriter(std::filesystem::path file, std::function<void()> beforeEachWrite)
    : target_(std::move(file)), beforeEachWrite_(std::move(beforeEachWrite)) {
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // No thread to be had (a platform without threads): each write is made in the call
        // that hands it over.
    }
}

BackgroundWriter::~BackgroundWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void BackgroundWriter::Reserve(std::size_t bytes) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !hasPending_ && !busy_; });  // the thread holds inFlight_ while busy
    pending_.reserve(bytes);
    inFlight_.reserve(bytes);
}

void BackgroundWriter::Submit(std::string& bytes) {
    {
        std::lock_guard lock(mutex_);
        pending_.swap(bytes);
        hasPending_ = true;
        failed_ = false;
    }
    changed_.notify_all();
    WriteHereWithoutThread();
}

bool BackgroundWriter::Retry() {
    {
        std::lock_guard lock(mutex_);
        if (!failed_ || hasPending_ || busy_) return false;
        pending_.swap(inFlight_);
        hasPending_ = true;
        failed_ = false;
    }
    changed_.notify_all();
    WriteHereWithoutThread();
    return true;
}

void BackgroundWriter::Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !hasPending_ && !busy_; });
}

std::optional<std::string> BackgroundWriter::TakeResult(bool* idle) {
    if (!idle && !hasResult_.load(std::memory_order_acquire)) return std::nullopt;
    std::lock_guard lock(mutex_);
    if (idle) *idle = !hasPending_ && !busy_;
    hasResult_.store(false, std::memory_order_relaxed);
    return std::exchange(result_, std::nullopt);
}

void BackgroundWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return hasPending_ || stopping_; });
        if (!hasPending_) return;  // stopping, with nothing left to write
        WritePending(lock);
    }
}

void BackgroundWriter::WriteHereWithoutThread() {
    if (thread_.joinable()) return;
    std::unique_lock lock(mutex_);
    if (hasPending_) WritePending(lock);
}

void BackgroundWriter::WritePending(std::unique_lock<std::mutex>& lock) {
    inFlight_.swap(pending_);
    hasPending_ = false;
    busy_ = true;
    lock.unlock();
    if (beforeEachWrite_) beforeEachWrite_();
    std::string failure = WriteFileAtomically(target_, inFlight_);
    lock.lock();
    busy_ = false;
    failed_ = !failure.empty() && !hasPending_;
    result_ = std::move(failure);
    hasResult_.store(true, std::memory_order_release);
    changed_.notify_all();
}

}  // namespace engine
