#include "platform/gameservices/local/main_thread_queue.h"

#include <utility>

#include "platform/engine/core/time.h"

namespace gameservices {

void MainThreadQueue::Post(std::function<void()> work, double delaySeconds) {
    entries_.push_back({engine::Time::FrameCount(), now_ + delaySeconds, std::move(work)});
}

void MainThreadQueue::RunFrame(std::int64_t frame, double seconds) {
    now_ += seconds;
    std::vector<Entry> pending = std::move(entries_);
    entries_.clear();
    std::vector<Entry> waiting;
    for (Entry& entry : pending) {
        // A frame number of another scene counts as earlier: scenes count their frames anew.
        if (entry.postedInFrame != frame && entry.due <= now_) {
            entry.work();  // may post: those land in entries_, after the ones still waiting
        } else {
            waiting.push_back(std::move(entry));
        }
    }
    for (Entry& later : entries_) waiting.push_back(std::move(later));
    entries_ = std::move(waiting);
}

}  // namespace gameservices
