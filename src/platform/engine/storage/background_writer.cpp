#include "platform/engine/storage/background_writer.h"

#include <utility>

#include "platform/engine/storage/atomic_file.h"

namespace engine {

BackgroundWriter::~BackgroundWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void BackgroundWriter::Submit(std::filesystem::path file, std::string bytes) {
    {
        std::lock_guard lock(mutex_);
        pending_.emplace(std::move(file), std::move(bytes));
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    changed_.notify_all();
}

void BackgroundWriter::Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !pending_ && !busy_; });
}

std::optional<std::string> BackgroundWriter::TakeResult() {
    std::lock_guard lock(mutex_);
    return std::exchange(result_, std::nullopt);
}

void BackgroundWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return pending_ || stopping_; });
        if (!pending_) return;  // stopping, with nothing left to write
        auto [file, bytes] = std::move(*pending_);
        pending_.reset();
        busy_ = true;
        lock.unlock();
        std::string failure = WriteFileAtomically(file, bytes);
        lock.lock();
        busy_ = false;
        result_ = std::move(failure);
        changed_.notify_all();
    }
}

}  // namespace engine
